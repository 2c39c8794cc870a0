// Lines of a screen row or a print-out, written as texts at their columns.
#pragma once

#include <string>
#include <utility>
#include <vector>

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
