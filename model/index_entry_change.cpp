#include "model/index_entry_change.h"

#include "model/stock_index.h"

StockNumberChange CheckStockNumberChange(const Inventory& inv, const std::string& number, int ownPosition) {
  if (number == "0") return StockNumberChange::MarksDeleted;
  if (StockNumberInUse(inv, number, ownPosition)) return StockNumberChange::InUse;
  return StockNumberChange::Allowed;
}

void RenumberIndexEntry(Inventory& inv, int16_t position, const std::string& stockNumber) {
  inv.IndexResortPending = true;
  inv.StockIndex[static_cast<size_t>(position)].stockNumber = stockNumber;
  WriteIndexEntry(inv, position);
}

void RecodeIndexEntry(Inventory& inv, int16_t position, const std::string& categoryCode) {
  inv.StockIndex[static_cast<size_t>(position)].categoryCode = categoryCode.substr(0, 2);
  WriteIndexEntry(inv, position);
}
