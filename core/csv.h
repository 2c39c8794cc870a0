// CSV as spreadsheets write it (RFC 4180): fields separated by commas, a field in double
// quotes may hold commas, quotes (doubled) and line ends; rows end in CR LF or LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CsvRow {
  int number = 0;  // the row as a spreadsheet numbers it: the first is 1
  std::vector<std::string> fields;
};

// The rows of `text`, a UTF-8 byte order mark at its start dropped. False, with the row
// and what is wrong in `error`, when a quoted field does not end or a quote stands
// inside an unquoted field.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& error);
