// The stock index as the screens of several areas use it: the lookup of the stock number
// the user typed, and the re-sort with its notice.
#pragma once

#include "ui/program.h"

// Looks up StockKey; sets StockNotFound, and on success IndexPosition and
// CurrentMasterRecord. True when found.
bool LookUpStockKey(Program& p);
// Whether CurrentMasterRecord names a record of ST-2.DT1.
bool CurrentMasterOnFile(const Program& p);
// "SORT ROUTINE IN-PROGRESS" on a cleared screen while the index is re-sorted.
void ResortStockIndexShown(Program& p);
// The notice alone, for an operation that re-sorts as part of its own work.
void ShowResortNotice(Console& con);
