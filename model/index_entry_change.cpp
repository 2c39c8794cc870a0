#include "model/index_entry_change.h"

#include <functional>

#include "model/stock_index.h"
#include "model/write_turn.h"

namespace {

// Changes the entry at `position` in a write turn. The position is one of the tables as
// the caller knew them; they may be read again when the turn is taken, and the entry is
// found again by the master record it named.
void ChangeEntry(Inventory& inv, int16_t position, const std::function<void(StockIndexEntry&)>& change) {
  const int16_t m = inv.StockIndex[static_cast<size_t>(position)].masterRecord;
  WriteTurn turn(inv);
  position = IndexPositionOf(inv, m, position);
  change(inv.StockIndex[static_cast<size_t>(position)]);
  WriteIndexEntry(inv, position);
}

}  // namespace

StockNumberChange CheckStockNumberChange(const Inventory& inv, const std::string& number, int ownPosition) {
  if (number == "0") return StockNumberChange::MarksDeleted;
  if (StockNumberInUse(inv, number, ownPosition)) return StockNumberChange::InUse;
  return StockNumberChange::Allowed;
}

void RenumberIndexEntry(Inventory& inv, int16_t position, const std::string& stockNumber) {
  ChangeEntry(inv, position, [&](StockIndexEntry& e) { e.stockNumber = stockNumber; });
  inv.IndexResortPending = true;
}

void RecodeIndexEntry(Inventory& inv, int16_t position, const std::string& categoryCode) {
  ChangeEntry(inv, position, [&](StockIndexEntry& e) { e.categoryCode = categoryCode.substr(0, 2); });
}
