// The stock inquiry: the lookup, the not-found screen, the stock screen's layout and
// its key loop.
#include "st/stock_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <span>

#include "stock_fixture.h"
#include "ui/palette.h"

namespace {

// A row of `width` spaces with texts placed at their columns.
std::string Place(std::initializer_list<std::pair<int, std::string>> texts, int width) {
  std::string row(static_cast<size_t>(width), ' ');
  // Columns count from 1, so a text at column 9 starts at index 8. Texts go in by the order given,
  // and a later one overwrites an earlier one where they meet. A text that runs past the width
  // makes the row longer, since replace puts in the whole of it.
  for (const auto& [column, text] : texts) row.replace(static_cast<size_t>(column - 1), text.size(), text);
  return row;
}

// A store line's figures: at the edges of their places and past them, and prices a
// damaged record holds.
struct FiguresCase {
  const char* what;
  Fixture::Figures figures;
};
// The span points into a static array, filled on the first call, so it stays valid after the
// return. The rows without field names follow the order the first row spells out: price, begin,
// in, out, total, counted, sold, ytd. A total need not agree with its row: in "total one too wide"
// 1 + 1 - 1 makes 1, but the record holds -1000.
std::span<const FiguresCase> AwkwardFigures() {
  const float inf = std::numeric_limits<float>::infinity();
  const float most = std::numeric_limits<float>::max(), nan = std::numeric_limits<float>::quiet_NaN();
  static const FiguresCase cases[] = {
      {"small",
       {.price = 2.5f, .begin = 10, .in = 5, .out = 3, .total = 12, .counted = 0, .sold = 1, .ytd = 7}},
      {"zero and negative prices", {.price = -1.5f}},
      {"price at its width", {9999.99f, 9999, 999, 999, 999, 9999, 9999, 9999}},
      {"price rounding up past its width", {9999.996f, 1, 1, 1, 1, 1, 1, -999}},
      {"price too wide", {123456.0f, 1, 1, 1, 1, 1, 1, 10000}},
      {"the largest price", {most, 1, 1, 1, 1, 1, 1, 1}},
      {"not a number", {nan, 1, 1, 1, 1, 1, 1, 1}},
      {"infinite", {inf, 1, 1, 1, 1, 1, 1, -32768}},
      {"minus infinite", {-inf, 1, 1, 1, 1, 1, 1, 32767}},
      {"each figure filling its place", {1, -9999, -999, -99, -999, -9999, 1, 1}},
      {"begin one too wide", {1, -10000, 1, 0, -9999, 2, 3, 1}},
      {"in one too wide", {1, 1, 1000, 0, 1001, 2, 3, 1}},
      {"out one too wide", {1, 1, 1, -100, 102, 2, 3, 1}},
      {"total one too wide", {1, 1, 1, 1, -1000, 2, 3, 1}},
      {"counted one too wide", {1, 1, 1, 1, 1, -10000, 3, 1}},
      {"every figure at its extreme", {1, -32768, -32768, -32768, -32768, -32768, -32768, -32768}},
      {"every figure at its top", {1, 32767, 32767, 32767, 32767, 32767, 32767, 32767}},
      {"sold this month reaching past the lines", {1, 1, 1, 1, 1, 1, -32768, 1}},
  };
  return cases;
}

// Drives the inquiry against one item, A100. Inquire looks a number up and feeds the remaining
// keys to the screen that follows; its result is empty while that screen still waits for a key,
// which is how the tests tell an open prompt from a finished screen.
class StockScreenTest : public StockTest {
 protected:
  void SetUp() override {
    fixture.Store(1, "NO", "STORE ONE", "JANUARY")
        .Store(2, "SO", "SECOND STORE LOCATION", "FEBRUARY")
        .Store(3, "EA", "THIRD")
        .Item(1, "A100", "WIDGET, BLUE", "AB", "XYZ", 3.25)
        .Line(1, 1, {.price = 2.5f, .begin = 10, .in = 5, .out = 3, .ytd = 7})
        .Line(1, 2, {.price = 0, .begin = 4, .ytd = 99});
  }
};

TEST_F(StockScreenTest, AskStockNumberClearsAndUpperCases) {
  Start();
  // Slot 31 lies past the fifteen store lines of an item, so it shows that the whole array is
  // cleared and not just the lines in use.
  stockState.ItemStoreLines[31].retailPrice = 9;
  // With no keys to read, the call ends at the prompt and leaves the screen as it stands while
  // waiting.
  Call("", [&] { AskStockNumber(p(), stockState); });
  EXPECT_EQ(Text(5, 30, 13), "Enter Stock #");
  EXPECT_EQ(Text(7, 35, 2), "? ");
  EXPECT_EQ(stockState.ItemStoreLines[31], StoreStockRecord{}) << "every slot zero bytes";
  // The spaces around the number are dropped as well as the letters raised; the key kept has
  // neither.
  Call(" a-1b {ENTER}", [&] { AskStockNumber(p(), stockState); });
  EXPECT_EQ(p().StockKey, "A-1B");
}

TEST_F(StockScreenTest, StockScreenLayout) {
  Start();
  Inquire("a100");
  // Rows 8 to 22: retail price, year to date, store name, line number, the six figures.
  const std::string separators = Place({{9, "|"}, {15, "|"}, {27, "|"}}, 60);
  struct Case {
    int row, column;
    std::string text;
    int attr;  // at (row, column); -1 when it depends on the screen before
  };
  // An attribute is the background times 16 plus the foreground, so 0x6F is 15 on 6. It is checked
  // at the first cell of a text only, which is why row 8 is listed once whole and then again at
  // the columns where the colour changes. The lower-case a100 typed above has to find and show
  // A100.
  const Case cases[] = {
      {1, 1, "F1 Stock #", 0x0A},
      {1, 4, "Stock #", 0x1F},
      {1, 12, " A100          ", 0x71},
      {1, 28, "F2 ", 0x0A},
      {1, 32, "Description", 0x1F},
      {1, 44, " WIDGET, BLUE                        ", 0x71},
      {2, 1, std::string(80, ' '), 0x1F},
      {3, 1, "F3 Cat. Code", 0x0A},
      {3, 4, "Cat. Code", 0x1B},
      {3, 14, "AB  ", 0x71},
      {3, 20, "F4 Manuf. Code", 0x0A},
      {3, 35, "XYZ ", 0x71},
      {3, 42, "F5 Cost Price", 0x0A},
      {3, 55, " $   3.25 ", 0x71},
      {4, 1, std::string(80, '\xCD'), 0x04},
      {5, 1,
       Place({{1, "Retail   "}, {10, "Sold"}, {18, " F7 "}, {27, "     BEG   IN   OUT TOT. STR.     "}}, 60),
       0x1B},
      {5, 18, " F7 ", 0x0A},
      {6, 1, Place({{1, "Price    YTD    Location  "}, {27, "     INV   (+)  (-) INV  TOT. Sold"}}, 60),
       0x1B},
      {7, 1, std::string(60, '-'), 0x1B},
      {8, 1,
       Place({{1, "$   2.50|   7 |STORE ONE  | 1 "},
              {31, " 10 "},
              {37, " 5 "},
              {42, " 3 "},
              {46, " 12 "},
              {51, " 0 "},
              {57, " 0 "}},
             80),
       0x6F},
      {8, 9, "|", 0x63},
      {8, 14, " ", 0x68},
      {8, 16, "STORE ONE  ", 0x1B},
      {8, 28, " 1 ", 0x1B},
      {8, 31, " 10 ", 0x6F},
      // price 0: name and line number only, the first 11 characters of the name
      {9, 1, Place({{9, "|"}, {15, "|SECOND STOR| 2 "}}, 60), 0x68},
      {10, 16, "THIRD      | 3 ", 0x1B},
      // no store on line 4: the separators only
      {11, 1, separators, 0x68},
      {22, 1, separators, 0x68},
      {23, 2, "SOLD YTD  7 ", 0x6F},
      {16, 62, "F8 Enter Next", 0x0A},
      {17, 66, "Stock #", 0x0A},
      {19, 62, "F9 Make Changes", 0x0A},
      {20, 62, "Permanent ", 0x0A},
      {22, 62, "F10 MENU", 0x0A},
      {23, 62, "Changes Not Stored", 0x0A},
      {24, 20, "<Space Bar> For Next Page", 0x1E},
      {8, 61, std::string(20, ' '), -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(c.row, c.column, static_cast<int>(c.text.size())), c.text)
        << c.row << "," << c.column << "\n"
        << Screen();
    if (c.attr >= 0) {
      EXPECT_EQ(Attr(c.row, c.column), c.attr) << c.row << "," << c.column;
    }
  }
  // Drawing works the total out, 10 + 5 - 3, and puts it in the state. The record on disk keeps
  // its 0 until a save, as the F9 test shows from the other side.
  EXPECT_EQ(stockState.ItemStoreLines[1].totalInventory, 12) << "kept in memory";
  EXPECT_EQ(fixture.Get<StoreStockRecord>("STORE-3.DT1", 1).totalInventory, 0) << "not written";
  EXPECT_EQ(con.Attribute(), 0x79) << "the key loop waits in 9 on 7";
}

// After a key the screen is drawn again from what it showed before; it must come out as
// the screen drawn afresh, also when what the frame shows or starts from has changed.
TEST_F(StockScreenTest, DrawnAgainAsDrawnAfresh) {
  // The two kinds of change are applied differently. A change to the Program is made once, because
  // both drawings read the same Program; changeShown is made to each drawing's own copy of the
  // state, or the two would not be asked for the same picture.
  struct Case {
    const char* what;
    std::function<void(Program&)> change;
    Colours before;  // the colour the second drawing starts from
    // A change to what the screen shows of the item, made to both drawings.
    std::function<void(StockScreenState&)> changeShown = [](StockScreenState&) {};
  };
  // 9 on 7, the colour in which the key loop waits.
  const Colours usual = {Colour::LightBlue, Colour::LightGrey};
  const Case cases[] = {
      {"nothing", [](Program&) {}, usual},
      {"a store renamed", [](Program& q) { q.StoreTable[2].name = FieldText("OTHER NAME", 25); }, usual},
      {"a store fewer", [](Program& q) { q.StoreCount = 2; }, usual},
      {"another colour before", [](Program&) {}, {Colour::White, Colour::Red}},
      {"the description changed", [](Program& q) { q.CurrentMaster.description = FieldText("OTHER", 35); },
       usual},
      {"the cost price changed", [](Program& q) { q.CurrentMaster.costPrice = 0; }, usual},
      {"a figure changed", [](Program&) {}, usual,
       [](StockScreenState& s) { s.ItemStoreLines[1].quantityIn = 9; }},
      {"a line priced", [](Program&) {}, usual,
       [](StockScreenState& s) { s.ItemStoreLines[2].retailPrice = 1; }},
      {"a line's price taken away", [](Program&) {}, usual,
       [](StockScreenState& s) { s.ItemStoreLines[1].retailPrice = 0; }},
      {"the description and a figure changed",
       [](Program& q) { q.CurrentMaster.description = FieldText("OTHER", 35); }, usual,
       [](StockScreenState& s) { s.ItemStoreLines[1].quantityIn = 9; }},
      {"a store renamed and a figure changed",
       [](Program& q) { q.StoreTable[1].name = FieldText("OTHER NAME", 25); }, usual,
       [](StockScreenState& s) { s.ItemStoreLines[1].quantityIn = 9; }},
      {"a total held wrong", [](Program&) {}, usual,
       [](StockScreenState& s) { s.ItemStoreLines[1].totalInventory = 999; }},
      {"a new item's screen", [](Program&) {}, usual,
       [](StockScreenState& s) { s.StockScreenMode = StockMode::NewItem; }},
      {"something drawn over it", [](Program& q) { q.con.At(12, 5).Text("A MESSAGE"); }, usual},
  };
  for (const Case& c : cases) {
    Start();
    Inquire("A100");
    // The copy carries the Frame along with the lines, so the next drawings on it can start from
    // what is already on the screen.
    StockScreenState kept = stockState;
    DrawStockScreen(p(), kept);
    c.change(p());
    c.changeShown(kept);
    Paint(con, c.before);
    DrawStockScreen(p(), kept);
    // Both drawings go to the same console, so the cells, the cursor and the colour of the first
    // have to be copied before the second replaces them.
    const ScreenCells again = con.Cells();
    const int row = con.CursorRow(), column = con.CursorColumn();
    const uint8_t attribute = con.Attribute();
    // An empty Frame gives the drawing nothing to build on, which makes this one the reference. It
    // is painted with the same starting colour as the other, because the colour left behind is
    // compared too.
    StockScreenState fresh = stockState;
    fresh.Frame = {};
    c.changeShown(fresh);
    Paint(con, c.before);
    DrawStockScreen(p(), fresh);
    EXPECT_TRUE(again == con.Cells()) << c.what << "\n" << Screen();
    EXPECT_EQ(row, con.CursorRow()) << c.what;
    EXPECT_EQ(column, con.CursorColumn()) << c.what;
    EXPECT_EQ(attribute, con.Attribute()) << c.what;
    // The state is an output as well as the screen: where the total was set to 999, both ways of
    // drawing must leave the same total behind.
    EXPECT_TRUE(kept.ItemStoreLines == fresh.ItemStoreLines) << c.what << ": the totals";
  }
}

// Store lines changed after the screen was kept are drawn again alone over it: after
// each key the screen must come out as drawn afresh, for awkward figures going onto a
// line and off it again, on the first line, one whose figures reach the side panel's
// rows and the last, alone and with a second line changed by the same key.
TEST_F(StockScreenTest, ChangedLinesDrawnAsDrawnAfresh) {
  const StoreStockRecord usual =
      Fixture::WithFigures({}, {.price = 2.5f, .begin = 10, .in = 5, .out = 3, .ytd = 7});
  const Colours before = {Colour::LightBlue, Colour::LightGrey};
  for (const FiguresCase& c : AwkwardFigures()) {
    const StoreStockRecord awkward = Fixture::WithFigures({}, c.figures);
    for (int line : {1, 9, 15}) {
      Start();
      Inquire("A100");
      StockScreenState kept = stockState;
      kept.ItemStoreLines[line] = usual;
      Paint(con, before);
      DrawStockScreen(p(), kept);
      const struct {
        const char* step;
        StoreStockRecord line, second;
      } steps[] = {
          {"onto the line", awkward, kept.ItemStoreLines[3]},
          {"off it again", usual, kept.ItemStoreLines[3]},
          {"with a second line", awkward, usual},
      };
      for (const auto& step : steps) {
        kept.ItemStoreLines[line] = step.line;
        kept.ItemStoreLines[3] = step.second;
        Paint(con, before);
        DrawStockScreen(p(), kept);
        const ScreenCells again = con.Cells();
        const int row = con.CursorRow(), column = con.CursorColumn();
        const uint8_t attribute = con.Attribute();
        StockScreenState fresh = stockState;
        // The fresh state takes the lines as the kept drawing left them, so both are asked for the
        // same figures.
        fresh.ItemStoreLines = kept.ItemStoreLines;
        fresh.Frame = {};
        Paint(con, before);
        DrawStockScreen(p(), fresh);
        const std::string what = std::string(c.what) + ", line " + std::to_string(line) + ", " + step.step;
        EXPECT_TRUE(again == con.Cells()) << what << "\n" << Screen();
        EXPECT_EQ(row, con.CursorRow()) << what;
        EXPECT_EQ(column, con.CursorColumn()) << what;
        EXPECT_EQ(attribute, con.Attribute()) << what;
        // The totals are compared one by one and not the whole records: a number that is not a
        // number is unequal even to itself, so a record with such a price need not equal its own
        // copy.
        for (int k = 1; k <= ItemStoreLineCount; ++k)
          EXPECT_EQ(kept.ItemStoreLines[k].totalInventory, fresh.ItemStoreLines[k].totalInventory) << what;
        // The next key starts from the screen the kept state drew.
        con.Restore(again, row, column);
      }
    }
  }
}

// A cost of exactly 0 is shown as a row of X, while 0.001 counts as a price and merely rounds to
// 0.00. 1234.567 rounds to 1234.57 and fills the eight places with no blank after the dollar sign.
TEST_F(StockScreenTest, CostPrice) {
  struct Case {
    double cost;
    std::string shown;
  };
  for (const Case& c : {Case{0, "XXXXXXXX"}, {0.001, "$   0.00"}, {1234.567, "$1234.57"}}) {
    fixture.Item(1, "A100", "", "", "", c.cost);
    Restart();
    Inquire("A100");
    EXPECT_EQ(Text(3, 55, 10), " " + c.shown + " ") << c.cost;
  }
}

TEST_F(StockScreenTest, YearToDateSumIsNotCutTo16Bits) {
  for (int k = 1; k <= 3; ++k) fixture.Line(1, k, {.price = 1, .ytd = 30000});
  fixture.Line(1, 4, {.price = 1, .ytd = -2});
  Start();
  Inquire("A100");
  EXPECT_EQ(Text(23, 1, 16), " SOLD YTD  89998");
}

// -12345 and the space after it fill columns 31 to 37, so the next figure, due at column 37, drops
// to row 9. There the total, -12345 + 1 - 0 = -12344, fills columns 46 to 52, and the counted
// figure, due at 51, drops to row 10.
TEST_F(StockScreenTest, WideFiguresPushTheRestAlong) {
  fixture.Line(1, 1, {.price = 1, .begin = -12345, .in = 1, .out = 0, .counted = 2, .sold = 3});
  Start();
  Inquire("A100");
  // Each at-column step that finds the print position past its column goes to the next row.
  EXPECT_EQ(Text(8, 31, 7), "-12345 ");
  EXPECT_EQ(Text(9, 37, 16), " 1    0  -12344 ");
  EXPECT_EQ(Text(10, 51, 9), " 2     3 ");
}

// A store line's figures laid out as runs leave the cells, the cursor and the colour that
// printing them item by item leaves: awkward figures on the first and last rows of the
// lines and on the row that scrolls.
TEST(StoreFigures, RunsLeaveWhatItemsLeave) {
  for (const FiguresCase& c : AwkwardFigures()) {
    const StoreStockRecord s = Fixture::WithFigures({}, c.figures);
    for (int row : {8, 22, 24}) {
      ScriptedTerminal terminal;
      Console runs(terminal), items(terminal);
      // Both consoles get the same letters and colour. The letter changes from row to row, so a
      // row moved by a scroll shows up as well as a cell that was wrongly written.
      for (Console* con : {&runs, &items}) {
        // Something in every cell, so that a cell left alone shows.
        for (int r = 1; r <= ScreenRows; ++r)
          con->At(r, 1).Text(std::string(r < 25 ? 79 : 80, static_cast<char>('a' + r % 26)));
        con->Color(Colour::White, Colour::Yellow);
      }
      ShowStoreFigures(runs, row, s, FigureDrawing::Runs);
      ShowStoreFigures(items, row, s, FigureDrawing::Items);
      EXPECT_TRUE(runs.Cells() == items.Cells()) << c.what << ", row " << row;
      EXPECT_EQ(runs.CursorRow(), items.CursorRow()) << c.what << ", row " << row;
      EXPECT_EQ(runs.CursorColumn(), items.CursorColumn()) << c.what << ", row " << row;
      EXPECT_EQ(runs.Column(), items.Column()) << c.what << ", row " << row;
      // A figure pushed down from row 24 can move the whole screen, so both ways must also have
      // scrolled the same number of times.
      EXPECT_EQ(runs.Scrolls(), items.Scrolls()) << c.what << ", row " << row;
    }
  }
}

TEST_F(StockScreenTest, TotalBeyond16BitsIsKeptAtTheLimit) {
  fixture.Line(1, 1, {.price = 1, .begin = 30000, .in = 5000, .out = 0});
  fixture.Line(1, 2, {.price = 1, .begin = -30000, .in = 0, .out = 5000});
  Start();
  Inquire("A100");
  EXPECT_EQ(stockState.ItemStoreLines[1].totalInventory, 32767);
  EXPECT_EQ(stockState.ItemStoreLines[2].totalInventory, -32768);
}

TEST_F(StockScreenTest, NotFoundScreen) {
  Start();
  // A10 is only the beginning of A100. The lookup wants the whole number, so this must not find
  // the item.
  EXPECT_FALSE(Inquire("A10"));
  struct Case {
    int row, column;
    std::string text;
  };
  const Case cases[] = {
      {15, 25, "STOCK NUMBER NOT FOUND"},
      {19, 5, "F1-  ENTER STOCK NUMBER"},
      {21, 5, "F2-  SEARCH FOR SIMILAR STOCK NUMBER MATCHES BY SEGMENT EXAMPLE "},
      {22, 5, "     OR SEARCH BY CATCD"},
      {24, 5, "F10- MENU"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.row, c.column, static_cast<int>(c.text.size())), c.text) << c.row;
  EXPECT_EQ(Text(7, 35, 2), "  ") << "the screen was cleared";
}

TEST_F(StockScreenTest, NotFoundKeys) {
  Start();
  struct Case {
    std::string keys;
    ScreenId next;
  };
  // F1 arrives as a zero byte followed by the character ';', and the plain character is taken for
  // the same key. The last two rows need an ENTER after each wrong key to put its message away
  // before the next key is read.
  const Case cases[] = {
      {"{F1}", ScreenId::StockInquiry},
      {";", ScreenId::StockInquiry},
      {"{F2}", ScreenId::StockSearch},
      {"{F10}", ScreenId::MainMenu},
      // after a wrong key the screen stays blank and the keys keep their meaning
      {"x{ENTER}{F2}", ScreenId::StockSearch},
      {"{F3}{ENTER}q{ENTER}{F10}", ScreenId::MainMenu},
  };
  for (const Case& c : cases) EXPECT_EQ(Inquire("ZZ", c.keys), c.next) << c.keys;

  // The keys run out at the message, so this looks at the screen while it waits for ENTER: the
  // message is there and the not-found text is gone.
  Inquire("ZZ", "x");
  EXPECT_EQ(Text(20, 1, 40), "Key Not Active     <ENTER> TO Continue? ");
  EXPECT_EQ(Text(15, 25, 6), "      ");
  Inquire("ZZ", "x{ENTER}");
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(Row(row), std::string(80, ' ')) << "blank, not redrawn: " << row;
}

TEST_F(StockScreenTest, SpaceBarAndKeysWithoutAction) {
  Start();
  Inquire("A100", " ");
  EXPECT_EQ(Text(10, 5, 50), "SECOND PAGE NOT AVAILABLE,   <ENTER> TO CONTINUE? ");
  EXPECT_EQ(Attr(10, 5), 0x1F);
  Inquire("A100", " {ENTER}");
  EXPECT_EQ(Text(1, 4, 7), "Stock #") << "redrawn";

  // ENTER is itself a key without action here, so that round takes two of them: one to bring up
  // the message and one to dismiss it.
  for (const char* key : {"{F6}", "{ENTER}", "x"}) {
    Inquire("A100", key);
    EXPECT_EQ(Text(20, 1, 40), "Key Not Active     <ENTER> TO Continue? ") << key;
    Inquire("A100", std::string(key) + "{ENTER}");
    EXPECT_EQ(Text(20, 1, 40), FieldText("        |     |           |", 40)) << "redrawn after " << key;
  }
}

TEST_F(StockScreenTest, LeavingWithoutChangesAsksNothing) {
  Start();
  EXPECT_EQ(Inquire("A100", "{F10}"), ScreenId::MainMenu);
  // 'D' and 'B' are the second bytes of F10 and F8, and typed as plain letters they do the same.
  EXPECT_EQ(Inquire("A100", "D"), ScreenId::MainMenu);
  EXPECT_EQ(Inquire("A100", "{F8}"), ScreenId::StockInquiry);
  EXPECT_EQ(Inquire("A100", "B"), ScreenId::StockInquiry);
}

TEST_F(StockScreenTest, UnsavedChangesPromptOnLeaving) {
  struct Case {
    std::string leave, answer;
    bool saved;
    ScreenId next;
  };
  // Only the space bar saves. ENTER and a letter both leave without saving, and the next screen
  // depends on the leaving key alone.
  const Case cases[] = {
      {"{F10}", " ", true, ScreenId::MainMenu},
      {"{F10}", "{ENTER}", false, ScreenId::MainMenu},
      {"{F8}", " ", true, ScreenId::StockInquiry},
      {"{F8}", "n", false, ScreenId::StockInquiry},
  };
  for (const Case& c : cases) {
    // An earlier round may have saved NEW TEXT, so the fixture's records are written again and the
    // program is restarted to read them.
    SetUp();
    Restart();
    auto before = std::vector{Bytes("ST-2.DT1"), Bytes("STORE-3.DT1")};
    EXPECT_FALSE(Inquire("A100", "{F2}NEW TEXT{ENTER}" + c.leave)) << "waits on the prompt";
    EXPECT_EQ(Text(10, 5, 57), "Flags indicate data may have been changed without update.") << c.leave;

    // The first run stopped at the prompt with the change still pending. The restart begins again
    // from the files, and this time the answer is typed too.
    Restart();
    EXPECT_EQ(Inquire("A100", "{F2}NEW TEXT{ENTER}" + c.leave + c.answer), c.next) << c.leave << c.answer;
    auto master = fixture.Get<StockMasterRecord>("ST-2.DT1", 1);
    // The description must be the new text exactly when the case says saved, so one comparison
    // covers both outcomes.
    EXPECT_EQ(master.description == FieldText("NEW TEXT", 35), c.saved) << c.leave << c.answer;
    if (c.saved) {
      EXPECT_EQ(fixture.Get<StoreStockRecord>("STORE-3.DT1", 1).totalInventory, 12)
          << "store lines saved too";
    } else {
      EXPECT_EQ((std::vector{Bytes("ST-2.DT1"), Bytes("STORE-3.DT1")}), before) << c.leave << c.answer;
    }
  }
}

// ENTER right after F2 types no new description, yet the prompt still comes: the flag is set by
// the key and not by comparing texts.
TEST_F(StockScreenTest, PressingAChangeKeyCountsAsAChange) {
  Start();
  Inquire("A100", "{F2}{ENTER}{F10}");
  EXPECT_EQ(Text(10, 5, 57), "Flags indicate data may have been changed without update.");
}

TEST_F(StockScreenTest, F9SavesAndStaysOnTheScreen) {
  // Writing record 15 also makes the file fifteen records long before the save, so the size check
  // below shows that the save adds nothing past the item's own lines.
  fixture.Put("STORE-3.DT1", 15, StoreStockRecord{});  // line 15 holds no stock number
  Start();
  Inquire("A100", "{F2}BOLT{ENTER}{F9}");
  EXPECT_EQ(Text(1, 45, 4), "BOLT") << "redrawn after the save";
  EXPECT_FALSE(stockState.ChangesPending);

  StockMasterRecord m = fixture.Get<StockMasterRecord>("ST-2.DT1", 1);
  EXPECT_EQ(m.description, FieldText("BOLT", 35));
  auto store = Bytes("STORE-3.DT1");
  ASSERT_EQ(store.size(), 15 * StoreStockRecord::Length) << "fifteen records, no more";
  for (int k = 1; k <= 15; ++k) {
    StoreStockRecord s = fixture.Get<StoreStockRecord>("STORE-3.DT1", k);
    EXPECT_EQ(s.stockNumber, "A100           ") << k;
    // The save has to fill in the stock number even on lines that had none, in the state as well
    // as on file, or the two would differ here.
    EXPECT_EQ(s, stockState.ItemStoreLines[k]) << k;
  }
  EXPECT_EQ(fixture.Get<StoreStockRecord>("STORE-3.DT1", 1).totalInventory, 12)
      << "the total the display computed";

  // Nothing pending after the save: leaving asks nothing.
  terminal.Type("{F10}");
  // The inquiry stopped while waiting for a key, so the key loop is entered again on the same
  // state; a new inquiry would not show what the save left pending.
  EXPECT_EQ(StockScreenKeys(p(), stockState), ScreenId::MainMenu);
}

TEST_F(StockScreenTest, MasterRecordThatIsNotOnFile) {
  // Points index entry 2 at master record m and asks for B200. The inquiry must name the missing
  // record, go back to the lookup after ENTER and leave all three files byte for byte as they
  // were.
  auto check = [&](int16_t m) {
    fixture.IndexEntry(2, "B200", m);
    Restart();
    auto before = std::vector{Bytes("st-1.DT1"), Bytes("ST-2.DT1"), Bytes("STORE-3.DT1")};
    EXPECT_EQ(Inquire("B200", "{ENTER}"), ScreenId::StockInquiry) << m;
    EXPECT_EQ(Text(13, 10, 45), "STOCK NUMBER B200 HAS NO STOCK RECORD ON FILE") << m << "\n" << Screen();
    EXPECT_EQ((std::vector{Bytes("st-1.DT1"), Bytes("ST-2.DT1"), Bytes("STORE-3.DT1")}), before) << m;
  };
  // ST-2.DT1 holds one record.
  for (int16_t m : std::initializer_list<int16_t>{2, 0, -3}) check(m);
  // As long as it can be: the store records of record 2185 would pass 32767.
  auto master = Bytes("ST-2.DT1");
  // Each item owns fifteen store records, so item m ends at record 15 * m: 2184 ends at 32760, but
  // 2185 would end at 32775. The file is stretched so that master record 2185 does exist and the
  // refusal can come only from the store records.
  master.resize(2185 * StockMasterRecord::Length);
  WriteFileBytes(dir.File("ST-2.DT1"), master);
  check(2185);
}

}  // namespace
