/*
 * Merges a store's counted quantities into its stock records, one item per write turn, and can
 * take a merge back. The sold quantity is not entered but derived from what the books say and what
 * was counted.
 */
#include "model/count_merge.h"

#include "model/file_names.h"
#include "model/report_data.h"
#include "model/write_turn.h"

namespace {

bool Fits16(long v) { return v >= -32768 && v <= 32767; }

}  // namespace

CountMergeResult MergeCount(Inventory& p, int line, int16_t masterRecord, int16_t counted) {
  WriteTurn turn(p);
  CountMergeResult r;
  r.record = ReadStoreLine(p, masterRecord, line);
  if (!Carried(r.record)) {
    r.outcome = CountMergeOutcome::NotCarried;
    return r;
  }
  r.total = BookTotal(r.record);
  // With 12 on the books, a count of 8 means 4 sold, and 100 for the year becomes 104. A count of
  // 15 gives -3 and lowers the year's figure.
  r.sold = r.total - counted;
  r.yearToDate = r.record.soldYearToDate + r.sold;
  if (!Fits16(r.total) || !Fits16(r.sold) || !Fits16(r.yearToDate)) {
    r.outcome = CountMergeOutcome::BeyondRange;
    return r;
  }
  r.record.totalInventory = static_cast<int16_t>(r.total);
  r.record.countedQuantity = counted;
  r.record.soldThisMonth = static_cast<int16_t>(r.sold);
  r.record.soldYearToDate = static_cast<int16_t>(r.yearToDate);
  p.files.storeStock.Write(StoreRecordNumber(masterRecord, line), r.record);
  return r;
}

void UndoMergeCount(Inventory& p, int line, int16_t masterRecord, const StoreStockRecord& before) {
  WriteTurn turn(p);
  // Read anew so that only the four merged fields go back; the record's other fields keep their
  // present values.
  StoreStockRecord r = ReadStoreLine(p, masterRecord, line);
  r.totalInventory = before.totalInventory;
  r.countedQuantity = before.countedQuantity;
  r.soldThisMonth = before.soldThisMonth;
  r.soldYearToDate = before.soldYearToDate;
  p.files.storeStock.Write(StoreRecordNumber(masterRecord, line), r);
}

bool MergedThisMonth(Inventory& p, int line) {
  const ItemFiles files(p);
  for (int i = 1; i <= p.StockIndexCount; ++i) {
    StoreStockRecord s = files.StoreLine(p.StockIndex[i].masterRecord, line);
    if (Carried(s) && (s.countedQuantity != 0 || s.soldThisMonth != 0)) return true;
  }
  return false;
}
