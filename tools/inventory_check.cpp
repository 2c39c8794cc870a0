// inventory-check DIR: finishes what a crash left in DIR, as the program's start does,
// then checks the data files by their record layouts. Exit 0 when whole, 1 with one
// line per fault, 2 when the directory cannot be recovered or is in use.
#include <cstdio>
#include <ctime>

#include "core/platform.h"
#include "core/storage.h"
#include "core/transaction.h"
#include "tools/data_check.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: inventory-check DIR\n");
    return 2;
  }
  // The program's own lock: never recover under a running copy.
  WriterLock lock;
  std::string refusal;
  char since[32];
  std::time_t now = std::time(nullptr);
  std::strftime(since, sizeof since, "%m-%d-%Y %H:%M", std::localtime(&now));
  if (!lock.Take(PosixStorage(), argv[1], since, refusal)) {
    std::fprintf(stderr, "inventory-check: %s\n", refusal.c_str());
    return 2;
  }
  try {
    Journal journal(PosixStorage(), argv[1]);
    std::string completed = journal.Recover();
    if (!completed.empty()) std::printf("%s\n", completed.c_str());
  } catch (const FatalError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  std::vector<std::string> faults = CheckDataFiles(ReadDataFiles(argv[1]));
  for (const std::string& f : faults) std::printf("%s\n", f.c_str());
  return faults.empty() ? 0 : 1;
}
