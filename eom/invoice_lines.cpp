#include "eom/invoice_lines.h"

#include <algorithm>
#include <cstring>

#include "core/numfmt.h"
#include "core/print_line.h"
#include "model/file_names.h"

namespace {

// The figures of a store line an invoice reads (the table above StoreStockRecord).
struct SoldFigures {
  static constexpr size_t Length = StoreStockRecord::Length;
  float retailPrice;
  int16_t soldThisMonth;
  static SoldFigures decode(const uint8_t* b) { return {rec::getSingle(b + 2), rec::get16(b + 16)}; }
};

// The places of the master record's fields (the table above StockMasterRecord).
constexpr size_t StockNumberAt = 0, DescriptionAt = 14, CostPriceAt = 49;
constexpr size_t StockNumberWidth = 14, DescriptionWidth = 29;
static_assert(StockNumberWidth + DescriptionWidth == InvoiceItem::Width);

// The columns of the line (from 1).
constexpr int SoldColumn = 5, ItemColumn = 14, PriceColumn = 62, AmountColumn = 73;

constexpr char Blanks[80 + 1] =
    "                                                                                ";

}  // namespace

InvoiceItem InvoiceItem::decode(const uint8_t* b) {
  InvoiceItem item;
  std::memcpy(item.columns, b + StockNumberAt, StockNumberWidth);
  std::memcpy(item.columns + StockNumberWidth, b + DescriptionAt, DescriptionWidth);
  // A field never written holds zero bytes, printed as spaces.
  std::replace(item.columns, item.columns + Width, '\0', ' ');
  item.costPrice = rec::getDouble(b + CostPriceAt);
  return item;
}

InvoiceWalk::InvoiceWalk(const Inventory& p, const ItemFiles& files) : files_(files) {
  const int n = p.StockIndexCount;
  entries_.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i) {
    const int16_t m = p.StockIndex[static_cast<size_t>(i)].masterRecord;
    if (m >= 1) entries_.push_back({m, files.masters.Read<InvoiceItem>(m)});
  }
  if (n >= 1) last_ = p.StockIndex[static_cast<size_t>(n)].masterRecord;
}

std::vector<std::vector<InvoiceSale>> InvoiceWalk::Sales(const std::vector<int>& lines) const {
  std::vector<std::vector<InvoiceSale>> sales(lines.size());
  // Each line with records once, with the place of its list; a line typed again gets a
  // copy of that list.
  std::vector<size_t> read;
  std::vector<size_t> sameAs(lines.size());
  for (size_t k = 0; k < lines.size(); ++k) {
    sameAs[k] = k;
    for (size_t r : read)
      if (lines[r] == lines[k]) sameAs[k] = r;
    if (sameAs[k] == k && lines[k] >= 1 && lines[k] <= ItemStoreLineCount) read.push_back(k);
  }
  // In category order each item's records lie far from the last item's: asked for well
  // ahead.
  constexpr size_t Ahead = 4;
  for (size_t e = 0; e < entries_.size(); ++e) {
    if (e + Ahead < entries_.size())
      for (size_t r : read)
        files_.storeLines.Prefetch<SoldFigures>(
            StoreRecordNumber(entries_[e + Ahead].masterRecord, lines[r]));
    for (size_t r : read) {
      const SoldFigures s =
          files_.storeLines.Read<SoldFigures>(StoreRecordNumber(entries_[e].masterRecord, lines[r]));
      if (s.retailPrice > 0 && s.soldThisMonth != 0) sales[r].push_back({e, s.soldThisMonth, s.retailPrice});
    }
  }
  for (size_t k = 0; k < lines.size(); ++k)
    if (sameAs[k] != k) sales[k] = sales[sameAs[k]];
  return sales;
}

void InvoiceItemLine(PrintTarget& target, const StockMasterRecord& item, int16_t sold, float retailPrice,
                     float amount) {
  PrintLineOf(target, [&](auto& out) {
    out.Tab(SoldColumn).Number(static_cast<long>(sold));
    out.Tab(ItemColumn).Field(item.stockNumber, StockNumberWidth).Field(item.description, DescriptionWidth);
    out.Tab(PriceColumn).Using(tmpl::Money, retailPrice);
    out.Tab(AmountColumn).Using(tmpl::Money, amount).LineEnd();
  });
}

bool InvoiceItemLineOf(Printer& out, const InvoiceItem& item, int16_t sold, float retailPrice, float amount) {
  // Room for the line and for the widest number after its last column.
  char* const line = out.LineRoom(80 + NumberRoom);
  if (!line) return false;
  std::memcpy(line, Blanks, 80);
  // The widest units item (" -32768 ") ends before the item's column.
  NumberItemInto(line + SoldColumn - 1, static_cast<long>(sold));
  std::memcpy(line + ItemColumn - 1, item.columns, InvoiceItem::Width);
  const size_t price = FormatWithTemplateInto(line + PriceColumn - 1, tmpl::Money, retailPrice);
  if (PriceColumn + static_cast<int>(price) > AmountColumn) return false;
  const size_t amountLength = FormatWithTemplateInto(line + AmountColumn - 1, tmpl::Money, amount);
  // The amount ends before column 80, as an item that needs no wrap.
  if (AmountColumn + static_cast<int>(amountLength) > 80) return false;
  out.LineWritten(static_cast<size_t>(AmountColumn - 1) + amountLength);
  return true;
}
