#pragma once

#include <string>

#include "core/platform.h"
#include "core/terminal.h"
#include "ui/program.h"

// The whole run: title screen, files, tables, main menu, until F10. A failure of a file
// or the printer shows its one-line message, waits for a key and gives status 1.
int RunInventory(Terminal& terminal, Platform& platform, const std::string& dataDir);
int RunInventory(Program& p);

void TitleScreen(Program& p);
