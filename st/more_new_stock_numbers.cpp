// After each new item is saved: F1 another new stock number, F2 sort the index (so
// the new items take their places) and go to the main menu.
#include "model/stock_index.h"
#include "st/screens.h"
#include "st/stock_screen.h"
#include "ui/stock_index_screens.h"

ScreenId MoreNewStockNumbers(Program& p, StockScreenState& s) {
  Console& con = p.con;
  for (;;) {
    con.Color(15, 1);
    con.Cls();
    PrintTexts(con, {{10, 5, "  For More New Stock Numbers"}, {10, 45, "  To Quit"}});
    // The labels cover the first of the two leading spaces.
    con.Color(8, 10);
    PrintTexts(con, {{10, 4, "F1"}, {10, 44, "F2"}});
    con.Color(15, 1);
    switch (Console::KeyCode(con.WaitKey())) {
      case 59: s.NewStockStartScreen = ScreenId::MoreNewStockNumbers; return ScreenId::NewStockNumber;
      case 60: ResortStockIndexShown(p); return ScreenId::MainMenu;
    }
  }
}
