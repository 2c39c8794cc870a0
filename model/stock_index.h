// The stock index: lookup by halving, the re-sort, free slots and new entries.
#pragma once

#include <cstdint>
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
