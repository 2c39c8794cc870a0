// Main menu F1: a stock number is asked and looked up; the item is shown on the stock
// screen, or the not-found screen offers another try, the search or the menu.
#include <array>

#include "model/stock_index.h"
#include "st/screens.h"
#include "st/stock_changes.h"
#include "st/stock_screen.h"
#include "ui/key_table.h"
#include "ui/keys.h"
#include "ui/stock_index_screens.h"

namespace {

// Where each key of the not-found screen goes.
const std::array<KeyRow<ScreenId>, 4> NotFoundKeys = {{
    {.key = Key::F1, .action = ScreenId::StockInquiry},
    {.key = Key::F2, .action = ScreenId::StockSearch},
    {.key = Key::F10, .action = ScreenId::MainMenu},
    {.key = Key::Escape, .action = ScreenId::MainMenu},
}};

ScreenId StockNumberNotFound(Program& p) {
  Console& con = p.con;
  PrintTexts(con, {{15, 25, "STOCK NUMBER NOT FOUND"}, {19, 5, "F1-  ENTER STOCK NUMBER"}});
  con.At(21, 5).Text("F2-  SEARCH FOR SIMILAR STOCK NUMBER MATCHES BY SEGMENT EXAMPLE ");
  con.At(22, 5).Text("     OR SEARCH BY CATCD").LineEnd();
  con.At(24, 5).Text("F10- MENU");
  ScreenId next = ScreenId::MainMenu;
  // The texts are not shown again: the keys keep their meaning on a blank screen.
  RunKeys(
      con, NotFoundKeys, [] {}, [&con] { KeyNotActive(con); },
      [&next](const KeyRow<ScreenId>& k) {
        next = k.action;
        return true;
      });
  return next;
}

ScreenId MissingMasterRecord(Program& p) {
  Console& con = p.con;
  con.Cls();
  con.At(13, 10).Text("STOCK NUMBER ").Text(p.StockKey).Text(" HAS NO STOCK RECORD ON FILE").LineEnd();
  PrintTexts(con, {{15, 10, "NOTHING CAN BE SHOWN OR CHANGED FOR IT"}});
  con.At(17, 10);
  con.PromptInput("<ENTER> TO CONTINUE");
  return ScreenId::StockInquiry;
}

}  // namespace

ScreenId StockInquiry(Program& p, StockScreenState& s) {
  s.StockScreenMode = StockMode::Inquiry;
  // Esc goes where ENTER and F10 of the not-found screen go.
  if (!AskStockNumber(p, s)) return ScreenId::MainMenu;
  LookUpStockKey(p);
  p.con.Cls();
  if (p.StockNotFound) return StockNumberNotFound(p);
  return ShowStockItem(p, s);
}

ScreenId ShowStockItem(Program& p, StockScreenState& s) {
  if (!CurrentMasterOnFile(p)) return MissingMasterRecord(p);
  ShowItemOnFile(p, s, ReadItemOnFile(p, p.CurrentMasterRecord));
  DrawStockScreen(p, s);
  return StockScreenKeys(p, s);
}
