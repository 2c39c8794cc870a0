#include "st/stock_screen.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "core/numfmt.h"
#include "st/stock_changes.h"
#include "ui/damaged_files.h"
#include "ui/function_keys.h"
#include "ui/key_table.h"
#include "ui/keys.h"
#include "ui/palette.h"

namespace {

constexpr int FirstLineRow = 8;
// The row store line k is shown on.
int LineRow(int k) { return FirstLineRow + k - 1; }

int ShownStoreLines(const Program& p) { return std::min<int>(p.StoreCount, ItemStoreLineCount); }

// A sum of 16-bit figures kept as a 16-bit figure: the nearest value the field holds.
int16_t Saturated(long value) {
  return static_cast<int16_t>(
      std::clamp<long>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// F8 and F10 leave only an existing item; a new one is left by saving it.
std::optional<ScreenId> Leave(Program& p, StockScreenState& s, ScreenId next) {
  if (s.StockScreenMode != StockMode::Inquiry) return std::nullopt;
  // Refused because another terminal changed the item: it stays on the screen as it now is.
  if (s.ChangesPending && ConfirmUnsavedChanges(p) && !SaveStockItemShown(p, s)) return std::nullopt;
  return next;
}

// A key that changes the item: refused in a read-only run, and counted as a change
// even when the answer leaves the field as it was.
template <void (*What)(Program&, StockScreenState&)>
std::optional<ScreenId> Change(Program& p, StockScreenState& s) {
  if (RefuseWrite(p)) return std::nullopt;
  s.ChangesPending = true;
  What(p, s);
  return std::nullopt;
}

std::optional<ScreenId> SecondPage(Program& p, StockScreenState&) {
  Console& con = p.con;
  Paint(con, Palette::Screen);
  con.Cls();
  con.At(10, 5);
  con.PromptInput("SECOND PAGE NOT AVAILABLE,   <ENTER> TO CONTINUE");
  return std::nullopt;
}

std::optional<ScreenId> Save(Program& p, StockScreenState& s) {
  if (RefuseWrite(p)) return std::nullopt;
  SaveStockItemShown(p, s);
  if (s.StockScreenMode == StockMode::NewItem) return ScreenId::MoreNewStockNumbers;
  return std::nullopt;
}

// The keys of the stock screen: the labels beside the fields it changes, and what each
// does; nothing is the screen staying, redrawn.
using StockScreenKey = KeyRow<std::optional<ScreenId> (*)(Program&, StockScreenState&)>;
const std::array<StockScreenKey, 10> ScreenKeys = {{
    {.key = Key::Space, .action = SecondPage},
    {.key = Key::F1, .label = {1, 1, "F1 "}, .action = Change<ChangeStockNumber>},
    {.key = Key::F2, .label = {1, 28, "F2 "}, .action = Change<ChangeDescription>},
    {.key = Key::F3, .label = {3, 1, "F3 "}, .action = Change<ChangeCategoryCode>},
    {.key = Key::F4, .label = {3, 20, "F4 "}, .action = Change<ChangeManufacturerCode>},
    {.key = Key::F5, .label = {3, 42, "F5 "}, .action = Change<ChangeCostPrice>},
    {.key = Key::F7, .label = {5, 18, " F7 "}, .action = Change<StoreFigureEditor>},
    {.key = Key::F8,
     .action = [](Program& p, StockScreenState& s) { return Leave(p, s, ScreenId::StockInquiry); }},
    {.key = Key::F9, .action = Save},
    {.key = Key::F10,
     .action = [](Program& p, StockScreenState& s) { return Leave(p, s, ScreenId::MainMenu); }},
}};

}  // namespace

void PrintTexts(Console& con, std::initializer_list<ScreenText> texts) {
  for (const ScreenText& t : texts) con.At(t.row, t.column).Text(t.text).LineEnd();
}

bool AskStockNumber(Program& p, StockScreenState& s) {
  Console& con = p.con;
  con.Cls();
  s.ItemStoreLines.fill(StoreStockRecord{});
  con.At(5, 30).Text("Enter Stock #").LineEnd();
  con.Locate(7, 35);
  p.StockKey = UpperCase(con.PromptInput("", InputOptions{.escape = true}));
  return !con.Escaped();
}

void DrawStockFrame(Program& p) {
  Console& con = p.con;
  con.Background(Colour::DarkGrey);
  con.Cls();
  con.Color(Colour::White, Colour::LightBlue);
  for (int row = 1; row <= 3; ++row) con.At(row, 1).Spaces(80).LineEnd();
  con.Color(Colour::DarkGrey, Colour::Yellow);
  for (int row = FirstLineRow; row < FirstLineRow + ItemStoreLineCount; ++row) con.At(row, 1).Spaces(60);

  Paint(con, Palette::Screen);
  PrintTexts(con, {{1, 4, "Stock #"}, {1, 32, "Description"}});
  Paint(con, Palette::Figure);
  PrintTexts(con, {{3, 4, "Cat. Code"}, {3, 23, "Manuf. Code"}, {3, 45, "Cost Price"}});
  con.Color(Colour::Red, Colour::DarkGrey);
  con.At(4, 1).Text(std::string(80, '\xCD')).LineEnd();

  Paint(con, Palette::Figure);
  PrintTexts(con, {
                      {5, 10, "Sold             "},
                      {5, 27, "     BEG   IN   OUT TOT. STR.     "},
                      {5, 1, "Retail   "},
                      {6, 1, "Price    YTD    Location  "},
                      {6, 27, "     INV   (+)  (-) INV  TOT. Sold"},
                  });
  con.At(7, 1).Text(std::string(60, '-')).LineEnd();
  for (int k = 1; k <= ShownStoreLines(p); ++k) {
    con.At(k + 7, 16).Text(p.StoreTable[k].name.substr(0, 11)).LineEnd();
    con.At(k + 7, 28).Number(static_cast<long>(k)).LineEnd();
  }

  con.Color(Colour::Cyan, Colour::Brown);
  for (int d = 1; d <= ItemStoreLineCount; ++d)
    for (int column : {15, 27, 9}) con.At(d + 7, column).Text("|").LineEnd();
}

void DrawStockKeyLabels(Console& con) {
  Paint(con, Palette::KeyLabel);
  for (const StockScreenKey& k : ScreenKeys) ShowCaption(con, k.label);
  Paint(con, Palette::FormText);
}

namespace {

// Declared here, defined with the store lines below.
bool DrawStoreLines(Console& con, StockScreenState& state);

void ShowMasterFields(Program& p) {
  Console& con = p.con;
  const StockMasterRecord& m = p.CurrentMaster;
  Paint(con, Palette::FormText);
  con.At(1, 12).Spaces(15);
  con.At(1, 12).Text(" ").Text(m.stockNumber).LineEnd();
  con.At(1, 44).Spaces(32);
  con.At(1, 45).Text(m.description).LineEnd();
  con.At(3, 14).Spaces(3);
  con.At(3, 14).Text(m.categoryCode).LineEnd();
  con.At(3, 35).Spaces(3);
  con.At(3, 35).Text(m.manufacturerCode).LineEnd();
  con.At(3, 55).Spaces(9);
  con.Locate(3, 56);
  if (m.costPrice == 0) {
    con.Text("XXXXXXXX").LineEnd();
  } else {
    con.Using(tmpl::Dollars, m.costPrice).LineEnd();
  }
}

}  // namespace

void ShowStockValues(Program& p, StockScreenState& s) {
  ShowMasterFields(p);
  ShowStoreLines(p, s);
}

namespace {

// The three parts of a store line, each printed from its column to a line end.
constexpr int FigureColumns[] = {1, 10, 31};

void PrintFigures(PrintTarget& t, int part, const StoreStockRecord& s) {
  switch (part) {
    case 0: t.Using(tmpl::Dollars, s.retailPrice); break;
    case 1: t.Using(tmpl::Whole4, s.soldYearToDate); break;
    default:
      t.Tab(31).Number(long{s.beginInventory});
      t.Tab(37).Number(long{s.quantityIn});
      t.Tab(42).Number(long{s.quantityOut});
      t.Tab(46).Number(long{s.totalInventory});
      t.Tab(51).Number(long{s.countedQuantity});
      t.Tab(57).Number(long{s.soldThisMonth});
      break;
  }
}

// The parts laid out straight into characters by the rules of their print items: a
// number item is its characters and one space, an at-column step that finds the print
// position before its column fills up to it with blanks. Each part is then one run of
// cells where each item would be a call of its own. False where a part would leave its
// row (a figure too wide for its place, or a text reaching column 80): that line is
// printed item by item.
struct FigureChars {
  char chars[3][NumberRoom + ScreenCols];
  size_t length[3];
};

bool ComposeFigures(const StoreStockRecord& s, FigureChars& out) {
  // A text item fits when it ends before column 80.
  auto fits = [](int column, size_t n) { return n < static_cast<size_t>(81 - column); };
  out.length[0] = FormatWithTemplateInto(out.chars[0], tmpl::Dollars, s.retailPrice);
  out.length[1] = FormatWithTemplateInto(out.chars[1], tmpl::Whole4, s.soldYearToDate);
  if (!fits(FigureColumns[0], out.length[0]) || !fits(FigureColumns[1], out.length[1])) return false;
  const struct {
    int column;
    int16_t value;
  } items[] = {{31, s.beginInventory}, {37, s.quantityIn},      {42, s.quantityOut},
               {46, s.totalInventory}, {51, s.countedQuantity}, {57, s.soldThisMonth}};
  char* const first = out.chars[2];
  char* at = first;
  int column = FigureColumns[2];
  for (const auto& item : items) {
    if (column > item.column) return false;
    std::memset(at, ' ', static_cast<size_t>(item.column - column));
    at += item.column - column;
    column = item.column;
    // Formatted in place: copied from a buffer of its own, each number's bytes would be
    // read back before their stores are done.
    const size_t n = NumberItemInto(at, long{item.value});
    if (!fits(column, n)) return false;
    at += n;
    column += static_cast<int>(n);
  }
  out.length[2] = static_cast<size_t>(at - first);
  return true;
}

}  // namespace

bool ShowStoreFigures(Console& con, int row, const StoreStockRecord& s, FigureDrawing how) {
  if (FigureChars runs; how == FigureDrawing::Runs && ComposeFigures(s, runs)) {
    for (int part = 0; part < 3; ++part)
      con.At(row, FigureColumns[part]).Text(std::string_view(runs.chars[part], runs.length[part])).LineEnd();
    return true;
  }
  for (int part = 0; part < 3; ++part) {
    con.Locate(row, FigureColumns[part]);
    PrintFigures(con, part, s);
    con.LineEnd();
  }
  return false;
}

namespace {

// The shown lines' totals, from their figures.
void RecomputeTotals(StockScreenState& state) {
  for (int k = 1; k <= ItemStoreLineCount; ++k) {
    StoreStockRecord& s = state.ItemStoreLines[k];
    if (!(s.retailPrice > 0)) continue;
    long total = long{s.beginInventory} + (long{s.quantityIn} - long{s.quantityOut});
    s.totalInventory = Saturated(total);
  }
}

// Whether the screen kept in `v` was drawn from these values: what the master fields,
// the store lines and the side panel show. Figures compare by their bits, so a value
// that differs in any way is drawn again.
bool SameBits(auto a, auto b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameMaster(const StockValuesShown& v, const StockMasterRecord& m, const StockScreenState& s) {
  const StockMasterRecord& was = v.master;
  return v.mode == s.StockScreenMode && SameBits(was.costPrice, m.costPrice) &&
         was.stockNumber == m.stockNumber && was.description == m.description &&
         was.categoryCode == m.categoryCode && was.manufacturerCode == m.manufacturerCode;
}

bool SameLine(const StoreStockRecord& a, const StoreStockRecord& b) {
  return SameBits(a.retailPrice, b.retailPrice) && a.soldYearToDate == b.soldYearToDate &&
         a.beginInventory == b.beginInventory && a.quantityIn == b.quantityIn &&
         a.quantityOut == b.quantityOut && a.totalInventory == b.totalInventory &&
         a.countedQuantity == b.countedQuantity && a.soldThisMonth == b.soldThisMonth;
}

bool SameValues(const StockValuesShown& v, const StockMasterRecord& m, const StockScreenState& s) {
  if (!SameMaster(v, m, s)) return false;
  for (int k = 1; k <= ItemStoreLineCount; ++k)
    if (!SameLine(v.lines[k], s.ItemStoreLines[k])) return false;
  return true;
}

bool Priced(const StoreStockRecord& s) { return s.retailPrice > 0; }

// The figures of the lines shown are 16-bit, their sum need not be: shown as it is,
// never wrapped.
long YearToDateSum(const ItemStoreRecords& lines) {
  long sum = 0;
  for (int k = 1; k <= ItemStoreLineCount; ++k)
    if (Priced(lines[k])) sum += lines[k].soldYearToDate;
  return sum;
}

constexpr int YearToDateRow = 23;

void ShowYearToDate(Console& con, long sum) {
  con.At(YearToDateRow, 2).Text("SOLD YTD ").Number(sum).LineEnd();
}

// The store lines priced above 0, in the colour they are shown in; true when each one's
// figures stayed on its own row.
bool DrawStoreLines(Console& con, StockScreenState& state) {
  con.Color(Colour::White, Colour::Yellow);
  RecomputeTotals(state);
  bool onTheirRows = true;
  for (int k = 1; k <= ItemStoreLineCount; ++k) {
    const StoreStockRecord& s = state.ItemStoreLines[k];
    if (Priced(s) && !ShowStoreFigures(con, LineRow(k), s)) onTheirRows = false;
  }
  ShowYearToDate(con, YearToDateSum(state.ItemStoreLines));
  Paint(con, Palette::FormText);
  return onTheirRows;
}

}  // namespace

void ShowStoreLines(Program& p, StockScreenState& state) { DrawStoreLines(p.con, state); }

void DrawStockSidePanel(Program& p, const StockScreenState& s) {
  Console& con = p.con;
  Paint(con, Palette::KeyLabel);
  if (s.StockScreenMode != StockMode::NewItem) {
    PrintTexts(con, {{16, 62, "F8 Enter Next"}, {17, 66, "Stock #"}, {22, 62, "F10 MENU"}});
    con.At(23, 62).Text("Changes Not Stored");
  }
  PrintTexts(con, {{19, 62, "F9 Make Changes"}, {20, 62, "Permanent "}});
  Paint(con, Palette::Heading);
  con.At(24, 20).Text("<Space Bar> For Next Page");
  Paint(con, Palette::FormText);
}

namespace {

// Where only store lines changed since the kept screen was drawn, and each line's figures
// stayed on its own row there and do now: each changed line's row is put back as the
// frame left it and drawn again, the year-to-date sum when it moved, then the side panel,
// which a line's figures may reach; that leaves the cells a whole drawing leaves. False,
// with the screen half drawn, where the whole screen must be drawn.
bool DrawChangedLines(Program& p, StockScreenState& s) {
  Console& con = p.con;
  StockValuesShown& v = s.Values;
  if (!v.linesOnTheirRows || !SameMaster(v, p.CurrentMaster, s)) return false;
  std::array<bool, ItemStoreLineCount + 1> changed{};
  for (int k = 1; k <= ItemStoreLineCount; ++k) {
    changed[k] = !SameLine(v.lines[k], s.ItemStoreLines[k]);
    if (changed[k]) v.cells[LineRow(k) - 1] = s.Frame.cells[LineRow(k) - 1];
  }
  const long sum = YearToDateSum(s.ItemStoreLines);
  const bool sumMoved = sum != YearToDateSum(v.lines);
  if (sumMoved) v.cells[YearToDateRow - 1] = s.Frame.cells[YearToDateRow - 1];
  con.Restore(v.cells, v.row, v.column);
  con.Color(Colour::White, Colour::Yellow);
  for (int k = 1; k <= ItemStoreLineCount; ++k) {
    const StoreStockRecord& line = s.ItemStoreLines[k];
    if (changed[k] && Priced(line) && !ShowStoreFigures(con, LineRow(k), line)) return false;
  }
  if (sumMoved) ShowYearToDate(con, sum);
  Paint(con, Palette::FormText);
  DrawStockSidePanel(p, s);
  for (int k = 1; k <= ItemStoreLineCount; ++k)
    if (changed[k]) {
      v.cells[LineRow(k) - 1] = con.Cells()[LineRow(k) - 1];
      v.lines[k] = s.ItemStoreLines[k];
    }
  if (sumMoved) v.cells[YearToDateRow - 1] = con.Cells()[YearToDateRow - 1];
  return true;
}

}  // namespace

void DrawStockScreen(Program& p, StockScreenState& s) {
  Console& con = p.con;
  StockFrame& f = s.Frame;
  auto shownName = [&p](int k) { return std::string_view(p.StoreTable[k].name).substr(0, 11); };
  bool current = f.drawn && f.attribute == con.Attribute() && f.lines == ShownStoreLines(p);
  for (int k = 1; current && k <= f.lines; ++k) current = shownName(k) == f.names[k - 1];
  StockValuesShown& v = s.Values;
  if (current) {
    // A value changed since the screen was last drawn shows as it now is: the totals are
    // part of what was drawn.
    RecomputeTotals(s);
    if (v.drawn && SameValues(v, p.CurrentMaster, s)) {
      con.Restore(v.cells, v.row, v.column);
      Paint(con, Palette::FormText);
      return;
    }
    if (v.drawn && DrawChangedLines(p, s)) return;
    // Where the cursor stands does not matter: the values are put at their places.
    con.Restore(f.cells, 1, 1);
    Paint(con, Palette::FormText);
  } else {
    f.attribute = con.Attribute();
    f.lines = ShownStoreLines(p);
    for (int k = 1; k <= f.lines; ++k) f.names[k - 1] = shownName(k);
    DrawStockFrame(p);
    DrawStockKeyLabels(con);
    f.cells = con.Cells();
    f.drawn = true;
  }
  const long scrolls = con.Scrolls();
  ShowMasterFields(p);
  const bool linesOnTheirRows = DrawStoreLines(con, s);
  DrawStockSidePanel(p, s);
  // Kept only where putting the cells back leaves the cursor, and the count of scrolls, as
  // drawing did.
  v.drawn = con.Column() <= ScreenCols && con.Scrolls() == scrolls;
  if (v.drawn) {
    v.mode = s.StockScreenMode;
    v.master = p.CurrentMaster;
    v.lines = s.ItemStoreLines;
    v.linesOnTheirRows = linesOnTheirRows;
    v.cells = con.Cells();
    v.row = con.CursorRow();
    v.column = con.CursorColumn();
  }
}

ScreenId StockScreenKeys(Program& p, StockScreenState& s) {
  Console& con = p.con;
  s.ChangesPending = false;
  con.Color(Colour::LightBlue, Colour::LightGrey);
  for (;;) {
    const StockScreenKey* k = FindKey(ScreenKeys, Console::KeyCode(con.WaitKey()));
    if (!k) {
      KeyNotActive(con);
    } else {
      try {
        if (std::optional<ScreenId> next = k->action(p, s)) return *next;
      } catch (const GaveUpWaiting&) {
        // Nothing was saved; the changes on the screen stay to be saved later.
      }
    }
    DrawStockScreen(p, s);
  }
}
