#include "st/stock_screen.h"

#include <algorithm>
#include <limits>

#include "core/numfmt.h"
#include "st/stock_changes.h"
#include "ui/damaged_files.h"
#include "ui/function_keys.h"

namespace {

constexpr int FirstLineRow = 8;

int ShownStoreLines(const Program& p) { return std::min<int>(p.StoreCount, ItemStoreLineCount); }

// A sum of 16-bit figures kept as a 16-bit figure: the nearest value the field holds.
int16_t Saturated(long value) {
  return static_cast<int16_t>(
      std::clamp<long>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace

void PrintTexts(Console& con, std::initializer_list<ScreenText> texts) {
  for (const ScreenText& t : texts) con.At(t.row, t.column).Text(t.text).LineEnd();
}

void AskStockNumber(Program& p, StockScreenState& s) {
  Console& con = p.con;
  con.Cls();
  s.ItemStoreLines.fill(StoreStockRecord{});
  con.At(5, 30).Text("Enter Stock #").LineEnd();
  con.Locate(7, 35);
  p.StockKey = UpperCase(con.PromptInput(""));
}

void DrawStockFrame(Program& p) {
  Console& con = p.con;
  con.Background(8);
  con.Cls();
  con.Color(15, 9);
  for (int row = 1; row <= 3; ++row) con.At(row, 1).Spaces(80).LineEnd();
  con.Color(8, 14);
  for (int row = FirstLineRow; row < FirstLineRow + ItemStoreLineCount; ++row) con.At(row, 1).Spaces(60);

  con.Color(15, 1);
  PrintTexts(con, {{1, 4, "Stock #"}, {1, 32, "Description"}});
  con.Color(11, 1);
  PrintTexts(con, {{3, 4, "Cat. Code"}, {3, 23, "Manuf. Code"}, {3, 45, "Cost Price"}});
  con.Color(4, 8);
  con.At(4, 1).Text(std::string(80, '\xCD')).LineEnd();

  con.Color(11, 1);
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

  con.Color(3, 6);
  for (int d = 1; d <= ItemStoreLineCount; ++d)
    for (int column : {15, 27, 9}) con.At(d + 7, column).Text("|").LineEnd();
}

void DrawStockKeyLabels(Console& con) {
  con.Color(10, 8);
  PrintTexts(con,
             {{1, 1, "F1 "}, {1, 28, "F2 "}, {3, 1, "F3 "}, {3, 20, "F4 "}, {3, 42, "F5 "}, {5, 18, " F7 "}});
  con.Color(1, 7);
}

void ShowStockValues(Program& p, StockScreenState& s) {
  Console& con = p.con;
  const StockMasterRecord& m = p.CurrentMaster;
  con.Color(1, 7);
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
  ShowStoreLines(p, s);
}

void ShowStoreLines(Program& p, StockScreenState& state) {
  Console& con = p.con;
  con.Color(15, 14);
  // The figures are 16-bit, their sum need not be: shown as it is, never wrapped.
  long sum = 0;
  for (int k = 1; k <= ItemStoreLineCount; ++k) {
    StoreStockRecord& s = state.ItemStoreLines[k];
    if (!(s.retailPrice > 0)) continue;
    int row = k + 7;
    con.At(row, 1).Using(tmpl::Dollars, s.retailPrice).LineEnd();
    con.At(row, 10).Using(tmpl::Whole4, s.soldYearToDate).LineEnd();
    sum += s.soldYearToDate;
    long total = long{s.beginInventory} + (long{s.quantityIn} - long{s.quantityOut});
    s.totalInventory = Saturated(total);
    con.At(row, 31).Tab(31).Number(long{s.beginInventory});
    con.Tab(37).Number(long{s.quantityIn});
    con.Tab(42).Number(long{s.quantityOut});
    con.Tab(46).Number(long{s.totalInventory});
    con.Tab(51).Number(long{s.countedQuantity});
    con.Tab(57).Number(long{s.soldThisMonth}).LineEnd();
  }
  con.At(23, 2).Text("SOLD YTD ").Number(sum).LineEnd();
  con.Color(1, 7);
}

void DrawStockSidePanel(Program& p, const StockScreenState& s) {
  Console& con = p.con;
  con.Color(10, 8);
  if (s.StockScreenMode != StockMode::NewItem) {
    PrintTexts(con, {{16, 62, "F8 Enter Next"}, {17, 66, "Stock #"}, {22, 62, "F10 MENU"}});
    con.At(23, 62).Text("Changes Not Stored");
  }
  PrintTexts(con, {{19, 62, "F9 Make Changes"}, {20, 62, "Permanent "}});
  con.Color(14, 1);
  con.At(24, 20).Text("<Space Bar> For Next Page");
  con.Color(1, 7);
}

void DrawStockScreen(Program& p, StockScreenState& s) {
  DrawStockFrame(p);
  DrawStockKeyLabels(p.con);
  ShowStockValues(p, s);
  DrawStockSidePanel(p, s);
}

ScreenId StockScreenKeys(Program& p, StockScreenState& s) {
  Console& con = p.con;
  s.ChangesPending = false;
  con.Color(9, 7);
  // F8 and F10 leave only an existing item; a new one is left by saving it.
  auto leave = [&p, &s](ScreenId next) {
    if (s.ChangesPending && ConfirmUnsavedChanges(p)) SaveStockItemShown(p, s);
    return next;
  };
  auto change = [&p, &s](void (*what)(Program&, StockScreenState&)) {
    if (RefuseWrite(p)) return;
    s.ChangesPending = true;
    what(p, s);
  };
  for (;;) {
    switch (Console::KeyCode(con.WaitKey())) {
      case 32:
        con.Color(15, 1);
        con.Cls();
        con.At(10, 5);
        con.PromptInput("SECOND PAGE NOT AVAILABLE,   <ENTER> TO CONTINUE");
        break;
      case 59: change(ChangeStockNumber); break;
      case 60: change(ChangeDescription); break;
      case 61: change(ChangeCategoryCode); break;
      case 62: change(ChangeManufacturerCode); break;
      case 63: change(ChangeCostPrice); break;
      case 65: change(StoreFigureEditor); break;
      case 66:
        if (s.StockScreenMode == StockMode::Inquiry) return leave(ScreenId::StockInquiry);
        break;
      case 67:
        if (RefuseWrite(p)) break;
        SaveStockItemShown(p, s);
        if (s.StockScreenMode == StockMode::NewItem) return ScreenId::MoreNewStockNumbers;
        break;
      case 68:
        if (s.StockScreenMode == StockMode::Inquiry) return leave(ScreenId::MainMenu);
        break;
      default: KeyNotActive(con); break;
    }
    DrawStockScreen(p, s);
  }
}
