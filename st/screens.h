// The screens that hand over through the dispatcher, and the functions the menus start.
#pragma once

#include "st/program.h"

// Hand-over screens: each returns the screen to go to next.
ScreenId MainMenu(Program& p);
ScreenId StockInquiry(Program& p);
ScreenId StockSearch(Program& p);
ScreenId NewStockNumber(Program& p);
ScreenId MoreNewStockNumbers(Program& p);

// Functions that come back to the menu that started them.
void MovementRoutine(Program& p);
void DeleteStockNumber(Program& p);
void CodeTablesMenu(Program& p);
