// Main menu F7: deletes an item that no store carries. Its records stay where they are,
// marked, so that the next new item can take them over once the index is re-sorted.
#include <array>

#include "model/stock_index.h"
#include "st/screens.h"
#include "ui/damaged_files.h"
#include "ui/stock_index_screens.h"

namespace {

void RefuseDeletion(Console& con) {
  con.Cls();
  con.At(10, 5).Text("Stock Item Can Not Be Deleted With Retail Price Greater Than 0").LineEnd();
  con.At(12, 5).Text("Return to Main Display and Set Retail Price For All Stores = 0").LineEnd();
  con.Locate(16, 34);
  con.PromptInput("<ENTER> To Continue");
}

}  // namespace

void DeleteStockNumber(Program& p) {
  Console& con = p.con;
  if (RefuseWrite(p)) return;
  con.Cls();
  con.At(10, 5).Text("ENTER STOCK NUMBER TO BE DELETED ").LineEnd();
  con.Locate(12, 5);
  p.StockKey = UpperCase(con.PromptInput("   <ENTER>  TO GO BACK TO MENU"));
  if (p.StockKey.empty()) return;

  LookUpStockKey(p);
  // An entry whose master record is not on file has no records to mark.
  if (p.StockNotFound || !CurrentMasterOnFile(p)) {
    con.Cls();
    con.Locate(15, 15);
    con.PromptInput("STOCK NUMBER NOT FOUND,  <ENTER> TO CONTINUE");
    return;
  }

  // An item any store still prices is still carried there.
  DataFile& storeStock = p.files.storeStock;
  std::array<StoreStockRecord, ItemStoreLineCount + 1> lines;
  for (int k = 1; k <= ItemStoreLineCount; ++k) {
    lines[k] = storeStock.Read<StoreStockRecord>(StoreRecordNumber(p.CurrentMasterRecord, k));
    if (lines[k].retailPrice > 0) return RefuseDeletion(con);
  }

  // The index entry, the master record and the fifteen store records are marked together.
  Transaction deletion(p.journal, "deletion of a stock item");
  StockIndexEntry& entry = p.StockIndex[p.IndexPosition];
  entry.stockNumber = FieldText("0", 14);
  entry.categoryCode = FieldText("", 2);
  // The item's own record, not whatever item was last on screen: only the number and the
  // description mark it deleted, and the rest is left as the item had it.
  p.CurrentMaster = p.files.stockMaster.Read<StockMasterRecord>(p.CurrentMasterRecord);
  p.CurrentMaster.stockNumber = FieldText("0", 14);
  p.CurrentMaster.description = FieldText("DELETED", 35);
  p.files.stockMaster.Write(p.CurrentMasterRecord, p.CurrentMaster);
  WriteIndexEntry(p, p.IndexPosition);
  for (int k = 1; k <= ItemStoreLineCount; ++k) {
    StoreStockRecord& s = lines[k];
    s.retailPrice = 0;
    s.beginInventory = s.quantityIn = s.quantityOut = s.totalInventory = 0;
    s.countedQuantity = s.soldThisMonth = s.soldYearToDate = 0;
    storeStock.Write(StoreRecordNumber(p.CurrentMasterRecord, k), s);
  }
  deletion.Commit();
}
