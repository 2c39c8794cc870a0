#include "model/stock_index.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/wide_sort.h"
#include "model/write_turn.h"

bool StockNumberLess(std::string_view a, std::string_view b) {
  // Characters compare as signed on this machine; the index orders unsigned.
  size_t n = std::min(a.size(), b.size());
  // An empty text (a number of spaces only, trimmed) may have no bytes to point at, and
  // memcmp must not be handed a null pointer even for no bytes.
  int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  return c != 0 ? c < 0 : a.size() < b.size();
}

namespace {

template <class T, class Less>
void GapSort(std::vector<T>& v, int first, int last, Less less) {
  if (last - first < 1) return;
  for (int gap = (last - first + 1) / 2; gap > 0; gap /= 2) {
    int limit = last - gap;
    int swapped;
    do {
      swapped = 0;
      for (int row = first; row <= limit; ++row) {
        if (less(v[row + gap], v[row])) {
          std::swap(v[row], v[row + gap]);
          swapped = row;
        }
      }
      limit = swapped - gap;
    } while (swapped != 0);
  }
}

// A field's bytes as two big-endian numbers (zero after the field's end), and the entry
// they came from: comparing the numbers compares the bytes unsigned, as memcmp does.
struct SortKey {
  uint64_t high, low;
  int32_t entry;
};

SortKey KeyOf(const char* field, size_t width, int32_t entry) {
  uint8_t bytes[16] = {};
  std::memcpy(bytes, field, std::min<size_t>(width, 16));
  uint64_t high, low;
  std::memcpy(&high, bytes, 8);
  std::memcpy(&low, bytes + 8, 8);
  if constexpr (std::endian::native == std::endian::little) {
    high = __builtin_bswap64(high);
    low = __builtin_bswap64(low);
  }
  return {high, low, entry};
}

// A lambda, not a function, so that the sorts inline it.
constexpr auto KeyLess = [](const SortKey& a, const SortKey& b) {
  return a.high != b.high ? a.high < b.high : a.low < b.low;
};

// Sorts [from, to) when no two keys are equal and says so; otherwise leaves it as it was.
// Fields of up to 14 bytes, as the index's are, leave the low 16 bits of a key zero: room
// for the key's place, so that each key sorts as one 128-bit number. Any other key
// (or more than 65,536 of them) is left to the exchange sort.
bool SortDistinct(std::vector<SortKey>::iterator from, std::vector<SortKey>::iterator to) {
  const size_t n = static_cast<size_t>(to - from);
  if (n > 0x10000 || !std::all_of(from, to, [](const SortKey& k) { return (k.low & 0xFFFF) == 0; }))
    return false;
  std::vector<WideKey> wide(n);
  for (size_t i = 0; i < n; ++i) wide[i] = WideKey{from[i].high} << 64 | from[i].low | i;
  SortWideKeys(wide);
  for (size_t i = 1; i < n; ++i)
    if (wide[i] >> 16 == wide[i - 1] >> 16) return false;
  std::vector<SortKey> sorted(n);
  for (size_t i = 0; i < n; ++i) sorted[i] = from[static_cast<size_t>(wide[i] & 0xFFFF)];
  std::copy(sorted.begin(), sorted.end(), from);
  return true;
}

// Puts keys first to last in the order the exchange sort leaves them in, on fields of one
// width, so that the bytes alone decide, as in StockNumberLess.
void SortKeys(std::vector<SortKey>& keys, int first, int last) {
  if (last - first < 1) return;
  auto from = keys.begin() + first, to = keys.begin() + last + 1;
  // In order already, equal neighbours included: the exchange sort exchanges nothing.
  if (std::is_sorted(from, to, KeyLess)) return;
  // Keys that all differ have one order only, however it is reached, and a plain sort
  // reaches it for a fraction of the exchanges. Where two are equal, the exchanges
  // decide which comes first, and so the exchange sort itself runs.
  if (SortDistinct(from, to)) return;
  GapSort(keys, first, last, KeyLess);
}

}  // namespace

void GapSortIndex(std::vector<StockIndexEntry>& ix, int first, int last, IndexEntryLess less) {
  GapSort(ix, first, last, less);
}

void GapSortIndex(std::vector<StockIndexEntry>& ix, int first, int last, IndexSortField field) {
  if (last - first < 1) return;
  const bool byNumber = field == IndexSortField::StockNumber;
  const size_t width = byNumber ? 14 : 2;
  auto text = [byNumber](const StockIndexEntry& e) -> const std::string& {
    return byNumber ? e.stockNumber : e.categoryCode;
  };
  // Fields of another width compare by their length too: those take the plain sort.
  for (int i = first; i <= last; ++i) {
    if (text(ix[i]).size() == width) continue;
    return GapSortIndex(
        ix, first, last,
        byNumber ? [](const StockIndexEntry& a,
                      const StockIndexEntry& b) { return StockNumberLess(a.stockNumber, b.stockNumber); }
                 : [](const StockIndexEntry& a, const StockIndexEntry& b) {
                     return StockNumberLess(a.categoryCode, b.categoryCode);
                   });
  }
  std::vector<SortKey> keys(static_cast<size_t>(last + 1));
  for (int i = first; i <= last; ++i) keys[i] = KeyOf(text(ix[i]).data(), width, i - first);
  SortKeys(keys, first, last);
  std::vector<StockIndexEntry> moved(ix.begin() + first, ix.begin() + last + 1);
  for (int i = first; i <= last; ++i) ix[i] = std::move(moved[static_cast<size_t>(keys[i].entry)]);
}

namespace {

// The stock number of an entry without its trailing spaces, as lookups compare it.
std::string_view NumberAt(const Inventory& p, int position) {
  return TrimmedRight(p.StockIndex[position].stockNumber);
}

bool ByNumberThenPosition(const std::pair<std::string, int16_t>& a,
                          const std::pair<std::string, int16_t>& b) {
  if (StockNumberLess(a.first, b.first)) return true;
  return !StockNumberLess(b.first, a.first) && a.second < b.second;
}

void AddOutOfOrder(StockLookupTables& t, std::string number, int position) {
  std::pair<std::string, int16_t> e{std::move(number), static_cast<int16_t>(position)};
  t.outOfOrder.insert(std::upper_bound(t.outOfOrder.begin(), t.outOfOrder.end(), e, ByNumberThenPosition),
                      std::move(e));
}

// The entries that stand in order are the longest run of them that does (a longest
// non-decreasing subsequence); after a load or a re-sort that is every entry, seen in one
// pass. Everything else goes to the side table.
void BuildLookup(Inventory& p) {
  StockLookupTables& t = p.StockLookup;
  int n = std::min<int>(p.StockIndexCount, static_cast<int>(p.StockIndex.size()) - 1);
  std::vector<std::string> numbers(static_cast<size_t>(std::max(n, 0)) + 1);
  bool ordered = true;
  for (int i = 1; i <= n; ++i) {
    numbers[i] = NumberAt(p, i);
    if (i > 1 && StockNumberLess(numbers[i], numbers[i - 1])) ordered = false;
  }
  std::vector<bool> keep(numbers.size(), ordered);
  if (!ordered) {
    // tails[l]: the position ending the best run of length l + 1 found so far.
    std::vector<int> tails, before(numbers.size(), 0);
    for (int i = 1; i <= n; ++i) {
      auto at = std::upper_bound(tails.begin(), tails.end(), i,
                                 [&](int a, int b) { return StockNumberLess(numbers[a], numbers[b]); });
      before[i] = at == tails.begin() ? 0 : *(at - 1);
      if (at == tails.end()) {
        tails.push_back(i);
      } else {
        *at = i;
      }
    }
    for (int i = tails.empty() ? 0 : tails.back(); i != 0; i = before[i]) keep[i] = true;
  }
  t.inOrder.clear();
  t.outOfOrder.clear();
  for (int i = 1; i <= n; ++i) {
    if (keep[i]) {
      t.inOrder.push_back(static_cast<int16_t>(i));
    } else {
      t.outOfOrder.emplace_back(std::move(numbers[i]), static_cast<int16_t>(i));
    }
  }
  std::sort(t.outOfOrder.begin(), t.outOfOrder.end(), ByNumberThenPosition);
  t.count = p.StockIndexCount;
  t.built = true;
}

// Entry `position` now holds what it holds: it leaves the ordered run for the side table.
void EntryChanged(Inventory& p, int position) {
  StockLookupTables& t = p.StockLookup;
  if (!t.built) return;
  auto in = std::lower_bound(t.inOrder.begin(), t.inOrder.end(), position);
  if (in != t.inOrder.end() && *in == position) {
    t.inOrder.erase(in);
  } else {
    std::erase_if(t.outOfOrder, [&](const auto& e) { return e.second == position; });
  }
  AddOutOfOrder(t, std::string(NumberAt(p, position)), position);
}

// A stock number as the halving compares it: its bytes up to its end, zero after them,
// then its length, as one 128-bit number. Two such numbers compare as StockNumberLess
// compares the texts: where the bytes differ they decide, and where one text is a proper
// prefix of the other, the zeros and then the lengths make it the smaller. A key longer
// than fourteen compares with every entry as its first fourteen bytes with length 15.
struct NumberKey {
  uint64_t high = 0, low = 0;
  auto operator<=>(const NumberKey&) const = default;
};

NumberKey KeyOfText(std::string_view text) {
  uint8_t bytes[16] = {};
  const size_t n = std::min<size_t>(text.size(), 14);
  if (n > 0) std::memcpy(bytes, text.data(), n);
  bytes[14] = static_cast<uint8_t>(std::min<size_t>(text.size(), 15));
  NumberKey k;
  for (int i = 0; i < 8; ++i) k.high = k.high << 8 | bytes[i];
  for (int i = 8; i < 16; ++i) k.low = k.low << 8 | bytes[i];
  return k;
}

// An entry's stock number without its trailing spaces against the key: below zero,
// zero or above. The entries hold their fourteen bytes: those are trimmed in two words
// and compared as keys. Any other is compared as text.
int CompareEntry(const std::string& held, const NumberKey& wanted, std::string_view key) {
  if constexpr (std::endian::native == std::endian::little) {
    if (held.size() == 14) {
      constexpr uint64_t Spaces = 0x2020202020202020;
      // Bytes 0 to 7, and 8 to 13 with two spaces after them, read in place: a copy
      // through a buffer would wait for its own small stores at every step.
      uint64_t first, second;
      std::memcpy(&first, held.data(), 8);
      std::memcpy(&second, held.data() + 6, 8);
      second = second >> 16 | Spaces << 48;
      // Byte i of a word is its bits 8i to 8i + 7: the highest byte that is not a space
      // ends the number.
      const uint64_t other1 = first ^ Spaces, other2 = second ^ Spaces;
      uint64_t length;
      if (other2 != 0) {
        length = 8 + static_cast<uint64_t>(63 - std::countl_zero(other2)) / 8 + 1;
        second &= (uint64_t{1} << (8 * (length - 8))) - 1;
      } else {
        length = other1 != 0 ? static_cast<uint64_t>(63 - std::countl_zero(other1)) / 8 + 1 : 0;
        if (length < 8) first &= (uint64_t{1} << (8 * length)) - 1;
        second = 0;
      }
      const NumberKey e{__builtin_bswap64(first), __builtin_bswap64(second) | length << 8};
      return e == wanted ? 0 : e < wanted ? -1 : 1;
    }
  }
  std::string_view e = TrimmedRight(held);
  if (e == key) return 0;
  return StockNumberLess(e, key) ? -1 : 1;
}

// The lowest position holding the key, or 0: where a scan of the whole index would stop.
int LowestPositionOf(Inventory& p, std::string_view key, const NumberKey& wanted) {
  StockLookupTables& t = p.StockLookup;
  int best = 0;
  auto at = [&](int16_t position) { return CompareEntry(p.StockIndex[position].stockNumber, wanted, key); };
  auto in = std::lower_bound(t.inOrder.begin(), t.inOrder.end(), key,
                             [&](int16_t position, std::string_view) { return at(position) < 0; });
  if (in != t.inOrder.end() && at(*in) == 0) best = *in;
  auto out = std::lower_bound(t.outOfOrder.begin(), t.outOfOrder.end(), key,
                              [](const auto& e, std::string_view k) { return StockNumberLess(e.first, k); });
  if (out != t.outOfOrder.end() && out->first == key && (best == 0 || out->second < best)) best = out->second;
  return best;
}

// Whether the side table still says what the entries hold; an entry changed without
// WriteIndexEntry would otherwise stay findable under its old number.
bool SideTableCurrent(const Inventory& p) {
  const StockLookupTables& t = p.StockLookup;
  for (const auto& [number, position] : t.outOfOrder)
    if (position >= static_cast<int>(p.StockIndex.size()) || NumberAt(p, position) != number) return false;
  return true;
}

}  // namespace

void IndexReplaced(Inventory& p) { p.StockLookup.built = false; }

std::optional<StockMatch> FindStockNumber(Inventory& p, std::string_view key) {
  auto found = [&](int position) {
    return StockMatch{static_cast<int16_t>(position), p.StockIndex[position].masterRecord};
  };
  const NumberKey wanted = KeyOfText(key);
  int low = 1, high = p.StockIndexCount;
  while (low <= high) {
    int mid = (low + high) / 2;
    const int c = CompareEntry(p.StockIndex[mid].stockNumber, wanted, key);
    if (c == 0) return found(mid);
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  // Entries changed, reused or added since the last re-sort may stand out of order, and
  // the halving can miss them and even entries in order beyond them. The answer is the
  // one a scan of the whole index would give: the lowest position holding the key.
  StockLookupTables& t = p.StockLookup;
  if (!t.built || t.count != p.StockIndexCount || !SideTableCurrent(p)) BuildLookup(p);
  if (t.outOfOrder.empty() && static_cast<int>(t.inOrder.size()) == p.StockIndexCount)
    return std::nullopt;  // all in order
  if (int position = LowestPositionOf(p, key, wanted)) return found(position);
  return std::nullopt;
}

bool StockNumberInUse(const Inventory& p, const std::string& number, int ownPosition) {
  for (int i = 1; i <= p.StockIndexCount && i < static_cast<int>(p.StockIndex.size()); ++i)
    if (i != ownPosition && TrimRight(p.StockIndex[i].stockNumber) == number) return true;
  return false;
}

bool MasterRecordExists(const Inventory& p, int16_t m) {
  return m >= 1 && m <= MaxMasterRecord && m <= p.files.stockMaster.Count();
}

void CountFreeSlots(Inventory& p) {
  p.FreeSlotCount = 0;
  for (int i = 1; i <= p.StockIndexCount && TrimRight(p.StockIndex[i].stockNumber) == "0"; ++i)
    p.FreeSlotCount = static_cast<int16_t>(i);
}

int16_t IndexPositionOf(const Inventory& p, int16_t m, int16_t hint) {
  const int last = std::min<int>(p.StockIndexCount, static_cast<int>(p.StockIndex.size()) - 1);
  auto names = [&](int k) { return p.StockIndex[static_cast<size_t>(k)].masterRecord == m; };
  if (hint >= 1 && hint <= last && names(hint)) return hint;
  for (int k = 1; k <= last; ++k)
    if (names(k)) return static_cast<int16_t>(k);
  return hint;
}

void ResortStockIndex(Inventory& p) {
  WriteTurn turn(p);
  // The index is rewritten in place: cut short, it would lose some items and hold others
  // twice. All of it is written, or none.
  Transaction resort(p.journal, "stock index re-sort");
  DataFile& file = p.files.stockIndex;
  const int n = file.Count();
  constexpr size_t width = StockIndexEntry::Length;
  std::vector<uint8_t> records(static_cast<size_t>(std::max(n, 0)) * width);
  file.ReadBytes(1, n, records.data());
  auto record = [&](int32_t entry) { return records.data() + static_cast<size_t>(entry) * width; };

  // The file's order is this algorithm's, on the stock numbers as the file holds them.
  std::vector<SortKey> keys(static_cast<size_t>(std::max(n, 0)) + 1);
  for (int i = 1; i <= n; ++i) keys[i] = KeyOf(reinterpret_cast<const char*>(record(i - 1)), 14, i - 1);
  SortKeys(keys, 1, n);

  // Blank entries (master record 0) do not go back to the file. They leave memory too,
  // so that entry i stays record i and an entry written in place lands on its own record.
  // The records kept go back as they were read, byte for byte.
  std::vector<StockIndexEntry>& ix = p.StockIndex;
  ix.resize(static_cast<size_t>(std::max(n, 0)) + 1);
  std::vector<uint8_t> bytes(records.size());
  int kept = 0;
  int16_t highest = 0;
  for (int i = 1; i <= n; ++i) {
    const uint8_t* r = record(keys[i].entry);
    StockIndexEntry e = StockIndexEntry::decode(r);
    if (e.masterRecord == 0) continue;
    highest = std::max(highest, e.masterRecord);
    std::memcpy(bytes.data() + static_cast<size_t>(kept) * width, r, width);
    ix[++kept] = std::move(e);
  }
  ix.resize(static_cast<size_t>(kept) + 1);
  ix[0] = StockIndexEntry{};
  IndexReplaced(p);
  p.StockIndexCount = static_cast<int16_t>(ix.size() - 1);
  CountFreeSlots(p);
  // A shorter index must not leave its old last records behind as duplicates. Nor may
  // it end before a master record its entries name: opening the files takes the next
  // new item's master record from the file's length, and would hand that one out again.
  // Records kept for that reason are blank.
  int length = std::max<int>(p.StockIndexCount, std::min<int>(n, highest));
  // The whole index in one write: one run of the transaction.
  bytes.resize(static_cast<size_t>(length) * width);
  const StockIndexEntry blank;
  for (int i = p.StockIndexCount + 1; i <= length; ++i)
    blank.encode(bytes.data() + static_cast<size_t>(i - 1) * width);
  file.WriteBytes(1, length, bytes.data());
  if (length < n) file.Truncate(length);
  resort.Commit();
}

void WriteIndexEntry(Inventory& p, int position) {
  EntryChanged(p, position);
  p.files.stockIndex.Write(position, p.StockIndex[position]);
}

int16_t NewItemMasterRecord(const Inventory& p) {
  if (p.FreeSlotCount > 0) return p.StockIndex[p.FreeSlotCount].masterRecord;
  // A damaged index can already name the next record; handing it out again would make
  // two entries show one item. The start-up check names such an index, this keeps a
  // run that goes on regardless from doing harm.
  auto named = [&p](int m) {
    for (int i = 1; i <= p.StockIndexCount && i < static_cast<int>(p.StockIndex.size()); ++i)
      if (p.StockIndex[i].masterRecord == m) return true;
    return false;
  };
  int m = p.NextMasterRecord;
  while (m <= MaxMasterRecord && named(m)) ++m;
  return static_cast<int16_t>(m);
}

void AddIndexEntry(Inventory& p, const std::string& stockNumber, const std::string& categoryCode,
                   int16_t masterRecord) {
  if (p.FreeSlotCount > 0) {
    StockIndexEntry& e = p.StockIndex[p.FreeSlotCount];
    e.stockNumber = FieldText(stockNumber, 14);
    e.categoryCode = FieldText(categoryCode.substr(0, 2), 2);
    WriteIndexEntry(p, p.FreeSlotCount);
    --p.FreeSlotCount;
    return;
  }
  StockIndexEntry e;
  e.stockNumber = FieldText(stockNumber, 14);
  e.masterRecord = masterRecord;
  e.categoryCode = FieldText(categoryCode.substr(0, 2), 2);
  p.files.stockIndex.Write(masterRecord, e);
  p.NextMasterRecord = std::max<int16_t>(p.NextMasterRecord, static_cast<int16_t>(masterRecord + 1));
  // The entry also stands in memory at its record number, so that it is found, and
  // changed in place, before the next re-sort.
  if (p.StockIndex.size() <= static_cast<size_t>(masterRecord)) p.StockIndex.resize(masterRecord + 1);
  p.StockIndex[masterRecord] = e;
  int16_t before = p.StockIndexCount;
  p.StockIndexCount = std::max<int16_t>(p.StockIndexCount, masterRecord);
  if (p.StockLookup.built && p.StockLookup.count == before) {
    // Blank entries between the old end and this one join the index too.
    for (int i = before + 1; i <= masterRecord; ++i)
      AddOutOfOrder(p.StockLookup, std::string(NumberAt(p, i)), i);
    if (masterRecord <= before) EntryChanged(p, masterRecord);
    p.StockLookup.count = p.StockIndexCount;
  }
}
