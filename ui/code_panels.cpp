// The code panels: the category or manufacturer codes listed in rows 5 to 24,
// columns 61 to 80, beside a screen that asks for a code on its left part. One panel,
// told by a CodeTable which file, count, heading and code width.
#include "ui/code_panels.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "model/data_files.h"
#include "ui/palette.h"

// What differs between the two code tables.
const CodeTable CategoryCodes = {
    .data = CategoryCodeFile,
    .lineNumberPrompt = "ENTER <0> FOR NEW CODE CAT.",
    .codePrompt = "Enter  Letter Cat. Code",
    .panelHeading = "CAT.CODES",
};

const CodeTable ManufacturerCodes = {
    .data = ManufacturerCodeFile,
    .lineNumberPrompt = "ENTER <0> FOR MANUFACTURER CODE",
    .codePrompt = "Enter  Manufacturer Code",
    .panelHeading = "MAN. CODES",
};

namespace {

constexpr int PanelColumn = 61;
constexpr int PanelWidth = 20;
constexpr int HeadingRow = 5;
constexpr int FirstRow = 7;  // code k on row k + 6
constexpr int LastRow = 24;
constexpr int Rows = LastRow - FirstRow + 1;  // 18
constexpr size_t ShownDescription = 13;
constexpr size_t CodeDescriptionWidth = 25;
constexpr const char* Dots = "...................";  // a cell's width of them at most
static_assert(std::string_view(Dots).size() == PanelWidth - 1);
static_assert(CategoryCodeRecord::Length == CategoryCodeRecord::CodeWidth + CodeDescriptionWidth);
static_assert(ManufacturerCodeRecord::Length == ManufacturerCodeRecord::CodeWidth + CodeDescriptionWidth);

// A code record's two fields as the panel shows them, straight from the record's bytes:
// the code (codeWidth bytes) and the description after it (25), as the codecs of
// core/records.h lay them out. The panel is drawn at every question for a code, and
// decoding each record into strings made a pair of them per code.
struct CodeBytes {
  std::string_view code;
  std::string_view description;
};

CodeBytes CodeAt(const std::vector<uint8_t>& records, const DataFile& file, const CodeTable& t, int k) {
  const char* b =
      reinterpret_cast<const char*>(records.data()) + static_cast<size_t>(k - 1) * file.recordLength();
  return {{b, t.data.codeWidth}, {b + t.data.codeWidth, CodeDescriptionWidth}};
}

void ShowCodePanel(Program& p, const CodeTable& t) {
  Console& con = p.con;
  const DataFile& file = p.files.*t.data.file;
  const int count = p.*t.data.count;
  ClearCodePanel(con);
  con.At(HeadingRow, PanelColumn).Text(t.panelHeading).LineEnd();

  if (count <= Rows) {
    // The panel as users know it: the code, "- " and 13 characters of the description, one
    // code a row. Only the line end after a code on row 24 is left out: it would scroll
    // the whole screen up under the caller's question.
    const std::vector<uint8_t> records = ReadRecords(file, count);
    for (int k = 1; k <= count; ++k) {
      const CodeBytes r = CodeAt(records, file, t, k);
      con.At(k + 6, PanelColumn).Text(r.code).Text("- ").Text(r.description.substr(0, ShownDescription));
      if (k + 6 < LastRow) con.LineEnd();
    }
    if (count == Rows) con.Locate(LastRow, 1);  // where the 18th code's line end would leave it
    return;
  }

  // More codes than rows: the same rows hold them in columns, filled top to bottom and
  // then left to right, so every code is in sight while the caller asks (no paging:
  // the callers read a code right after the panel and have no key to turn a page).
  // Two columns of 10 cells (19 to 36 codes: the code, "-" and 6 or 5 characters of the
  // description, then a blank cell), three of 6, and so on while a column still holds
  // the whole code and a blank cell. Past that, the last cell says that more follow.
  const int maxColumns = PanelWidth / static_cast<int>(t.data.codeWidth + 1);
  const int columns = std::min((count + Rows - 1) / Rows, maxColumns);
  const int columnWidth = PanelWidth / columns;
  const int slots = columns * Rows;
  const int shown = count <= slots ? count : slots - 1;
  auto at = [&](int i) -> Console& {
    return con.At(FirstRow + i % Rows, PanelColumn + i / Rows * columnWidth);
  };
  const std::vector<uint8_t> records = ReadRecords(file, shown);
  const auto cell = static_cast<size_t>(columnWidth - 1);
  for (int i = 0; i < shown; ++i) {
    // The code, "-" and the description, cut to the cell.
    const CodeBytes r = CodeAt(records, file, t, i + 1);
    char text[PanelWidth];
    const size_t codePart = std::min(r.code.size(), cell);
    std::memcpy(text, r.code.data(), codePart);
    size_t n = codePart;
    if (n < cell) text[n++] = '-';
    const size_t descriptionPart = std::min(r.description.size(), cell - n);
    std::memcpy(text + n, r.description.data(), descriptionPart);
    at(i).Text(std::string_view(text, n + descriptionPart));
  }
  if (shown < count) at(shown).Text(std::string_view(Dots, cell));
  con.Locate(LastRow, 1);
}

}  // namespace

void ShowCategoryPanel(Program& p) { ShowCodePanel(p, CategoryCodes); }
void ShowManufacturerPanel(Program& p) { ShowCodePanel(p, ManufacturerCodes); }

void ClearCodePanel(Console& con) {
  con.Background(8);
  for (int row = HeadingRow; row <= LastRow; ++row) con.At(row, PanelColumn).Spaces(PanelWidth);
  Paint(con, Palette::FormText);
}
