// The category order of the in-memory stock index, in which the end-of-month procedures
// walk it: codes byte by byte, stock numbers within a code. Only memory changes: st-1.DT1
// keeps the stock-number order, and RestoreIndexOrder reloads it from there.
#pragma once

#include <cstdint>
#include <string>

#include "model/inventory.h"

// Puts StockIndex into category order and sets CategoryOrderFlag.
void OrderIndexByCategory(Inventory& p);
// OrderIndexByCategory unless the index already stands in category order: the order is
// sorted once per visit of the end-of-month menu.
void EnsureCategoryOrder(Inventory& p);
// When the index stands in category order, reloads the stock-number order from st-1.DT1
// and clears the flag. True when it did.
bool RestoreIndexOrder(Inventory& p);

// Where a walk in category order that stopped at `position` on the item with this
// category code and stock number goes on: at that position while the item there is
// still that one; otherwise at the first entry at or after that key, so that a change of
// the index in between makes the walk neither skip nor repeat an item. StockIndexCount
// + 1 when no entry is left.
int CategoryResumePosition(const Inventory& p, int position, const std::string& categoryCode,
                           const std::string& stockNumber);
