/*
 * Splits CSV text into rows of fields in one pass over the characters, with a flag for being
 * inside quotes. Characters gather in one field, a comma or line end moves it into the row, and a
 * line end moves the row into the result. On failure the rows finished before the fault stay in
 * the result.
 */
#include "core/csv.h"

bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& error) {
  rows.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  CsvRow row{1, {}};
  std::string field;
  bool quoted = false, wasQuoted = false, any = false;
  int line = 1;  // where a quoted field that never ends began
  auto endField = [&] {
    row.fields.push_back(std::move(field));
    field.clear();
    wasQuoted = false;
  };
  auto endRow = [&] {
    endField();
    rows.push_back(std::move(row));
    // Numbers follow finished rows, not text lines: a row holding a quoted line end still counts
    // once.
    row = CsvRow{static_cast<int>(rows.size()) + 1, {}};
    any = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    if (c == '"') {
      if (!field.empty() || wasQuoted) {
        error = "row " + std::to_string(row.number) + ": a quote inside a field that does not start with one";
        return false;
      }
      quoted = wasQuoted = any = true;
      line = row.number;
    } else if (c == ',') {
      endField();
      // After "a," at the end of the text a second, empty field is still due.
      any = true;
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r') ++i;
      endRow();
    } else {
      if (wasQuoted) {
        error = "row " + std::to_string(row.number) + ": text after the closing quote of a field";
        return false;
      }
      field += c;
      any = true;
    }
  }
  if (quoted) {
    error = "row " + std::to_string(line) + ": a quoted field does not end";
    return false;
  }
  // The last row needs no line end.
  if (any || !field.empty()) endRow();
  return true;
}
