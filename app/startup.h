#pragma once

#include <string>

#include "core/platform.h"
#include "core/terminal.h"
#include "ui/program.h"

// The whole run: title screen, files, tables, main menu, until F10. A failure of a file
// or the printer shows its one-line message, waits for a key and gives status 1.
// With several copies on the data folder: the locks this copy joined with, whether it
// found itself alone (then it recovers from the journal), and --read-only.
struct SharedRun {
  FolderLocks* locks = nullptr;
  bool alone = true;
  bool readOnly = false;
};
int RunInventory(Terminal& terminal, Platform& platform, const std::string& dataDir, SharedRun shared = {});
int RunInventory(Program& p, SharedRun shared = {});

void TitleScreen(Program& p);
