// The start-up check on any contents of the seven data files: it loads, names what it
// finds and never writes a byte, whatever the files hold or however long they are.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/printer.h"
#include "core/records.h"
#include "fuzz_support.h"
#include "model/data_files.h"
#include "model/file_check.h"
#include "model/file_names.h"
#include "ui/program.h"

namespace {

// The record lengths of DataFileName::All, in its order.
constexpr size_t Lengths[] = {StockIndexEntry::Length,       StockMasterRecord::Length,
                              StoreStockRecord::Length,      StoreInfoRecord::Length,
                              MovementRecord::Length,        CategoryCodeRecord::Length,
                              ManufacturerCodeRecord::Length};

// One directory for the whole run, removed at its end. A plain array: it must outlive
// the exit handler that removes it.
const char* Dir() {
  static char dir[] = "/tmp/inventory-fuzz-XXXXXX";
  static bool made = [] {
    if (!::mkdtemp(dir)) std::abort();
    std::atexit([] { std::filesystem::remove_all(dir); });
    return true;
  }();
  (void)made;
  return dir;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Per file: one control byte (bit 0: the file is there; bit 1: then grown with zero
// bytes to the next two bytes times its record length, up to 3000 records), two bytes of
// length, that many bytes of contents.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = Dir();
  size_t at = 0;
  std::vector<std::string> before(7);
  std::vector<bool> present(7);
  for (int f = 0; f < 7; ++f) {
    std::string path = dir + "/" + std::string(DataFileName::All[static_cast<size_t>(f)]);
    ::unlink(path.c_str());
    uint8_t control = at < size ? data[at++] : 0;
    size_t length = 0;
    if (at + 1 < size) length = data[at] | data[at + 1] << 8, at += 2;
    length = std::min(length, size - at);
    present[f] = control & 1;
    if (!present[f]) {
      at += length;
      continue;
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::abort();
    std::fwrite(data + at, 1, length, out);
    std::fclose(out);
    at += length;
    if (control & 2 && at + 1 < size) {
      long records = (data[at] | data[at + 1] << 8) % 3000;
      at += 2;
      if (static_cast<long>(length) < records * static_cast<long>(Lengths[f]))
        if (::truncate(path.c_str(), records * static_cast<long>(Lengths[f])) != 0) std::abort();
    }
    before[f] = Contents(path);
  }

  ScriptedTerminal terminal;
  Console con(terminal);
  FixedPlatform platform;
  Printer printer(dir + "/PRINTER.TXT");
  Program p(con, printer, platform, dir);
  try {
    OpenDataFiles(p, false);
    LoadTables(p);
    std::vector<std::string> problems = FindFileProblems(p);
    for (const std::string& problem : problems) Expect(!problem.empty());
    CloseDataFiles(p);
  } catch (const FatalError&) {
    // A file the program cannot use at all ends it with its message: also a fair end.
  }
  for (int f = 0; f < 7; ++f) {
    std::string path = dir + "/" + std::string(DataFileName::All[static_cast<size_t>(f)]);
    struct stat st;
    bool there = ::lstat(path.c_str(), &st) == 0;
    Expect(there == present[f]);
    if (there) Expect(Contents(path) == before[f]);
  }
  return 0;
}
