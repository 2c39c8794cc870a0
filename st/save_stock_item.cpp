// Stock screen F9: the item in memory goes to the files, the master record and all
// fifteen store records together, with the totals the last display computed.
#include "model/save_stock_item.h"

#include "model/new_stock_item.h"
#include "st/code_editor.h"
#include "st/stock_changes.h"
#include "st/stock_screen.h"
#include "ui/palette.h"
#include "ui/stock_index_screens.h"

void ShowItemOnFile(Program& p, StockScreenState& s, const ItemOnFile& item) {
  p.CurrentMaster = item.master;
  s.ItemStoreLines = item.lines;
  s.Shown = item;
}

bool SaveStockItemShown(Program& p, StockScreenState& s) {
  Console& con = p.con;
  s.ChangesPending = false;
  con.Cls();
  con.At(15, 12).Text("SAVING DATA").LineEnd();
  con.Refresh();

  if (s.StockScreenMode == StockMode::NewItem) {
    // NewStockNumber made sure of room and number; another terminal may have taken either.
    if (AddNewStockItem(p, p.CurrentMaster, s.ItemStoreLines)) return true;
    DrawStockScreen(p, s);
    Paint(con, Palette::Alarm);
    con.At(24, 1).Text(
        FieldText("Not saved: another terminal took the number or the last record   Press Any Key", 79));
    con.WaitKey();
    return false;
  }
  if (p.IndexResortPending) ShowResortNotice(con);
  const ItemSave save =
      SaveStockItem(p, p.CurrentMasterRecord, p.IndexPosition, s.Shown, p.CurrentMaster, s.ItemStoreLines);
  p.IndexPosition = save.position;
  ShowItemOnFile(p, s, save.onFile);
  if (save.outcome == SaveOutcome::Saved) return true;
  DrawStockScreen(p, s);
  Paint(con, Palette::Alarm);
  con.At(24, 1).Text(FieldText(std::string(ChangedElsewhereMessage) + "   Press Any Key", 79));
  con.WaitKey();
  return false;
}
