#include "model/report_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/numfmt.h"
#include "model/data_files.h"
#include "model/file_names.h"

std::string Shown(std::string_view field, size_t width) {
  std::string s(field.substr(0, width));
  for (char& c : s)
    if (c == '\0') c = ' ';
  return s;
}

const StoreInfoRecord& StoreInfo(const Inventory& p, int line) {
  static const StoreInfoRecord blank;
  if (line < 1 || line >= static_cast<int>(p.StoreTable.size())) return blank;
  return p.StoreTable[line];
}
std::string StoreName(const Inventory& p, int line) { return Shown(StoreInfo(p, line).name, 25); }
std::string StoreMonth(const Inventory& p, int line) { return Shown(StoreInfo(p, line).currentMonth, 10); }

ItemFiles::ItemFiles(Inventory& p)
    : masters(p.files.stockMaster),
      storeLines(p.files.storeStock),
      categories(ReadRecords(p.files.categoryCodes, p.CategoryCount)) {}

ItemHead HeadOf(const uint8_t* b) {
  ItemHead h;
  std::memset(h.chars, ' ', ItemHeadWidth);
  // The stock number's and the description's offsets in the record (core/records.h).
  std::memcpy(h.chars, b, 9);
  std::memcpy(h.chars + 10, b + 14, 20);
  // A select rather than a branch: the compiler does the 32 bytes at once.
  for (char& c : h.chars) c = c == '\0' ? ' ' : c;
  h.costPrice = rec::getDouble(b + 49);
  char cost[NumberRoom];
  const size_t n = FormatWithTemplateInto(cost, tmpl::Money5, h.costPrice);
  h.costMoney5Length = n == sizeof h.costMoney5 ? static_cast<uint8_t>(n) : 0;
  std::memcpy(h.costMoney5, cost, sizeof h.costMoney5);
  return h;
}

void ItemFiles::SizeHeads() const {
  heads_.resize(static_cast<size_t>(masters.Count()) + 1);
  headMade_.resize(heads_.size());
}

void ItemFiles::MakeHead(int16_t m) const {
  heads_[static_cast<size_t>(m)] = HeadOf(masters.RecordBytes<StockMasterRecord>(m));
  headMade_[static_cast<size_t>(m)] = 1;
}

const StockMasterRecord& ItemFiles::Master(int16_t m) const {
  // Sized once, so that a record handed out stays where it is.
  if (decoded_.empty()) decoded_.resize(static_cast<size_t>(masters.Count()) + 1);
  const auto at = static_cast<size_t>(m);
  if (m < 1 || at >= decoded_.size()) {
    outside_ = masters.Read<StockMasterRecord>(m);
    return outside_;
  }
  if (!decoded_[at]) decoded_[at] = masters.Read<StockMasterRecord>(m);
  return *decoded_[at];
}

const std::string& ItemFiles::CategoryName(const std::string& code) const {
  // A report asks once per group and store: a name is looked up at its first question,
  // in the records' bytes (the first record of a code naming it), and kept for the next.
  if (const auto known = names_.find(code); known != names_.end()) return known->second;
  constexpr size_t Length = CategoryCodeRecord::Length, Width = CategoryCodeRecord::CodeWidth;
  std::string name = "?????";
  for (size_t at = 0; code.size() == Width && at + Length <= categories.size(); at += Length)
    if (std::memcmp(categories.data() + at, code.data(), Width) == 0) {
      name = Shown({reinterpret_cast<const char*>(categories.data() + at + Width), Length - Width}, 25);
      break;
    }
  return names_.emplace(code, std::move(name)).first->second;
}

StoreStockRecord ItemFiles::StoreLine(int16_t m, int line) const {
  if (line < 1 || line > ItemStoreLineCount || m < 1) return StoreStockRecord{};
  return storeLines.Read<StoreStockRecord>(StoreRecordNumber(m, line));
}

void ItemFiles::FiguresInOrder(int line, const std::vector<int16_t>& records,
                               std::vector<StoreFigures>& figures) const {
  const size_t n = records.size();
  figures.resize(n);
  // Master records 1 to `items` have this line's record in the copy, Step bytes apart.
  const bool onAStoreLine = line >= 1 && line <= ItemStoreLineCount;
  const long held = storeLines.Count();
  const auto items =
      static_cast<size_t>(!onAStoreLine || held < line ? 0 : (held - line) / ItemStoreLineCount + 1);
  const uint8_t* first =
      items == 0 ? nullptr : storeLines.RecordBytes<StoreStockRecord>(StoreRecordNumber(1, line));
  constexpr size_t Step = ItemStoreLineCount * StoreStockRecord::Length;
  // Record m's place among them, far beyond `items` for a record below 1.
  auto place = [&](size_t k) { return static_cast<size_t>(long{records[k]} - 1); };
  auto read = [&](size_t k) {
    const size_t at = place(k);
    figures[k] = at < items ? StoreFigures::At(first + at * Step) : StoreFigures{};
  };
  // Each record lies far from the last: asked for far enough ahead that it is there
  // when its turn comes, the figures' bytes from the second on (see StoreFigures::At).
  constexpr size_t Ahead = 16;
  size_t k = 0;
  for (; k + Ahead < n; ++k) {
    if (const size_t later = place(k + Ahead); later < items) __builtin_prefetch(first + later * Step + 2);
    read(k);
  }
  for (; k < n; ++k) read(k);
}

std::vector<StoreStockRecord> ItemFiles::StoreLinesInIndexOrder(const Inventory& p, int line) const {
  const int n = p.StockIndexCount;
  std::vector<StoreStockRecord> lines;
  // Each record is made once in its place, not made blank and then replaced.
  lines.reserve(static_cast<size_t>(std::max(n, 0)) + 1);
  lines.emplace_back();
  // Far enough ahead that the record is there when its turn comes.
  constexpr int Ahead = 8;
  for (int i = 1; i <= n; ++i) {
    if (i + Ahead <= n && line >= 1 && line <= ItemStoreLineCount)
      storeLines.Prefetch<StoreStockRecord>(StoreRecordNumber(p.StockIndex[i + Ahead].masterRecord, line));
    lines.push_back(StoreLine(p.StockIndex[i].masterRecord, line));
  }
  return lines;
}

long long AverageOf(long long sum, long count) {
  if (count <= 0) return 0;
  return static_cast<long long>(RoundHalfEven(static_cast<double>(sum) / static_cast<double>(count)));
}

StoreStockRecord ReadStoreLine(const Inventory& p, int16_t m, int line) {
  if (line < 1 || line > ItemStoreLineCount || m < 1) return StoreStockRecord{};
  return p.files.storeStock.Read<StoreStockRecord>(StoreRecordNumber(m, line));
}
