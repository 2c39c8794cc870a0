// Stock screen F9: the item in memory goes to the files, the master record and all
// fifteen store records together, with the totals the last display computed.
#include "model/save_stock_item.h"

#include "model/new_stock_item.h"
#include "st/stock_changes.h"
#include "st/stock_screen.h"
#include "ui/stock_index_screens.h"

void SaveStockItemShown(Program& p, StockScreenState& s) {
  Console& con = p.con;
  s.ChangesPending = false;
  con.Cls();
  con.At(15, 12).Text("SAVING DATA").LineEnd();
  con.Refresh();

  if (s.StockScreenMode == StockMode::NewItem) {
    // NewStockNumber made sure there is room for it.
    AddNewStockItem(p, p.CurrentMaster, s.ItemStoreLines);
    return;
  }
  if (p.IndexResortPending) ShowResortNotice(con);
  p.IndexPosition =
      SaveStockItem(p, p.CurrentMasterRecord, p.IndexPosition, p.CurrentMaster, s.ItemStoreLines);
}
