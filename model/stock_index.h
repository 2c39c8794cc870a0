// The stock index: lookup by halving, the re-sort, free slots and new entries.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/file_names.h"
#include "model/inventory.h"

// Index order: the full 14-character fields byte by byte, unsigned; a proper prefix first.
bool StockNumberLess(std::string_view a, std::string_view b);

// The index's diminishing-gap exchange sort on entries first to last: equal keys are never
// exchanged, and each pass over a gap stops just before its last exchange. The order of
// equal keys, and so the order users know, is this algorithm's.
using IndexEntryLess = bool (*)(const StockIndexEntry&, const StockIndexEntry&);
void GapSortIndex(std::vector<StockIndexEntry>& ix, int first, int last, IndexEntryLess less);
// The same sort by one field (StockNumberLess on it), run on compact copies of that
// field, without moving the entries' strings at every exchange: exactly the same order.
// Where no two fields are equal that order is the only one, and a faster sort finds it.
enum class IndexSortField { StockNumber, CategoryCode };
void GapSortIndex(std::vector<StockIndexEntry>& ix, int first, int last, IndexSortField field);

// Where a stock number stands in the index: its position and the master record it names.
struct StockMatch {
  int16_t position = 0;
  int16_t masterRecord = 0;
};
// Looks up a stock number (its trimmed text); nothing when no entry holds it. Finds every
// number the index holds, also between a change and the next re-sort.
std::optional<StockMatch> FindStockNumber(Inventory& p, std::string_view key);
// Whether a stock number holds a segment anywhere in it (an empty segment everywhere), as
// std::string_view::find finds it. The search asks it of every entry: a field's fourteen
// bytes are looked at as two words, every place at once, for where the first two
// characters of the segment stand, and only those places are compared further.
class SegmentMatch {
 public:
  explicit SegmentMatch(std::string_view segment)
      : segment_(segment),
        first_(segment.size() > 0 ? Ones * static_cast<uint8_t>(segment[0]) : 0),
        second_(segment.size() > 1 ? Ones * static_cast<uint8_t>(segment[1]) : 0) {}

  bool In(std::string_view number) const {
    const size_t n = segment_.size();
    if (n < 2 || number.size() != 14 || std::endian::native != std::endian::little)
      return number.find(segment_) != std::string_view::npos;
    if (n > 14) return false;
    uint64_t low, high;
    std::memcpy(&low, number.data(), 8);
    std::memcpy(&high, number.data() + 6, 8);
    return At(number, 0, low) || At(number, 6, high);
  }

 private:
  static constexpr uint64_t Ones = 0x0101010101010101, Highs = 0x8080808080808080;

  // The places `from` to `from` + 6 of the word `w` read there: byte j is zero where the
  // pair starts at place from + j. The word's last byte has no neighbour in it and is
  // never a place. A high bit is set for each zero byte, and perhaps for some above one:
  // each is compared.
  bool At(std::string_view number, size_t from, uint64_t w) const {
    const uint64_t x = (w ^ first_) | (w >> 8 ^ second_) | uint64_t{0xFF} << 56;
    for (uint64_t zeros = (x - Ones) & ~x & Highs; zeros != 0; zeros &= zeros - 1) {
      const size_t at = from + static_cast<size_t>(std::countr_zero(zeros) / 8);
      const size_t n = segment_.size();
      if (at + n <= 14 && std::memcmp(number.data() + at, segment_.data(), n) == 0) return true;
    }
    return false;
  }

  std::string_view segment_;
  uint64_t first_, second_;
};
// Whether another index entry than the one at `ownPosition` (0: none) holds `number`.
// Changes nothing: the item on the screen keeps its place.
bool StockNumberInUse(const Inventory& p, const std::string& number, int ownPosition);
// Whether master record `m` is a record of ST-2.DT1. An index written against a
// longer stock master (or damaged) can name one that is not there; showing it would show
// an empty item, and writing it would make records for an item that does not exist.
bool MasterRecordExists(const Inventory& p, int16_t m);
// Says that StockIndex was replaced as a whole (loaded, re-sorted, put in another
// order): the next lookup that misses looks at it afresh.
void IndexReplaced(Inventory& p);
// Reads st-1.DT1, sorts it, counts the free slots and writes it back in order, all of it
// or nothing.
void ResortStockIndex(Inventory& p);
void CountFreeSlots(Inventory& p);
// Where the entry naming master record `m` now stands: `hint` when it still names it,
// else the first entry that does, else `hint`. A position kept from before the tables
// were read again (another copy re-sorted or added) is found again by its record.
int16_t IndexPositionOf(const Inventory& p, int16_t m, int16_t hint);
void WriteIndexEntry(Inventory& p, int position);
int16_t NewItemMasterRecord(const Inventory& p);
// Records a new item whose master and store records have been written.
void AddIndexEntry(Inventory& p, const std::string& stockNumber, const std::string& categoryCode,
                   int16_t masterRecord);
