// An existing item's index entry follows a change of its stock number or category code
// at once; a new item's entry is made when it is saved.
#pragma once

#include <cstdint>
#include <string>

#include "model/inventory.h"

enum class StockNumberChange {
  Allowed,
  // "0" marks a deleted item: the re-sort would count this item's records as free and
  // the next new item would overwrite them.
  MarksDeleted,
  // Two entries with one number: the lookup finds one of them, the other item could no
  // longer be reached by its number.
  InUse,
};
// Whether an item may take `number` (as it will be stored, trimmed); `ownPosition` is its
// own index entry (0 for a new item, which has none yet).
StockNumberChange CheckStockNumberChange(const Inventory& inv, const std::string& number, int ownPosition);

// Writes the entry at `position` with the item's new number (its full 14 characters);
// the index may now stand out of order, and IndexResortPending says so.
void RenumberIndexEntry(Inventory& inv, int16_t position, const std::string& stockNumber);
// Writes the entry at `position` with the first two characters of the item's new code.
void RecodeIndexEntry(Inventory& inv, int16_t position, const std::string& categoryCode);
