/*
 * Saves a stock item as one unit: its master record, its fifteen store records and, when a re-sort
 * is pending, the index. The comparing save reads the item again inside its write turn, stops if
 * it differs from the one shown, and otherwise hands over to the plain save. Both give back where
 * the item's index entry then stands.
 */
#include "model/save_stock_item.h"

#include "model/file_names.h"
#include "model/stock_index.h"
#include "model/write_turn.h"

void WriteItemStoreLines(Inventory& inv, int16_t m, const StockMasterRecord& master,
                         ItemStoreRecords& lines) {
  for (int k = 1; k <= ItemStoreLineCount; ++k) {
    StoreStockRecord& slot = lines[static_cast<size_t>(k)];
    slot.stockNumber = FieldText(master.stockNumber, 14) + " ";
    inv.files.storeStock.Write(StoreRecordNumber(m, k), slot);
  }
}

ItemOnFile ReadItemOnFile(const Inventory& inv, int16_t m) {
  ItemOnFile item;
  item.master = inv.files.stockMaster.Read<StockMasterRecord>(m);
  for (int k = 1; k <= ItemStoreLineCount; ++k)
    item.lines[static_cast<size_t>(k)] = inv.files.storeStock.Read<StoreStockRecord>(StoreRecordNumber(m, k));
  return item;
}

SaveOutcome CompareBeforeSave(const Inventory& inv, int16_t m, const ItemOnFile& shown) {
  // Unused slots are compared too, so `shown` must hold them blank, as ReadItemOnFile leaves them.
  return ReadItemOnFile(inv, m) == shown ? SaveOutcome::Saved : SaveOutcome::ChangedElsewhere;
}

ItemSave SaveStockItem(Inventory& inv, int16_t m, int16_t position, const ItemOnFile& shown,
                       const StockMasterRecord& master, ItemStoreRecords& lines) {
  WriteTurn turn(inv);
  // Looked up inside the turn, as the caller's position may be stale; it serves only as a hint.
  ItemSave save{.position = IndexPositionOf(inv, m, position), .onFile = ReadItemOnFile(inv, m)};
  if (save.onFile != shown) {
    save.outcome = SaveOutcome::ChangedElsewhere;
    return save;
  }
  save.position = SaveStockItem(inv, m, save.position, master, lines);
  save.onFile = ReadItemOnFile(inv, m);
  return save;
}

int16_t SaveStockItem(Inventory& inv, int16_t m, int16_t position, const StockMasterRecord& master,
                      ItemStoreRecords& lines) {
  WriteTurn turn(inv);
  Transaction save(inv.journal, "save of a stock item");
  inv.files.stockMaster.Write(m, master);
  WriteItemStoreLines(inv, m, master, lines);
  // The re-sort reads the index from its file, so the entry's new number must already be written
  // there.
  if (inv.IndexResortPending) {
    ResortStockIndex(inv);
    inv.IndexResortPending = false;
    // The entry moved; later changes on the screen must reach it where it now is.
    for (int i = 1; i <= inv.StockIndexCount; ++i) {
      if (inv.StockIndex[static_cast<size_t>(i)].masterRecord == m) {
        position = static_cast<int16_t>(i);
        break;
      }
    }
  }
  save.Commit();
  return position;
}
