// Main menu F7: deletes an item that no store carries. Its records stay where they are,
// marked, so that the next new item can take them over once the index is re-sorted.
#include "model/delete_stock_number.h"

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

void StockNumberNotFound(Console& con) {
  con.Cls();
  con.Locate(15, 15);
  con.PromptInput("STOCK NUMBER NOT FOUND,  <ENTER> TO CONTINUE");
}

}  // namespace

void DeleteStockNumber(Program& p) {
  Console& con = p.con;
  if (RefuseWrite(p)) return;
  con.Cls();
  con.At(10, 5).Text("ENTER STOCK NUMBER TO BE DELETED ").LineEnd();
  con.Locate(12, 5);
  // Esc goes back as ENTER does, whatever was typed before it.
  p.StockKey = UpperCase(con.PromptInput("   <ENTER>  TO GO BACK TO MENU", InputOptions{.escape = true}));
  if (p.StockKey.empty()) return;

  if (!LookUpStockKey(p)) return StockNumberNotFound(con);
  Deletion d = DeleteStockItem(p, {p.IndexPosition, p.CurrentMasterRecord});
  switch (d.result) {
    case DeletionResult::Deleted: p.CurrentMaster = d.marked; break;
    // An entry whose master record is not on file has no records to mark.
    case DeletionResult::NoStockRecord: return StockNumberNotFound(con);
    case DeletionResult::StillCarried: return RefuseDeletion(con);
  }
}
