// After each new item is saved: F1 another new stock number, F2 sort the index (so
// the new items take their places) and go to the main menu.
#include <array>

#include "model/stock_index.h"
#include "st/screens.h"
#include "st/stock_screen.h"
#include "ui/key_table.h"
#include "ui/keys.h"
#include "ui/palette.h"
#include "ui/stock_index_screens.h"

namespace {

// The labels cover the first of the two leading spaces of their captions.
using MoreKey = KeyRow<ScreenId (*)(Program&, StockScreenState&)>;
const std::array<MoreKey, 2> MoreKeys = {{
    {Key::F1,
     {10, 5, "  For More New Stock Numbers"},
     {10, 4, "F1"},
     [](Program&, StockScreenState& s) {
       s.NewStockStartScreen = ScreenId::MoreNewStockNumbers;
       return ScreenId::NewStockNumber;
     }},
    {Key::F2,
     {10, 45, "  To Quit"},
     {10, 44, "F2"},
     [](Program& p, StockScreenState&) {
       ResortStockIndexShown(p);
       return ScreenId::MainMenu;
     }},
}};

}  // namespace

ScreenId MoreNewStockNumbers(Program& p, StockScreenState& s) {
  Console& con = p.con;
  auto draw = [&con] {
    Paint(con, Palette::Screen);
    con.Cls();
    for (const MoreKey& k : MoreKeys) ShowCaption(con, k.caption);
    con.Color(Colour::DarkGrey, Colour::LightGreen);
    for (const MoreKey& k : MoreKeys) ShowCaption(con, k.label);
    Paint(con, Palette::Screen);
  };
  // Any other key only redraws.
  ScreenId next = ScreenId::MainMenu;
  RunKeys(
      con, MoreKeys, draw, [] {},
      [&](const MoreKey& k) {
        next = k.action(p, s);
        return true;
      });
  return next;
}
