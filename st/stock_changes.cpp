// The master fields of the item on the stock screen, each asked where it is shown.
#include "st/stock_changes.h"

#include "model/stock_index.h"
#include "ui/code_panels.h"

namespace {

// The typed text at (row, column), after "? ".
std::string AskField(Console& con, int row, int column) {
  con.Locate(row, column);
  return con.PromptInput("");
}

// An existing item's index entry follows the change at once; a new item's entry is
// made when it is saved.
void WriteOwnIndexEntry(Program& p, void (*change)(StockIndexEntry&, const StockMasterRecord&)) {
  if (p.StockScreenMode != 1) return;
  change(p.StockIndex[p.IndexPosition], p.CurrentMaster);
  WriteIndexEntry(p, p.IndexPosition);
}

}  // namespace

void ChangeStockNumber(Program& p) {
  Console& con = p.con;
  con.At(1, 12).Spaces(15);
  std::string number = UpperCase(AskField(con, 1, 12));
  // "0" marks a deleted item: the re-sort would count this item's records as free and
  // the next new item would overwrite them. The item keeps its number.
  std::string stored = TrimRight(FieldText(number, 14));
  const char* refusal = nullptr;
  if (stored == "0") {
    refusal = "Stock # 0 Marks Deleted Items, Not Changed  <ENTER> TO CONTINUE";
  } else if (StockNumberInUse(p, stored, p.StockScreenMode == 1 ? p.IndexPosition : 0)) {
    // Two entries with one number: the lookup finds one of them, the other item could
    // no longer be reached by its number.
    refusal = "Number in use, Not Changed  <ENTER> TO CONTINUE";
  }
  if (refusal) {
    con.At(2, 12);
    con.PromptInput(refusal);
    return;
  }
  p.CurrentMaster.stockNumber = FieldText(number, 14);
  if (p.StockScreenMode == 1) p.IndexResortPending = 1;
  WriteOwnIndexEntry(p,
                     [](StockIndexEntry& e, const StockMasterRecord& m) { e.stockNumber = m.stockNumber; });
}

void ChangeDescription(Program& p) { p.CurrentMaster.description = FieldText(AskField(p.con, 1, 44), 35); }

void ChangeCategoryCode(Program& p) {
  ShowCategoryPanel(p);
  p.CurrentMaster.categoryCode = FieldText(UpperCase(AskField(p.con, 3, 14)), 4);
  WriteOwnIndexEntry(p, [](StockIndexEntry& e, const StockMasterRecord& m) {
    e.categoryCode = m.categoryCode.substr(0, 2);
  });
  ClearCodePanel(p.con);
}

void ChangeManufacturerCode(Program& p) {
  ShowManufacturerPanel(p);
  p.CurrentMaster.manufacturerCode = FieldText(UpperCase(AskField(p.con, 3, 34)), 4);
  ClearCodePanel(p.con);
}

void ChangeCostPrice(Program& p) {
  Console& con = p.con;
  con.Locate(3, 55);
  con.PromptInput("", p.CurrentMaster.costPrice);
}
