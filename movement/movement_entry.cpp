/*
 * Asks for the values of a stock movement one at a time, stores each in the MovementForm and shows
 * it at its fixed place on the form. A step runs in one order: clear the message area, prompt on
 * row 20, store, show the value, then put back the resting prompt. Clearing also sets the colour
 * in which the value is then shown, so it has to come first. EnterStockNumber differs: once an
 * item is accepted it hands over to EnterQuantity, which ends the step for both.
 */
#include "movement/movement_entry.h"

#include <algorithm>
#include <optional>

#include "core/numfmt.h"
#include "model/stock_index.h"
#include "ui/palette.h"

namespace {

// Prints `text` where a value of `shown` characters stood and blanks what the new text
// does not cover, so that "C" typed over "AB" does not show as "CB". Without a line end.
void ShowValue(Console& con, int row, int column, const std::string& text, int& shown) {
  // Columns left up to the right edge, counting the value's own, so the blanks stop at column 80:
  // column 63 leaves 18.
  int room = 80 - column + 1;
  // The size is cast to int so that a longer new text gives a negative count, not a huge unsigned
  // one. With "C" over "AB" at column 13 it is min(2, 68) - 1 = 1 space.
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
  // Pointers to members let one loop serve both locations, each with its own text and its own
  // count of shown characters.
  std::string MovementForm::*location;
  int MovementForm::*shown;
  bool waitForEnter;
};

// Repeats until one or two characters are typed. An empty answer asks again without a message; a
// longer one must be acknowledged first.
void EnterLocation(Program& p, MovementForm& m, const LocationStep& step) {
  Console& con = p.con;
  // A reference into the form: what is typed replaces the form's location before its length is
  // checked.
  std::string& location = m.*step.location;
  for (;;) {
    ClearMessageArea(p);
    con.At(20, 1);
    con.PromptInput(step.prompt, location);
    location = UpperCase(location);
    if (location.empty()) continue;
    if (location.size() > 2) {
      ClearMessageArea(p);
      con.Color(Colour::LightRed, Colour::DarkGrey);
      con.At(22, 1).Text("USE TWO LETTER LOCATION IDENTIFIER   ").LineEnd();
      if (step.waitForEnter) {
        con.Text("<ENTER> TO CONTINUE").LineEnd();
        // Keys other than Enter are dropped here, while the FROM message goes away at any key.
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
  ShowValue(con, 5, step.column, location, m.*step.shown);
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
  Paint(con, Palette::FormValue);
  for (int row = 19; row <= 24; ++row) con.At(row, 1).Spaces(80);
}

// The form's item changes only after both the lookup and the master record check succeed, so a
// refused number or a return to the menu keeps the previous item.
StockNumberChoice EnterStockNumber(Program& p, MovementForm& m) {
  Console& con = p.con;
  std::optional<StockMatch> match;
  for (;;) {
    ClearMessageArea(p);
    con.At(20, 1);
    match = FindStockNumber(p, UpperCase(con.PromptInput("Enter Stock #")));
    // An entry whose stock record is not on file is refused as the inquiry refuses it:
    // posting it would write store records of an item that does not exist.
    if (match && MasterRecordExists(p, match->masterRecord)) break;
    ClearMessageArea(p);
    con.At(20, 1).Text(!match ? "Stock Number Not Found" : "Stock Number Has No Stock Record On File");
    con.LineEnd();
    con.Text("<ENTER> To Continue On").LineEnd();
    // Esc is M: the menu.
    const std::string answer = con.PromptInput("Enter <M> for Menu to add stock number to Master File",
                                               InputOptions{.escape = true});
    if (con.Escaped() || UpperCase(answer) == "M") return StockNumberChoice::Menu;
  }
  m.masterRecord = match->masterRecord;
  m.item = p.files.stockMaster.Read<StockMasterRecord>(m.masterRecord);
  // From here on a redraw of the form includes the item.
  m.itemShown = true;
  ShowItem(p, m);
  EnterQuantity(p, m);
  return StockNumberChoice::Found;
}

void ShowItem(Program& p, const MovementForm& m) {
  Console& con = p.con;
  con.At(7, 21).Text(m.item.stockNumber).LineEnd();
  con.At(8, 21).Text(m.item.description).LineEnd();
  con.At(10, 68).Using(tmpl::Dollars5, m.item.costPrice);
}

// A count of 0 means the location has not been shown on this visit. The values outlive a visit, so
// without the test a redraw would bring up an earlier visit's locations.
void ShowLocations(Program& p, const MovementForm& m) {
  if (m.fromShown) p.con.At(5, 13).Text(m.fromLocation).LineEnd();
  if (m.toShown) p.con.At(5, 30).Text(m.toLocation).LineEnd();
}

void ShowInvoiceNumber(Program& p, MovementForm& m) {
  ShowValue(p.con, 8, 63, FreeFormat(static_cast<long>(m.invoiceNumber)) + " ", m.invoiceShown);
  p.con.LineEnd();
}

void ShowQuantity(Program& p, MovementForm& m) {
  ShowValue(p.con, 10, 21, FreeFormat(static_cast<long>(m.quantity)) + " ", m.quantityShown);
  p.con.LineEnd();
}

// Also called by the posting when the user chooses to replace a zero quantity.
void EnterQuantity(Program& p, MovementForm& m) {
  ClearMessageArea(p);
  p.con.At(20, 1);
  p.con.PromptInput("Enter Quantity", m.quantity);
  ShowQuantity(p, m);
  AskForFunctionKey(p);
}

void EnterFromLocation(Program& p, MovementForm& m) {
  EnterLocation(
      p, m, {"Enter FROM Location (XX)", 13, &MovementForm::fromLocation, &MovementForm::fromShown, false});
}

void EnterToLocation(Program& p, MovementForm& m) {
  EnterLocation(p, m,
                {"Enter TO Location (XX)", 30, &MovementForm::toLocation, &MovementForm::toShown, true});
}

void EnterInvoiceNumber(Program& p, MovementForm& m) {
  Console& con = p.con;
  ClearMessageArea(p);
  con.At(20, 1);
  con.PromptInput("Enter Invoice #", m.invoiceNumber);
  ShowInvoiceNumber(p, m);
  AskForFunctionKey(p);
}

void EnterInvoiceDate(Program& p, MovementForm& m) {
  Console& con = p.con;
  ClearMessageArea(p);
  con.At(20, 1);
  con.PromptInput("ENTER INVOICE DATE", m.invoiceDate);
  m.dateTyped = true;
  // dateShown starts as the length of today's date, 8 characters as MM-DD-YY. Typing "1-2-9" gives
  // 7 with its two spaces, so one more blank covers the old last digit.
  ShowValue(con, 3, 62, m.invoiceDate + "  ", m.dateShown);
  AskForFunctionKey(p);
}
