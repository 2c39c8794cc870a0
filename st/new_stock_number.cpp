// Main menu F2: a new stock number, checked against the index, then its fields one
// after another on the stock screen, which only F9 (save) leaves.
#include "model/new_stock_item.h"
#include "st/screens.h"
#include "st/stock_changes.h"
#include "st/stock_screen.h"
#include "ui/code_panels.h"
#include "ui/palette.h"
#include "ui/stock_index_screens.h"

namespace {

// "Number in use" and the refusals share one screen: M (or Esc) goes back to where the
// function was started from, anything else asks for another number.
ScreenId NumberRefused(Program& p, const StockScreenState& s, const char* reason) {
  Console& con = p.con;
  con.Cls();
  Paint(con, Palette::FormValue);
  PrintTexts(con, {{13, 30, reason}, {15, 30, "<ENTER> To Try New Number"}});
  con.At(17, 30);
  std::string answer = con.PromptInput("<M> For MENU", InputOptions{.escape = true});
  return con.Escaped() || answer == "M" || answer == "m" ? s.NewStockStartScreen : ScreenId::NewStockNumber;
}

// The store records of a new item must have 16-bit record numbers. Told before any
// typing, since a new item cannot leave its screen without being saved.
ScreenId NoRoomForNewItems(Program& p, const StockScreenState& s) {
  Console& con = p.con;
  con.Cls();
  Paint(con, Palette::FormValue);
  con.At(13, 10)
      .Text("No room for new stock numbers: the stock file holds")
      .Number(long{MaxMasterRecord})
      .LineEnd();
  PrintTexts(con, {{15, 10, "Delete stock numbers and sort them to make room"}});
  con.At(17, 10);
  con.PromptInput("<ENTER> To Continue");
  return s.NewStockStartScreen;
}

}  // namespace

void ClearNewItem(Program& p) {
  StockMasterRecord& m = p.CurrentMaster;
  m.description = std::string(35, ' ');
  m.manufacturerCode = std::string(4, ' ');
  m.categoryCode = std::string(4, ' ');
  m.costPrice = 0;
  m.reservedNumbers.fill(0);
  m.reservedText1 = std::string(10, ' ');
  m.reservedText2 = std::string(8, ' ');
  m.stockNumber = FieldText(p.StockKey, 14);
}

ScreenId NewStockNumber(Program& p, StockScreenState& s) {
  Console& con = p.con;
  s.StockScreenMode = StockMode::NewItem;
  if (!RoomForNewItem(p)) return NoRoomForNewItems(p, s);

  // Esc goes back as M does, before anything is typed into the new item.
  if (!AskStockNumber(p, s)) return s.NewStockStartScreen;
  // Checked as it will be stored: its first 14 characters.
  p.StockKey = TrimRight(FieldText(p.StockKey, 14));
  NewStockNumberCheck check = CheckNewStockNumber(p, p.StockKey);
  if (check == NewStockNumberCheck::NotEntered) return NumberRefused(p, s, "No number entered");
  if (check == NewStockNumberCheck::MarksDeleted) return NumberRefused(p, s, "Number 0 marks deleted items");
  ClearNewItem(p);
  if (check == NewStockNumberCheck::InUse) return NumberRefused(p, s, "Number in use");

  DrawStockFrame(p);
  ClearCodePanel(con);
  ShowStockValues(p, s);
  for (void (*change)(Program&, StockScreenState&) :
       {ChangeDescription, ChangeCategoryCode, ChangeManufacturerCode, ChangeCostPrice}) {
    change(p, s);
    ShowStockValues(p, s);
  }
  StoreFigureEditor(p, s);
  con.Cls();
  DrawStockScreen(p, s);
  return StockScreenKeys(p, s);
}
