#pragma once

#include <string>

#include "core/platform.h"
#include "core/terminal.h"
#include "st/program.h"

// The whole run: title screen, files, tables, main menu, until F10. A failure of a file
// or the printer shows its one-line message, waits for a key and gives status 1.
int RunInventory(Terminal& terminal, Platform& platform, const std::string& dataDir);
int RunInventory(Program& p);

void TitleScreen(Program& p);
// Opens the seven data files (creating missing ones) and derives the record counts.
void OpenDataFiles(Program& p);
void CloseDataFiles(Program& p);
// Fills StockIndex and StoreTable from their files and counts the free slots.
void LoadTables(Program& p);
