// What the stock master and code tables offer the menus: the screens that hand over
// through the dispatcher, and the functions that come back to the menu that started them.
#pragma once

#include "st/stock_screen_state.h"
#include "ui/program.h"

// Hand-over screens: each returns the screen to go to next.
ScreenId StockInquiry(Program& p, StockScreenState& s);
ScreenId StockSearch(Program& p);
ScreenId NewStockNumber(Program& p, StockScreenState& s);
ScreenId MoreNewStockNumbers(Program& p, StockScreenState& s);

// Functions that come back to the menu that started them.
void DeleteStockNumber(Program& p);
void CodeTablesMenu(Program& p);
