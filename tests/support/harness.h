// What screen tests stand on: a scripted keyboard, a fake clock, a temporary data
// directory, a fixture builder that writes data files, and the program wired to them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/platform.h"
#include "core/printer.h"
#include "core/records.h"
#include "core/terminal.h"
#include "testing/fixed_platform.h"
#include "testing/scripted_terminal.h"
#include "ui/program.h"

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Hex(const std::string& hex);  // "00 00 48 41"

template <class R>
std::vector<uint8_t> Encoded(const R& r) {
  std::vector<uint8_t> b(R::Length);
  r.encode(b.data());
  return b;
}

// Writes data files from a few lines of test code.
class Fixture {
 public:
  explicit Fixture(std::string dir) : dir_(std::move(dir)) {}

  Fixture& Store(int line, const std::string& abbreviation, const std::string& name,
                 const std::string& currentMonth = "");
  Fixture& Category(int line, const std::string& code, const std::string& description);
  Fixture& Manufacturer(int line, const std::string& code, const std::string& description);
  // A stock item as master record m with its index entry as record `indexRecord`
  // (default m) and fifteen store records with zero figures.
  Fixture& Item(int m, const std::string& stockNumber, const std::string& description = "",
                const std::string& category = "", const std::string& manufacturer = "", double cost = 0,
                int indexRecord = 0);
  struct Figures {
    float price = 0;
    int16_t begin = 0, in = 0, out = 0, total = 0, counted = 0, sold = 0, ytd = 0;
  };
  Fixture& Line(int m, int storeLine, Figures f);
  // The figures put into a store line, its other fields as `s` holds them.
  static StoreStockRecord WithFigures(StoreStockRecord s, const Figures& f);
  Fixture& IndexEntry(int record, const std::string& stockNumber, int16_t masterRecord,
                      const std::string& category = "  ");
  Fixture& Movement(int record, const MovementRecord& r);

  template <class R>
  void Put(const std::string& name, long n, const R& r) {
    DataFile f(dir_, name, R::Length);
    f.Open();
    f.Write(n, r);
  }
  template <class R>
  R Get(const std::string& name, long n) const {
    DataFile f(dir_, name, R::Length);
    f.Open();
    return f.Read<R>(n);
  }

 private:
  std::string dir_;
};

// The program on the virtual screen with the data of `dir`.
class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest();

  // Opens the files and loads the tables as start-up does, without the title wait.
  void Start();
  // Types `keys` and runs from `first` until the script runs out or the program exits;
  // true when it exited through F10.
  bool Run(ScreenId first, const std::string& keys);
  // Types `keys` and calls `f` until the script runs out.
  template <class F>
  void Call(const std::string& keys, F&& f) {
    terminal.Type(keys);
    try {
      f();
    } catch (const ScriptExhausted&) {
    }
  }

  std::string Row(int row) const { return con.RowText(row); }
  std::string Text(int row, int column, int length) const { return Row(row).substr(column - 1, length); }
  uint8_t Attr(int row, int column) const { return con.AttrAt(row, column); }
  std::vector<uint8_t> Bytes(const std::string& name) const { return ReadFileBytes(dir.File(name)); }
  std::string Screen() const;  // all 25 rows, for failure messages

  TempDir dir;
  Fixture fixture{dir.path()};
  ScriptedTerminal terminal;
  FixedPlatform platform;
  Console con{terminal};
  Printer printer{dir.File("PRINTER.TXT")};
  std::unique_ptr<Program> program;
  Program& p() { return *program; }
};
