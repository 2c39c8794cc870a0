/*
 * Carries out a deletion within one write turn. The reads that can refuse it come first, then the
 * index entry, master record and store records are marked in a single transaction. The store lines
 * read for the price check are the same copies that are zeroed and written back.
 */
#include "model/delete_stock_number.h"

#include <array>

#include "model/file_names.h"
#include "model/write_turn.h"

Deletion DeleteStockItem(Inventory& inv, const StockMatch& found) {
  WriteTurn turn(inv);
  // Taking the turn may read the tables again and move the entry, so it is found again by its
  // master record number.
  const StockMatch item{IndexPositionOf(inv, found.masterRecord, found.position), found.masterRecord};
  Deletion d;
  if (!MasterRecordExists(inv, item.masterRecord)) {
    d.result = DeletionResult::NoStockRecord;
    return d;
  }
  DataFile& storeStock = inv.files.storeStock;
  std::array<StoreStockRecord, ItemStoreLineCount + 1> lines;
  for (int k = 1; k <= ItemStoreLineCount; ++k) {
    lines[static_cast<size_t>(k)] =
        storeStock.Read<StoreStockRecord>(StoreRecordNumber(item.masterRecord, k));
    if (lines[static_cast<size_t>(k)].retailPrice > 0) {
      d.result = DeletionResult::StillCarried;
      return d;
    }
  }

  Transaction deletion(inv.journal, "deletion of a stock item");
  StockIndexEntry& entry = inv.StockIndex[static_cast<size_t>(item.position)];
  entry.stockNumber = FieldText("0", 14);
  entry.categoryCode = FieldText("", 2);
  // The item's own record, not whatever item was last on screen: only the number and the
  // description mark it deleted, and the rest is left as the item had it.
  d.marked = inv.files.stockMaster.Read<StockMasterRecord>(item.masterRecord);
  d.marked.stockNumber = FieldText("0", 14);
  d.marked.description = FieldText("DELETED", 35);
  inv.files.stockMaster.Write(item.masterRecord, d.marked);
  WriteIndexEntry(inv, item.position);
  for (int k = 1; k <= ItemStoreLineCount; ++k) {
    StoreStockRecord& s = lines[static_cast<size_t>(k)];
    s.retailPrice = 0;
    s.beginInventory = s.quantityIn = s.quantityOut = s.totalInventory = 0;
    s.countedQuantity = s.soldThisMonth = s.soldYearToDate = 0;
    storeStock.Write(StoreRecordNumber(item.masterRecord, k), s);
  }
  deletion.Commit();
  return d;
}
