// The deletion of an item that no store carries. Its records stay where they are,
// marked, so that the next new item can take them over once the index is re-sorted.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "model/inventory.h"
#include "model/stock_index.h"

enum class DeletionResult {
  Deleted,
  // The entry names no record of ST-2.DT1: there are no records to mark.
  NoStockRecord,
  // A store line still prices it above 0: the item is still carried there.
  StillCarried,
};

struct Deletion {
  DeletionResult result = DeletionResult::Deleted;
  // The item's master record as marked (number "0", description "DELETED").
  StockMasterRecord marked;
};

// Marks the index entry, the master record and the fifteen store records of the item the
// lookup found, together.
Deletion DeleteStockItem(Inventory& inv, const StockMatch& item);
