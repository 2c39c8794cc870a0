/*
 * Copies index search results into the shared Program fields and puts the notice up before a
 * re-sort.
 */
#include "ui/stock_index_screens.h"

#include "model/stock_index.h"

bool LookUpStockKey(Program& p) {
  std::optional<StockMatch> match = FindStockNumber(p, p.StockKey);
  p.StockNotFound = !match;
  // After a miss both fields still hold their previous values, so test the result before using
  // them.
  if (match) {
    p.IndexPosition = match->position;
    p.CurrentMasterRecord = match->masterRecord;
  }
  return match.has_value();
}

bool CurrentMasterOnFile(const Program& p) { return MasterRecordExists(p, p.CurrentMasterRecord); }

void ShowResortNotice(Console& con) {
  con.Cls();
  con.At(15, 10).Text("SORT ROUTINE IN-PROGRESS").LineEnd();
  con.Refresh();
}

void ResortStockIndexShown(Program& p) {
  ShowResortNotice(p.con);
  ResortStockIndex(p);
}
