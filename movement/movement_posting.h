// Posting a movement to the two stores and the movement log, and closing out the log
// into the per-store movement invoice files.
#pragma once

#include <string>

#include "core/records.h"
#include "ui/program.h"

// F9 of the movement form: raises the FROM store's units out and the TO store's units
// in, and appends the movement to MOVEMENT.DT2. A sum beyond 16 bits posts nothing.
void PostMovement(Program& p);

// The first store line 1 to StoreCount whose abbreviation equals `location` byte for
// byte; 0 when none does.
int FindStoreLine(const Program& p, const std::string& location);

// Warns when the store record just read has a retail price of exactly 0.
void CheckRetailPrice(Program& p, int storeLine, const StoreStockRecord& record);

// Copies every logged movement to the invoice files of its TO and its FROM store,
// deletes the log and reopens the data files. With an empty log it only says so.
void CloseOutMovements(Program& p);
