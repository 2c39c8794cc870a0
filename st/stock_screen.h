// The stock screen: one item's master data at the top and its fifteen store lines
// below, shared by the inquiry of an existing item and the entry of a new one
// (StockScreenMode Inquiry and NewItem).
#pragma once

#include <initializer_list>

#include "model/stock_index.h"
#include "st/stock_screen_state.h"
#include "ui/function_keys.h"
#include "ui/program.h"

// A fixed text of a screen, printed at its place with a line end.
struct ScreenText {
  int row, column;
  const char* text;
};
void PrintTexts(Console& con, std::initializer_list<ScreenText> texts);

// "Enter Stock #": clears the screen and ItemStoreLines, leaves the entry in StockKey,
// upper case.
bool AskStockNumber(Program& p, StockScreenState& s);

// The drawing steps, in the order DrawStockScreen runs them.
void DrawStockFrame(Program& p);
void DrawStockKeyLabels(Console& con);
// The master fields, then ShowStoreLines.
void ShowStockValues(Program& p, StockScreenState& s);
// The store lines priced above 0, with their totalInventory recomputed in
// ItemStoreLines, and the year-to-date sum on row 23.
void ShowStoreLines(Program& p, StockScreenState& s);
// One store line's figures on `row`, in the current colour: its price, its sold year to
// date and its quantities at their columns. Runs lays each part out before putting it
// and puts it item by item only where it would leave its row; Items always prints item
// by item. Both leave the same cells. True when it was laid out as runs: then every
// character it put is on its row.
enum class FigureDrawing { Runs, Items };
bool ShowStoreFigures(Console& con, int row, const StoreStockRecord& s,
                      FigureDrawing how = FigureDrawing::Runs);
void DrawStockSidePanel(Program& p, const StockScreenState& s);
void DrawStockScreen(Program& p, StockScreenState& s);

// The stock screen's key loop; returns the screen the user goes to.
ScreenId StockScreenKeys(Program& p, StockScreenState& s);

// Reads the item found by the last lookup, shows it and runs the key loop.
ScreenId ShowStockItem(Program& p, StockScreenState& s);

// The master record of a new item: blank fields, cost 0, the number from StockKey.
void ClearNewItem(Program& p);
