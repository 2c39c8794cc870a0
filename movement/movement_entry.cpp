#include "movement/movement_entry.h"

#include <algorithm>

#include "core/numfmt.h"
#include "model/stock_index.h"
#include "ui/stock_index_screens.h"

namespace {

// Prints `text` where a value of `shown` characters stood and blanks what the new text
// does not cover, so that "C" typed over "AB" does not show as "CB". Without a line end.
void ShowValue(Console& con, int row, int column, const std::string& text, int& shown) {
  int room = 80 - column + 1;
  int blank = std::min(shown, room) - static_cast<int>(text.size());
  con.At(row, column).Text(text);
  if (blank > 0) con.Spaces(blank);
  shown = static_cast<int>(text.size());
}

// FROM and TO differ in the prompt, the place on the form, the variable and how the
// two-letter message lets go.
struct LocationStep {
  const char* prompt;
  int column;
  std::string MovementEntry::*location;
  int MovementEntry::*shown;
  bool waitForEnter;
};

void EnterLocation(Program& p, const LocationStep& step) {
  Console& con = p.con;
  std::string& location = p.Movement.*step.location;
  for (;;) {
    ClearMessageArea(p);
    con.At(20, 1);
    con.PromptInput(step.prompt, location);
    location = UpperCase(location);
    if (location.empty()) continue;
    if (location.size() > 2) {
      ClearMessageArea(p);
      con.Color(12, 8);
      con.At(22, 1).Text("USE TWO LETTER LOCATION IDENTIFIER   ").LineEnd();
      if (step.waitForEnter) {
        con.Text("<ENTER> TO CONTINUE").LineEnd();
        while (con.WaitKey() != "\r") {
        }
      } else {
        con.Text("Press any Key to Go On");
        con.WaitKey();
      }
      continue;
    }
    break;
  }
  ShowValue(con, 5, step.column, location, p.Movement.*step.shown);
  con.LineEnd();
  AskForFunctionKey(p);
}

}  // namespace

void AskForFunctionKey(Program& p) {
  ClearMessageArea(p);
  p.con.At(20, 1).Text("MAKE FUNCTION KEY CHOICE").LineEnd();
}

void ClearMessageArea(Program& p) {
  Console& con = p.con;
  con.Color(4, 7);
  for (int row = 19; row <= 24; ++row) con.At(row, 1).Spaces(80);
}

StockNumberChoice EnterStockNumber(Program& p) {
  Console& con = p.con;
  for (;;) {
    ClearMessageArea(p);
    con.At(20, 1);
    p.StockKey = UpperCase(con.PromptInput("Enter Stock #"));
    LookUpStockKey(p);
    // An entry whose stock record is not on file is refused as the inquiry refuses it:
    // posting it would write store records of an item that does not exist.
    bool onFile = p.StockNotFound == 0 && CurrentMasterOnFile(p);
    if (onFile) break;
    ClearMessageArea(p);
    con.At(20, 1).Text(p.StockNotFound ? "Stock Number Not Found"
                                       : "Stock Number Has No Stock Record On File");
    con.LineEnd();
    con.Text("<ENTER> To Continue On").LineEnd();
    if (UpperCase(con.PromptInput("Enter <M> for Menu to add stock number to Master File")) == "M")
      return StockNumberChoice::Menu;
  }
  p.CurrentMaster = p.files.stockMaster.Read<StockMasterRecord>(p.CurrentMasterRecord);
  p.Movement.itemShown = true;
  ShowItem(p);
  EnterQuantity(p);
  return StockNumberChoice::Found;
}

void ShowItem(Program& p) {
  Console& con = p.con;
  con.At(7, 21).Text(p.CurrentMaster.stockNumber).LineEnd();
  con.At(8, 21).Text(p.CurrentMaster.description).LineEnd();
  con.At(10, 68).Using(tmpl::Dollars5, p.CurrentMaster.costPrice);
}

void ShowLocations(Program& p) {
  MovementEntry& m = p.Movement;
  if (m.fromShown) p.con.At(5, 13).Text(m.fromLocation).LineEnd();
  if (m.toShown) p.con.At(5, 30).Text(m.toLocation).LineEnd();
}

void ShowInvoiceNumber(Program& p) {
  ShowValue(p.con, 8, 63, FreeFormat(static_cast<long>(p.Movement.invoiceNumber)) + " ",
            p.Movement.invoiceShown);
  p.con.LineEnd();
}

void ShowQuantity(Program& p) {
  ShowValue(p.con, 10, 21, FreeFormat(static_cast<long>(p.Movement.quantity)) + " ",
            p.Movement.quantityShown);
  p.con.LineEnd();
}

void EnterQuantity(Program& p) {
  ClearMessageArea(p);
  p.con.At(20, 1);
  p.con.PromptInput("Enter Quantity", p.Movement.quantity);
  ShowQuantity(p);
  AskForFunctionKey(p);
}

void EnterFromLocation(Program& p) {
  EnterLocation(
      p, {"Enter FROM Location (XX)", 13, &MovementEntry::fromLocation, &MovementEntry::fromShown, false});
}

void EnterToLocation(Program& p) {
  EnterLocation(p, {"Enter TO Location (XX)", 30, &MovementEntry::toLocation, &MovementEntry::toShown, true});
}

void EnterInvoiceNumber(Program& p) {
  Console& con = p.con;
  ClearMessageArea(p);
  con.At(20, 1);
  con.PromptInput("Enter Invoice #", p.Movement.invoiceNumber);
  ShowInvoiceNumber(p);
  AskForFunctionKey(p);
}

void EnterInvoiceDate(Program& p) {
  Console& con = p.con;
  ClearMessageArea(p);
  con.At(20, 1);
  con.PromptInput("ENTER INVOICE DATE", p.Movement.invoiceDate);
  p.Movement.dateTyped = true;
  ShowValue(con, 3, 62, p.Movement.invoiceDate + "  ", p.Movement.dateShown);
  AskForFunctionKey(p);
}
