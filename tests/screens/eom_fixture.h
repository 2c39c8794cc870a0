// What the end-of-month screen tests share: stores with a name and a month, the menu run
// until the script runs out, and the printer stream.
#pragma once

#include <string>

#include "eom/eom_menu.h"
#include "support/harness.h"

class EomTest : public ScreenTest {
 protected:
  // Stores 1 to n named "Store k", in month "JAN".
  void Stores(int n) {
    for (int k = 1; k <= n; ++k)
      fixture.Store(k, std::string(1, char('A' + (k - 1) / 26)) + char('A' + (k - 1) % 26),
                    "Store " + std::to_string(k), "JAN");
  }
  // The end-of-month menu as main menu F4 runs it; true when it was left with F10.
  bool Menu(const std::string& keys) {
    bool returned = false;
    Call(keys, [&] {
      EomMenu(p(), eom);
      returned = true;
    });
    return returned;
  }
  // The end-of-month state of the run, as the session keeps it.
  EomState eom;
  std::string Printed() const {
    auto b = ReadFileBytes(dir.File("PRINTER.TXT"));
    return std::string(b.begin(), b.end());
  }
  StoreStockRecord StoreLine(int m, int line) {
    return fixture.Get<StoreStockRecord>("STORE-3.DT1", (m - 1) * 15 + line);
  }
};

// A printed line built from (column, text) pieces, each piece starting at its column.
inline std::string At(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string line;
  for (const auto& [column, text] : pieces) {
    if (line.size() < static_cast<size_t>(column - 1)) line.resize(column - 1, ' ');
    line += text;
  }
  return line;
}
inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}
