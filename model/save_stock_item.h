// The save of an item on the stock screen: its master record and all fifteen store
// records together, with the totals the screen last computed.
#pragma once

#include <array>
#include <cstdint>

#include "core/records.h"
#include "model/inventory.h"

// An item's store lines as the stock screen holds them: line k at [k], k from 1 to
// ItemStoreLineCount; [0] and the slots beyond stay unused.
using ItemStoreRecords = std::array<StoreStockRecord, 32>;

// Writes lines 1 to 15 as the store records of master record `m`; each line takes the
// item's stock number (14 characters and a space) as it is written. Part of the caller's
// transaction.
void WriteItemStoreLines(Inventory& inv, int16_t m, const StockMasterRecord& master, ItemStoreRecords& lines);

// An item as the files hold it: its master record and its store lines 1 to 15. The stock
// screen keeps the one it showed, to see at F9 whether another terminal changed it since.
struct ItemOnFile {
  StockMasterRecord master;
  ItemStoreRecords lines{};
  bool operator==(const ItemOnFile&) const = default;
};
ItemOnFile ReadItemOnFile(const Inventory& inv, int16_t m);

// What a save that compares first did.
enum class SaveOutcome {
  Saved,
  // The record on file is no longer the one shown: another terminal saved it, posted to
  // it or merged a count since. Nothing was written.
  ChangedElsewhere,
};
// In a write turn: whether the item on file is still the one shown.
SaveOutcome CompareBeforeSave(const Inventory& inv, int16_t m, const ItemOnFile& shown);

// Writes an existing item over master record `m`. An item whose index entry was given a
// new number (IndexResortPending) is re-sorted in the same transaction, so that the entry
// never stands out of order after a crash. Returns the position of the item's index entry
// afterwards: `position`, or where the re-sort moved it.
int16_t SaveStockItem(Inventory& inv, int16_t m, int16_t position, const StockMasterRecord& master,
                      ItemStoreRecords& lines);

// SaveStockItem when the item on file is still `shown`; otherwise nothing is written (the
// pending re-sort waits too). `position` is the entry's afterwards, as SaveStockItem
// gives it, or where the entry stands in the tables as the turn read them. `onFile` is
// the item as it is on file when the turn ends, saved or not: what the screen shows and
// compares with next, read before another terminal can change it.
struct ItemSave {
  SaveOutcome outcome = SaveOutcome::Saved;
  int16_t position = 0;
  ItemOnFile onFile;
};
ItemSave SaveStockItem(Inventory& inv, int16_t m, int16_t position, const ItemOnFile& shown,
                       const StockMasterRecord& master, ItemStoreRecords& lines);
