// Stock screen F7: the retail price and month figures of one store line at a time.
// Typed figures go into ItemStoreLines only; F9 of the stock screen writes them.
#include <algorithm>
#include <array>
#include <string>

#include "core/numfmt.h"
#include "st/stock_changes.h"
#include "st/stock_screen.h"
#include "ui/key_table.h"
#include "ui/keys.h"
#include "ui/palette.h"

namespace {

// What F1 to F7 edit: where on the line it is asked, how much is blanked first, which
// figure.
struct Figure {
  int column = 0;
  int spaces = 0;
  float StoreStockRecord::*price = nullptr;
  int16_t StoreStockRecord::*figure = nullptr;
};
// The keys' labels stand on row 4.
using FigureKey = KeyRow<Figure>;
const std::array<FigureKey, 7> FigureKeys = {{
    {.key = Key::F1,
     .label = {4, 3, "F1"},
     .action = {.column = 1, .spaces = 6, .price = &StoreStockRecord::retailPrice}},
    {.key = Key::F2,
     .label = {4, 11, "F2"},
     .action = {.column = 10, .spaces = 4, .figure = &StoreStockRecord::soldYearToDate}},
    {.key = Key::F3,
     .label = {4, 32, "F3"},
     .action = {.column = 32, .spaces = 5, .figure = &StoreStockRecord::beginInventory}},
    {.key = Key::F4,
     .label = {4, 37, "F4"},
     .action = {.column = 38, .spaces = 5, .figure = &StoreStockRecord::quantityIn}},
    {.key = Key::F5,
     .label = {4, 42, "F5"},
     .action = {.column = 43, .spaces = 5, .figure = &StoreStockRecord::quantityOut}},
    {.key = Key::F6,
     .label = {4, 52, "F6"},
     .action = {.column = 52, .spaces = 5, .figure = &StoreStockRecord::countedQuantity}},
    {.key = Key::F7,
     .label = {4, 57, "F7"},
     .action = {.column = 57, .spaces = 5, .figure = &StoreStockRecord::soldThisMonth}},
}};

void ClearTopRows(Console& con) {
  con.Background(Colour::DarkGrey);
  for (int row = 1; row <= 4; ++row) con.At(row, 1).Spaces(80).LineEnd();
}

// The store line to edit, or 0 to leave (Esc too). A line must name a store: its name
// heads the editing rows and its slot is edited.
int ChooseLine(Program& p) {
  Console& con = p.con;
  int lastLine = std::min<int>(p.StoreCount, ItemStoreLineCount);
  for (;;) {
    Paint(con, Palette::Screen);
    con.At(3, 5).Text("Enter <0> to Return To MENU").LineEnd();
    int16_t line = 0;
    con.Locate(1, 5);
    con.PromptInput("Enter Line Number Of Location", line, InputOptions{.escape = true});
    if (con.Escaped() || line == 0) return 0;
    con.At(2, 1).Spaces(80);
    if (line > ItemStoreLineCount) {
      con.Locate(2, 5);
      con.PromptInput("Line Numbers Greater Than 15 Are Invalid", line, InputOptions{.escape = true});
      if (con.Escaped()) return 0;
      if (line > ItemStoreLineCount) continue;
    }
    if (line >= 1 && line <= lastLine) return line;
    // Any other answer, 0 and negative ones included, is asked again from a clean top.
    ClearTopRows(con);
    Paint(con, Palette::Screen);
    con.At(2, 5).Text("Valid Line Numbers Are 1 To").Number(static_cast<long>(lastLine)).LineEnd();
  }
}

// Without a store line there is none to choose ("Valid Line Numbers Are 1 To 0"): say
// what to do first. (A first run's one blank line stays choosable, as it always was.)
void NoStoreLocations(Console& con) {
  ClearTopRows(con);
  Paint(con, Palette::Screen);
  con.At(1, 5).Text("No Store Locations Yet: Add Them First With Main Menu F9 Data Codes,").LineEnd();
  con.At(2, 5).Text("F1 Store Codes; Then The Figures Of Each Store Can Be Entered Here").LineEnd();
  con.Locate(3, 5);
  con.PromptInput("<ENTER> To Continue");
}

// Until F9 (true: choose the next line) or F10 or Esc (false: leave).
bool EditLine(Program& p, StockScreenState& s, int line) {
  Console& con = p.con;
  const StockMasterRecord& m = p.CurrentMaster;
  ClearTopRows(con);
  Paint(con, Palette::Screen);
  con.At(1, 3).Text(" FOR ").Text(p.StoreTable[line].name).Text("    STOCK # ").Text(m.stockNumber);
  con.Text("Cost ").Using(tmpl::Dollars, m.costPrice).LineEnd();
  con.At(5, 18).Text("     ").LineEnd();
  Paint(con, Palette::Screen);
  con.At(24, 5).Text("Select next location             Goto Menu ");
  con.Color(Colour::Green, Colour::DarkGrey);
  for (const FigureKey& k : FigureKeys) ShowCaption(con, k.label);
  con.At(24, 1).Text("F9 ");
  con.At(24, 37).Text("F10");
  Paint(con, Palette::Screen);

  StoreStockRecord& slot = s.ItemStoreLines[static_cast<size_t>(line)];
  int row = line + 7;
  for (;;) {
    int code = Console::KeyCode(con.WaitKey());
    if (const FigureKey* k = FindKey(FigureKeys, code)) {
      const Figure& f = k->action;
      con.At(row, f.column).Spaces(f.spaces).LineEnd();
      con.Locate(row, f.column);
      if (f.price) {
        con.PromptInput("", slot.*f.price, InputOptions{.escape = true});
      } else {
        con.PromptInput("", slot.*f.figure, InputOptions{.escape = true});
      }
      if (con.Escaped()) {
        // The figure stays as it was: shown again where it was blanked.
        ShowStoreLines(p, s);
        Paint(con, Palette::Screen);
      }
    } else if (code == Key::F9) {
      con.Color(Colour::White, Colour::Yellow);
      ShowStoreLines(p, s);
      return true;
    } else if (code == Key::F10 || code == Key::Escape) {
      return false;
    } else {
      con.At(21, 61).Text("Key Not Active").LineEnd();
      con.At(22, 61);
      con.PromptInput("<ENTER> Continue");
      con.Background(Colour::DarkGrey);
      con.At(21, 61).Spaces(19).LineEnd();
      con.At(22, 61).Spaces(19).LineEnd();
      Paint(con, Palette::Screen);
    }
  }
}

}  // namespace

void StoreFigureEditor(Program& p, StockScreenState& s) {
  Console& con = p.con;
  if (std::min<int>(p.StoreCount, ItemStoreLineCount) < 1) return NoStoreLocations(con);
  for (;;) {
    ClearTopRows(con);
    for (int row = 16; row <= 23; ++row) con.At(row, 62).Spaces(19);
    Paint(con, Palette::Figure);
    con.At(6, 65).Text("Current Month").LineEnd();
    for (int k = 1; k <= std::min<int>(p.StoreCount, ItemStoreLineCount); ++k)
      con.At(k + 7, 65).UsingString(tmpl::String13, p.StoreTable[k].currentMonth).LineEnd();
    int line = ChooseLine(p);
    if (line == 0 || !EditLine(p, s, line)) return;
  }
}
