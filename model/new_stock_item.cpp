#include "model/new_stock_item.h"

#include "model/file_names.h"
#include "model/stock_index.h"
#include "model/write_turn.h"

bool RoomForNewItem(const Inventory& inv) { return NewItemMasterRecord(inv) <= MaxMasterRecord; }

NewStockNumberCheck CheckNewStockNumber(Inventory& inv, std::string_view number) {
  if (number.empty()) return NewStockNumberCheck::NotEntered;
  if (number == "0") return NewStockNumberCheck::MarksDeleted;
  if (FindStockNumber(inv, number)) return NewStockNumberCheck::InUse;
  return NewStockNumberCheck::Free;
}

std::optional<int16_t> AddNewStockItem(Inventory& inv, const StockMasterRecord& master,
                                       ItemStoreRecords& lines) {
  // The record is chosen in the turn, from the index as it now is: two copies adding at
  // once take two records.
  WriteTurn turn(inv);
  if (!RoomForNewItem(inv)) return std::nullopt;
  // Checked when the number was typed, and again now: another terminal may have added it.
  if (CheckNewStockNumber(inv, TrimRight(master.stockNumber)) == NewStockNumberCheck::InUse)
    return std::nullopt;
  Transaction save(inv.journal, "save of a new stock item");
  int16_t m = NewItemMasterRecord(inv);
  WriteItemStoreLines(inv, m, master, lines);
  inv.files.stockMaster.Write(m, master);
  AddIndexEntry(inv, master.stockNumber, master.categoryCode, m);
  save.Commit();
  return m;
}
