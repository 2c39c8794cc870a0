#include "model/save_stock_item.h"

#include "model/file_names.h"
#include "model/stock_index.h"

void WriteItemStoreLines(Inventory& inv, int16_t m, const StockMasterRecord& master,
                         ItemStoreRecords& lines) {
  for (int k = 1; k <= ItemStoreLineCount; ++k) {
    StoreStockRecord& slot = lines[static_cast<size_t>(k)];
    slot.stockNumber = FieldText(master.stockNumber, 14) + " ";
    inv.files.storeStock.Write(StoreRecordNumber(m, k), slot);
  }
}

int16_t SaveStockItem(Inventory& inv, int16_t m, int16_t position, const StockMasterRecord& master,
                      ItemStoreRecords& lines) {
  Transaction save(inv.journal, "save of a stock item");
  inv.files.stockMaster.Write(m, master);
  WriteItemStoreLines(inv, m, master, lines);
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
