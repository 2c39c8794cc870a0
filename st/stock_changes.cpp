// The master fields of the item on the stock screen, each asked where it is shown.
#include "st/stock_changes.h"

#include "model/index_entry_change.h"
#include "ui/code_panels.h"

namespace {

// The typed text at (row, column), after "? ".
std::string AskField(Console& con, int row, int column) {
  con.Locate(row, column);
  return con.PromptInput("");
}

}  // namespace

// A refused number leaves both the item and its index entry as they were; the message is itself a
// prompt, whose answer is dropped.
void ChangeStockNumber(Program& p, StockScreenState& s) {
  Console& con = p.con;
  con.At(1, 12).Spaces(15);
  std::string number = UpperCase(AskField(con, 1, 12));
  bool existing = s.StockScreenMode == StockMode::Inquiry;
  const char* refusal = nullptr;
  // Checked in the form it will be stored in: of 16 typed characters only the first 14 count. An
  // existing item passes its own index position, a new one has none and passes 0.
  switch (CheckStockNumberChange(p, TrimRight(FieldText(number, 14)), existing ? p.IndexPosition : 0)) {
    case StockNumberChange::Allowed: break;
    case StockNumberChange::MarksDeleted:
      refusal = "Stock # 0 Marks Deleted Items, Not Changed  <ENTER> TO CONTINUE";
      break;
    case StockNumberChange::InUse: refusal = "Number in use, Not Changed  <ENTER> TO CONTINUE"; break;
  }
  if (refusal) {
    con.At(2, 12);
    con.PromptInput(refusal);
    return;
  }
  p.CurrentMaster.stockNumber = FieldText(number, 14);
  if (existing) RenumberIndexEntry(p, p.IndexPosition, p.CurrentMaster.stockNumber);
}

void ChangeDescription(Program& p, StockScreenState&) {
  p.CurrentMaster.description = FieldText(AskField(p.con, 1, 44), 35);
}

void ChangeCategoryCode(Program& p, StockScreenState& s) {
  ShowCategoryPanel(p);
  p.CurrentMaster.categoryCode = FieldText(UpperCase(AskField(p.con, 3, 14)), 4);
  // A new item has no index entry before it is saved; IndexPosition may still be that of an item
  // looked up earlier, whose entry would be recoded instead.
  if (s.StockScreenMode == StockMode::Inquiry)
    RecodeIndexEntry(p, p.IndexPosition, p.CurrentMaster.categoryCode);
  ClearCodePanel(p.con);
}

void ChangeManufacturerCode(Program& p, StockScreenState&) {
  ShowManufacturerPanel(p);
  p.CurrentMaster.manufacturerCode = FieldText(UpperCase(AskField(p.con, 3, 34)), 4);
  ClearCodePanel(p.con);
}

void ChangeCostPrice(Program& p, StockScreenState&) {
  Console& con = p.con;
  con.Locate(3, 55);
  // The answer goes straight into the item's price, with no text field to cut or pad as for the
  // codes.
  con.PromptInput("", p.CurrentMaster.costPrice);
}
