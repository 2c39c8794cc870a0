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

// Writes an existing item over master record `m`. An item whose index entry was given a
// new number (IndexResortPending) is re-sorted in the same transaction, so that the entry
// never stands out of order after a crash. Returns the position of the item's index entry
// afterwards: `position`, or where the re-sort moved it.
int16_t SaveStockItem(Inventory& inv, int16_t m, int16_t position, const StockMasterRecord& master,
                      ItemStoreRecords& lines);
