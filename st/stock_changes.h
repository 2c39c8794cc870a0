// Changes to the item on the stock screen, and the save that writes it.
//
// Every change goes into memory only (CurrentMaster, the state's ItemStoreLines), except that an
// existing item's stock number and category code also go into its index entry at once.
#pragma once

#include "st/stock_screen_state.h"
#include "ui/program.h"

// One master field each, asked in place on the stock screen; the caller redraws.
void ChangeStockNumber(Program& p, StockScreenState& s);
void ChangeDescription(Program& p, StockScreenState& s);
void ChangeCategoryCode(Program& p, StockScreenState& s);
void ChangeManufacturerCode(Program& p, StockScreenState& s);
void ChangeCostPrice(Program& p, StockScreenState& s);

// The figures of one store line at a time, until 0 or F10; the caller redraws.
void StoreFigureEditor(Program& p, StockScreenState& s);

// Writes the master record and all fifteen store records, as a new item
// (StockMode::NewItem) or over the existing one; ChangesPending is false afterwards.
// False when another terminal changed the existing item since it was shown: nothing was
// written, the screen said so and shows the item as it now is.
bool SaveStockItemShown(Program& p, StockScreenState& s);

// The item on the screen becomes `item`, as the files hold it.
void ShowItemOnFile(Program& p, StockScreenState& s, const ItemOnFile& item);
