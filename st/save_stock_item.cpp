// Stock screen F9: the item in memory goes to the files, the master record and all
// fifteen store records together, with the totals the last display computed.
#include "model/stock_index.h"
#include "st/stock_changes.h"
#include "st/stock_screen.h"
#include "ui/stock_index_screens.h"

namespace {

void WriteStoreLines(Program& p, int16_t masterRecord) {
  for (int k = 1; k <= ItemStoreLineCount; ++k) {
    StoreStockRecord& slot = p.ItemStoreLines[k];
    slot.stockNumber = FieldText(p.CurrentMaster.stockNumber, 14) + " ";
    p.files.storeStock.Write(StoreRecordNumber(masterRecord, k), slot);
  }
}

}  // namespace

void SaveStockItem(Program& p) {
  Console& con = p.con;
  p.ChangesPending = 0;
  con.Cls();
  con.At(15, 12).Text("SAVING DATA").LineEnd();
  con.Refresh();

  if (p.StockScreenMode == 2) {
    // The store lines, the master record and the index entry of a new item are one
    // unit: an index entry without its records, or records no entry names, would be a
    // damaged item.
    Transaction save(p.journal, "save of a new stock item");
    // NewStockNumber made sure this number names a record (at most MaxMasterRecord).
    int16_t m = NewItemMasterRecord(p);
    WriteStoreLines(p, m);
    p.files.stockMaster.Write(m, p.CurrentMaster);
    AddIndexEntry(p, p.CurrentMaster.stockNumber, p.CurrentMaster.categoryCode, m);
    save.Commit();
    return;
  }

  // With a renumbered item the re-sort belongs to the save: the index entry was written
  // with the new number and must not stand out of order after a crash.
  Transaction save(p.journal, "save of a stock item");
  p.files.stockMaster.Write(p.CurrentMasterRecord, p.CurrentMaster);
  WriteStoreLines(p, p.CurrentMasterRecord);
  if (p.IndexResortPending == 1) {
    ResortStockIndexShown(p);
    p.IndexResortPending = 0;
    // The entry moved; later changes on this screen must reach it where it now is.
    for (int i = 1; i <= p.StockIndexCount; ++i) {
      if (p.StockIndex[i].masterRecord == p.CurrentMasterRecord) {
        p.IndexPosition = static_cast<int16_t>(i);
        break;
      }
    }
  }
  save.Commit();
}
