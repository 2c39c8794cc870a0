// inventory-sample: writes a sample data set into a directory, to try the program on.
//
//   inventory-sample [--small] [--items N] [--stores N] [--categories N]
//                    [--manufacturers N] [--logged N] [--closed N] [--deleted N]
//                    [--mixed-prices] [--seed N] DIR
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "core/platform.h"
#include "tools/sample_data.h"

namespace {

// Returns the exit status for a bad command line, so that main can print and leave in one
// statement; failures in making the directory or the data give 1 instead.
int Usage() {
  std::fputs(
      "usage: inventory-sample [options] DIR\n"
      "Writes a sample data set into DIR (created when missing; it must hold no data files).\n"
      "Without options: the largest data set, 2184 items in 30 stores, every store line\n"
      "priced, 100 category and 200 manufacturer codes, 1000 movements in the log and\n"
      "3000 already in the stores' movement invoice files.\n"
      "  --small            a small shop: 60 items, 6 stores, some lines unpriced, 3 deleted\n"
      "  --items N          stock items (1 to 2184)\n"
      "  --stores N         store locations (2 to 30)\n"
      "  --categories N     category codes (A to Z first, then AA, AB, ...)\n"
      "  --manufacturers N  manufacturer codes\n"
      "  --logged N         movements waiting in MOVEMENT.DT2 for the close-out\n"
      "  --closed N         movements already in the stores' movement invoice files\n"
      "  --deleted N        deleted items, free for new stock numbers after a re-sort\n"
      "  --mixed-prices     a store carries about two items in three\n"
      "  --seed N           another data set of the same shape\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  SampleShape shape = LargestSample();
  std::string dir;
  int seed = static_cast<int>(shape.seed);
  // The targets point into shape itself, so they stay valid when a preset is assigned over it. The
  // seed goes through an int of its own, because the table holds int pointers, and is put back
  // after the loop.
  const struct {
    const char* name;
    int* target;
  } numbers[] = {{"--items", &shape.items},
                 {"--stores", &shape.stores},
                 {"--categories", &shape.categories},
                 {"--manufacturers", &shape.manufacturers},
                 {"--logged", &shape.loggedMovements},
                 {"--closed", &shape.closedMovements},
                 {"--deleted", &shape.deleted},
                 {"--seed", &seed}};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // The preset replaces the whole shape, so order matters: --small --items 90 gives 90 items,
    // --items 90 --small gives 60. A seed given earlier survives, being held apart.
    if (a == "--small") {
      // A preset first, then the numbers that change it.
      shape = SmallSample();
      continue;
    }
    if (a == "--mixed-prices") {
      shape.everyLinePriced = false;
      continue;
    }
    bool known = false;
    for (const auto& option : numbers) {
      if (a != option.name) continue;
      char* end = nullptr;
      // A missing number leaves end null and v at -1, and either one leads to the usage text.
      // Stepping i here does not disturb the remaining comparisons, as a is a copy of the option's
      // name.
      long v = i + 1 < argc ? std::strtol(argv[++i], &end, 10) : -1;
      // end is tested before it is read. A value such as 12x stops at the x and is refused. The
      // range only keeps the cast to int exact; the limits of each figure are tested in
      // WriteSample.
      if (end == nullptr || *end != '\0' || v < 0 || v > 100000) return Usage();
      *option.target = static_cast<int>(v);
      known = true;
    }
    if (known) continue;
    // Reached by whatever is no known option: an unknown dash word or a second directory is
    // refused.
    if (a.empty() || a[0] == '-' || !dir.empty()) return Usage();
    dir = a;
  }
  shape.seed = static_cast<unsigned>(seed);
  if (dir.empty()) return Usage();
  // A directory that exists already is accepted here; WriteSample refuses it if it holds data
  // files.
  if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "inventory-sample: cannot make %s: %s\n", dir.c_str(), std::strerror(errno));
    return 1;
  }
  try {
    WriteSample(dir, shape);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "inventory-sample: %s\n", e.what());
    return 1;
  }
  std::printf(
      "%s: %d items (%d deleted), %d stores, %d category and %d manufacturer codes, %d movements logged, %d "
      "closed out\n",
      dir.c_str(), shape.items, shape.deleted, shape.stores, shape.categories, shape.manufacturers,
      shape.loggedMovements, shape.closedMovements);
  return 0;
}
