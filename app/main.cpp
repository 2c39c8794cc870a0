// The inventory program: the real terminal and clock, and the data files of the
// current directory. Options (app/options.h) are for the export and the data directory.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/startup.h"
#include "core/platform_posix.h"
#include "core/terminal_curses.h"

int main(int argc, char** argv) {
  if (std::optional<int> done = HandleOptions(argc, argv)) return *done;
  std::string error;
  std::unique_ptr<CursesTerminal> terminal = CursesTerminal::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "inventory: %s\n", error.c_str());
    return 2;
  }
  PosixPlatform platform;
  int status = 1;
  try {
    status = RunInventory(*terminal, platform, ".");
  } catch (const std::exception& e) {
    // The terminal is gone or the failure message could not be shown: say it on the
    // shell's screen instead.
    terminal.reset();
    std::fprintf(stderr, "inventory: %s\n", e.what());
    return 1;
  }
  terminal.reset();
  return status;
}
