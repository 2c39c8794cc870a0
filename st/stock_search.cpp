// The search offered when a stock number is not found: the stock numbers that contain a
// typed piece, or those of one single-letter category, in four columns of twenty. It only
// reads the index in memory, in its present order.
#include <string>
#include <string_view>

#include "model/stock_index.h"
#include "st/screens.h"
#include "ui/code_panels.h"
#include "ui/palette.h"

namespace {

constexpr int ListRows = 20;
constexpr int ListColumnWidth = 20;
constexpr int ScreenOfMatches = 80;
constexpr size_t StockNumberWidth = 14;

// The n-th stock number of a list screen, n from 1 to 80.
void PrintMatch(Console& con, int n, std::string_view stockNumber) {
  con.At((n - 1) % ListRows + 1, ListColumnWidth * ((n - 1) / ListRows) + 1)
      .Text(FieldText(stockNumber, StockNumberWidth))
      .LineEnd();
}

// Only entries whose category is the one key typed match, so two-letter codes never do.
// Every full screen waits for ENTER and the listing goes on from an empty one.
void ListCategory(Program& p) {
  Console& con = p.con;
  ShowCategoryPanel(p);
  con.At(12, 3).Text("Enter Single Letter Code From List at Right").LineEnd();
  std::string code = UpperCase(con.WaitKey());
  con.Cls();
  int n = 0;
  for (int i = 1; i <= p.StockIndexCount; ++i) {
    const StockIndexEntry& e = p.StockIndex[i];
    if (TrimRight(e.categoryCode) != code) continue;
    PrintMatch(con, ++n, e.stockNumber);
    if (n == ScreenOfMatches) {
      con.Locate(24, 1);
      con.PromptInput("*** <ENTER> For More ***");
      con.Cls();
      n = 0;
    }
  }
}

// A segment matches anywhere in the stock number; the first screenful ends the search.
void ListSegment(Program& p, const std::string& segment) {
  Console& con = p.con;
  const SegmentMatch match(segment);
  int n = 0;
  for (int i = 1; i <= p.StockIndexCount; ++i) {
    // Entries hold their full fourteen bytes; only one that does not is copied to size.
    const std::string& held = p.StockIndex[i].stockNumber;
    std::string padded;
    std::string_view number = held;
    if (held.size() != StockNumberWidth) number = padded = FieldText(held, StockNumberWidth);
    if (!match.In(number)) continue;
    PrintMatch(con, ++n, number);
    if (n == ScreenOfMatches) {
      con.Beep();
      con.At(24, 1).Text("***WARNING, SEARCH SEGMENT TOO GENERAL, ALL MATCHES NOT DISPLAYED");
      return;
    }
  }
}

}  // namespace

ScreenId StockSearch(Program& p) {
  Console& con = p.con;
  con.Cls();
  Paint(con, Palette::Screen);
  con.At(3, 3).Text("Enter most significant 2-5 didgits of stock #").LineEnd();
  con.At(7, 15).Text("Or").LineEnd();
  con.At(13, 3).Text("For List of Stock Numbers by Catagory Code Enter <CC>").LineEnd();
  con.Locate(17, 15);
  std::string search = UpperCase(con.PromptInput("", InputOptions{.questionMark = true, .stayOnLine = true}));

  con.Cls();
  if (search == "CC") {
    ListCategory(p);
  } else {
    ListSegment(p, search);
  }

  for (;;) {
    con.At(22, 1).Text("ENTER <F> FOR FULL LENGTH STOCK # SEARCH").LineEnd();
    con.Text("ENTER <T> TO TRY ANOTHER SEGMENT SEARCH").LineEnd();
    std::string key = UpperCase(con.WaitKey());
    if (key == "F") return ScreenId::StockInquiry;
    if (key == "T") return ScreenId::StockSearch;
  }
}
