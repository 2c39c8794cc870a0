// inventory-check DIR: finishes what a crash left in DIR, as the program's start does,
// then checks the data files by their record layouts. Exit 0 when whole, 1 with one
// line per fault, 2 when the directory cannot be recovered.
#include <cstdio>

#include "core/platform.h"
#include "core/storage.h"
#include "core/transaction.h"
#include "tools/data_check.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: inventory-check DIR\n");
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
