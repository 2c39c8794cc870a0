// Opening the seven data files and loading the tables from them, as start-up does and
// as the movement close-out does again after it has closed every file.
#pragma once

#include "st/program.h"

// Opens the seven data files and derives the record counts. Missing files are created
// empty, except one of the three item files beside another that holds data; start-up
// creates none until the files have been checked (DataFile::Open again creates them).
void OpenDataFiles(Program& p, bool createMissing = true);
void CloseDataFiles(Program& p);
// Fills StockIndex and StoreTable from their files and counts the free slots.
void LoadTables(Program& p);
