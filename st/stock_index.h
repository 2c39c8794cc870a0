// The stock index: lookup by halving, the re-sort, free slots and new entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "st/program.h"

// Store records are numbered with 16 bits: item 2184's last one is record 32760.
constexpr int16_t MaxMasterRecord = 2184;

// Every item has fifteen store lines, the first fifteen stores.
constexpr int ItemStoreLineCount = 15;

// (m - 1) * 15 + k: the STORE-3.DT1 record of item m on store line k.
inline long StoreRecordNumber(long m, long k) { return (m - 1) * 15 + k; }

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

// Looks up StockKey; sets StockNotFound, and on success IndexPosition and
// CurrentMasterRecord. Finds every number the index holds, also between a change and the
// next re-sort.
void FindStockNumber(Program& p);
// Whether another index entry than the one at `ownPosition` (0: none) holds `number`.
// Changes nothing: the item on the screen keeps its place.
bool StockNumberInUse(const Program& p, const std::string& number, int ownPosition);
// Whether CurrentMasterRecord names a record of ST-2.DT1. An index written against a
// longer stock master (or damaged) can name one that is not there; showing it would show
// an empty item, and writing it would make records for an item that does not exist.
bool MasterRecordExists(const Program& p);
// Says that StockIndex was replaced as a whole (loaded, re-sorted, put in another
// order): the next lookup that misses looks at it afresh.
void IndexReplaced(Program& p);
// Reads st-1.DT1, sorts it, counts the free slots and writes it back in order.
void ResortStockIndex(Program& p);
void CountFreeSlots(Program& p);
void WriteIndexEntry(Program& p, int position);
int16_t NewItemMasterRecord(const Program& p);
// Records a new item whose master and store records have been written.
void AddIndexEntry(Program& p, const std::string& stockNumber, const std::string& categoryCode,
                   int16_t masterRecord);
