// The inventory program: the real terminal and clock, and the data files of the
// current directory. Options (app/options.h) are for the export and the data directory.
// The build defines INVENTORY_VERSION and INVENTORY_HELPER_DIR (cmake/install.cmake).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/startup.h"
#include "core/folder_lock.h"
#include "core/platform_posix.h"
#include "core/storage.h"
#include "core/terminal_curses.h"

namespace {

std::string Now(Platform& platform) {
  long s = static_cast<long>(platform.SecondsSinceMidnight());
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02ld:%02ld", s / 3600 % 24, s / 60 % 60);
  return platform.Today() + " " + clock;
}

// The data folder by its path: a message that names it says where, not ".".
std::string WorkingDirectory() {
  std::vector<char> path(4096);
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    path.resize(path.size() * 2);
  }
  return path.data();
}

}  // namespace

int main(int argc, char** argv) {
  bool readOnly = false;
  if (std::optional<int> done = HandleOptions(argc, argv, INVENTORY_VERSION, readOnly)) return *done;
  // BACK, started by Data Backup, is installed below libexec, not in a PATH directory.
  AppendHelperDirToPath(INVENTORY_HELPER_DIR);
  PosixPlatform platform;
  // Any number of copies share the data folder, writers taking turns per operation. A
  // copy that cannot join (an older copy or the import holds the folder) says so on the
  // shell's screen, where the line stays.
  const std::string dataDir = WorkingDirectory();
  FolderLocks locks;
  bool alone = false;
  std::string refusal;
  if (!locks.Join(PosixStorage(), dataDir, Now(platform), alone, refusal)) {
    std::fprintf(stderr, "inventory: %s\n", refusal.c_str());
    return 3;
  }
  std::string error;
  std::unique_ptr<CursesTerminal> terminal = CursesTerminal::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "inventory: %s\n", error.c_str());
    return 2;
  }
  int status = 1;
  try {
    status = RunInventory(*terminal, platform, dataDir, SharedRun{&locks, alone, readOnly});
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
