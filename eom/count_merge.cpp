// The store count merge: every carried item of one store, in category order, with its
// month figures; the counted quantity typed for it is stored at once with the sold
// quantity it implies and the running sales of the year. 999 (or Esc) stops; the next
// merge of the run goes on where this one stopped. B takes the item before back and
// asks its count again.
#include "model/count_merge.h"

#include <string>
#include <vector>

#include "core/numfmt.h"
#include "eom/report_framework.h"
#include "eom/reports.h"
#include "model/category_order.h"
#include "ui/damaged_files.h"
#include "ui/palette.h"

namespace {

constexpr int16_t StopCount = 999;
constexpr int MessageRow = 23;
constexpr int CountMessageRow = 8;

// Merging a store twice adds its month's sales to the year to date twice; that is the
// user's call, made before anything is written. True to go on.
bool ConfirmSecondMerge(Program& p, int line) {
  return StoreWarningKey(p, line,
                         {"Counts of this store were already merged this month.",
                          "Merging again adds its sales to the year to date again."},
                         "Press <C> to merge again,   any other key for the Menu", 'C');
}

void DrawMergeScreen(Program& p, int line) {
  Console& con = p.con;
  con.Background(Colour::DarkGrey);
  con.Cls();
  Paint(con, Palette::Screen);
  con.At(1, 1).Text("Enter <999> to Stop;     If program is not discontinued, update will pick up").LineEnd();
  con.At(2, 1).Text("Where you left off.   If Program is stoped it will start at beginning again").LineEnd();
  con.Color(Colour::Red, Colour::DarkGrey);
  con.At(14, 1).Text(std::string(80, '\xCD')).LineEnd();
  Paint(con, Palette::Figure);
  con.At(15, 10).Text("Sold             ").LineEnd();
  con.At(15, 27).Text("     BEG   IN   OUT TOT. STR.     ").LineEnd();
  con.At(15, 1).Text("Retail   ").LineEnd();
  con.At(16, 1).Text("Price    YTD              ").LineEnd();
  con.At(16, 27).Text("     INV   (+)  (-) INV  TOT. Sold").LineEnd();
  con.At(17, 1).Text(std::string(61, '-')).LineEnd();
  con.At(12, 11).Text("FOR ").Text(StoreName(p, line)).LineEnd();
  con.At(3, 1).Text("Enter <B> to go back to the item before and count it again").LineEnd();
}

// What the count question gives: a count, the stop, or the way back.
struct CountAnswer {
  enum class Kind { Count, Stop, Back } kind = Kind::Count;
  int16_t count = 0;
  bool bareEnter = false;
};

// The count at (7, 5); what is neither a number of -32768 to 32767 nor B gets "Redo from
// start" and is asked again where the cursor stands, as a numeric input does.
CountAnswer AskCount(Console& con) {
  con.At(7, 5);
  for (;;) {
    const std::string typed = con.PromptInput("<ENTER> = 0  ", InputOptions{.escape = true});
    if (con.Escaped()) return {CountAnswer::Kind::Stop};
    if (typed == "B" || typed == "b") return {CountAnswer::Kind::Back};
    if (const std::optional<double> v = ParseNumber(typed)) {
      const double n = RoundHalfEven(*v);
      if (n >= -32768 && n <= 32767) {
        const auto count = static_cast<int16_t>(n);
        if (count == StopCount) return {CountAnswer::Kind::Stop};
        return {CountAnswer::Kind::Count, count, typed.empty()};
      }
    }
    con.Text("Redo from start").LineEnd();
  }
}

// An item merged in this run, to go back to.
struct MergedItem {
  int position;
  StoreStockRecord before;
  bool bareEnter;
};

// How many counts went in as 0 by a bare ENTER, under the last figures; then a key.
void ShowEnterCount(Program& p, long bareEnters) {
  Console& con = p.con;
  Paint(con, Palette::Screen);
  con.At(20, 1).Spaces(80);
  con.At(20, 1).Text(std::to_string(bareEnters)).Text(bareEnters == 1 ? " item was" : " items were");
  con.Text(" taken as counted 0 by a bare <ENTER>").LineEnd();
  con.At(22, 1);
  con.WaitAnyKey();
  Paint(con, Palette::Screen);
}

void ShowItem(Program& p, const StockMasterRecord& master, const StoreStockRecord& s) {
  Console& con = p.con;
  con.Background(Colour::DarkGrey);
  con.At(10, 10).Spaces(17);
  Paint(con, Palette::Screen);
  con.At(13, 1).Text("Stock Number  ").Field(master.stockNumber, 14);
  con.Text("      Descrip.  ").Field(master.description, 35);
  // The figures of the item before stand at the same columns; a shorter figure must not
  // leave a digit of them beside it.
  con.At(18, 1).Spaces(80);
  con.At(18, 1).Using(tmpl::Dollars, s.retailPrice);
  con.At(18, 10).Using(tmpl::Whole4, s.soldYearToDate);
  con.At(18, 31).Number(long{s.beginInventory});
  con.At(18, 37).Number(long{s.quantityIn});
  con.At(18, 42).Number(long{s.quantityOut});
  con.At(18, 46).Number(long{s.totalInventory});
  con.At(18, 51).Number(long{s.countedQuantity});
  con.At(18, 57).Number(long{s.soldThisMonth});
}

}  // namespace

void MergeStoreCounts(Program& p, MergeResumePoint& resume) {
  Console& con = p.con;
  if (RefuseWrite(p)) return;
  EnsureCategoryOrderShown(p);
  con.Cls();
  int16_t line = 0;
  int start = 1;
  const bool resuming = resume.position != 0;
  if (!resuming) {
    Paint(con, Palette::Screen);
    ListStoreLines(p);
    con.LineEnd();
    con.Color(Colour::Red, Colour::LightCyan);
    con.Tab(10).Text("Enter Line # of Store Location ").LineEnd();
    con.Tab(10).Text("To Add Store Inventory Figures to Database").LineEnd();
    line = AskStoreLine(p, con.CursorRow(), 10, "<ENTER> To GoTo Menu", MessageRow);
  } else {
    line = resume.storeLine;
    start = CategoryResumePosition(p, resume.position, resume.categoryCode, resume.stockNumber);
  }
  if (line == 0) {
    con.Background(Colour::DarkGrey);
    con.Cls();
    return;
  }
  ItemFiles files(p);
  if (!resuming && MergedThisMonth(p, line) && !ConfirmSecondMerge(p, line)) return;
  DrawMergeScreen(p, line);

  std::vector<MergedItem> merged;
  long bareEnters = 0;
  for (int i = start; i <= p.StockIndexCount; ++i) {
    const StockIndexEntry entry = p.StockIndex[i];
    if (entry.masterRecord == 0) continue;
    StoreStockRecord s = ReadStoreLine(p, entry.masterRecord, line);
    const StockMasterRecord& master = files.Master(entry.masterRecord);
    if (!Carried(s)) continue;
    const StoreStockRecord before = s;
    s.totalInventory = static_cast<int16_t>(BookTotal(s));
    ShowItem(p, master, s);
    con.At(5, 5).Text("Enter Store Count  or  <ENTER> For Next Line");
    CountAnswer answer;
    bool refused = false;
    for (;;) {
      answer = AskCount(con);
      con.At(7, 18).Spaces(6);
      if (answer.kind != CountAnswer::Kind::Count) break;
      if (MergeCount(p, line, entry.masterRecord, answer.count).outcome != CountMergeOutcome::BeyondRange)
        break;
      ShowRefusal(p, CountMessageRow, "That count gives figures beyond -32768 to 32767");
      refused = true;
      Paint(con, Palette::Screen);
    }
    if (refused) ClearRefusal(p, CountMessageRow, 8);
    if (answer.kind == CountAnswer::Kind::Stop) {
      resume = {static_cast<int16_t>(i), line, entry.categoryCode, entry.stockNumber};
      ShowEnterCount(p, bareEnters);
      return;
    }
    if (answer.kind == CountAnswer::Kind::Back) {
      // Nothing merged before in this run: the same item is asked again.
      if (!merged.empty()) {
        const MergedItem last = merged.back();
        merged.pop_back();
        UndoMergeCount(p, line, p.StockIndex[last.position].masterRecord, last.before);
        if (last.bareEnter) --bareEnters;
        i = last.position;
      }
      --i;
      continue;
    }
    merged.push_back({i, before, answer.bareEnter});
    if (answer.bareEnter) ++bareEnters;
    con.Color(Colour::LightGreen, Colour::DarkGrey);
    con.At(10, 10).Text("S E A R C H I N G");
  }
  resume = {};
  ShowEnterCount(p, bareEnters);
}
