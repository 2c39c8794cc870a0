// Changes to the item on the stock screen, and the save that writes it.
//
// Every change goes into memory only (CurrentMaster, ItemStoreLines), except that an
// existing item's stock number and category code also go into its index entry at once.
#pragma once

#include "ui/program.h"

// One master field each, asked in place on the stock screen; the caller redraws.
void ChangeStockNumber(Program& p);
void ChangeDescription(Program& p);
void ChangeCategoryCode(Program& p);
void ChangeManufacturerCode(Program& p);
void ChangeCostPrice(Program& p);

// The figures of one store line at a time, until 0 or F10; the caller redraws.
void StoreFigureEditor(Program& p);

// Writes the master record and all fifteen store records, as a new item
// (StockScreenMode 2) or over the existing one; ChangesPending is 0 afterwards.
void SaveStockItemShown(Program& p);
