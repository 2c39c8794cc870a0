// Lines of a screen row or a print-out, written as texts at their columns.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/printer.h"
#include "support/harness.h"

// The texts at their columns (from 1), spaces between; as long as its last text.
inline std::string AtColumns(const std::vector<std::pair<int, std::string>>& items) {
  std::string line;
  for (const auto& [column, text] : items) {
    if (line.size() < static_cast<size_t>(column - 1)) line.resize(column - 1, ' ');
    line.replace(column - 1, text.size(), text);
  }
  return line;
}

// The same filled with spaces to 80: a screen row.
inline std::string RowOf(const std::vector<std::pair<int, std::string>>& items) {
  std::string line = AtColumns(items);
  line.resize(80, ' ');
  return line;
}

// A printed line: the texts, then CR LF.
inline std::string PrintLine(const std::vector<std::pair<int, std::string>>& items) {
  return AtColumns(items) + "\r\n";
}

// What `print` printed as one job on a printer of its own, from an empty printer file.
inline std::string PrintedInJob(const std::function<void(Printer&)>& print) {
  TempDir dir;
  {
    Printer prn(dir.File("PRINTER.TXT"));
    PrintJob job(prn, "lines");
    print(prn);
  }
  auto b = ReadFileBytes(dir.File("PRINTER.TXT"));
  return std::string(b.begin(), b.end());
}

// n bytes 1 to 255 in turn from `first`, no zero among them: a text field holding any
// other byte.
inline std::string AnyBytes(size_t n, int first) {
  std::string s;
  for (size_t k = 0; k < n; ++k) s += static_cast<char>((first + static_cast<int>(k)) % 255 + 1);
  return s;
}
