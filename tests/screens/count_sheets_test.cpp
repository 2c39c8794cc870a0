// Count sheets, to the byte in the printer stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "eom/report_framework.h"
#include "eom/report_pages.h"
#include "eom/reports.h"
#include "eom_fixture.h"

namespace {

// NaN never compares equal, not even to itself, so figures holding it have to be compared by their
// bytes.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

class CountSheetsTest : public EomTest {
 protected:
  // Store 1 is written as a full record because its address lines are part of the expected
  // heading. The categories are stored with B ahead of A, so groups printed in record order would
  // not match the expected sheet.
  void SetUp() override {
    StoreInfoRecord s;
    s.abbreviation = "NO";
    s.name = FieldText("North Store", 25);
    s.address1 = FieldText("1 Main St", 20);
    s.address2 = FieldText("Springfield", 20);
    s.address3 = FieldText("IL", 20);
    s.address4 = FieldText("62701", 20);
    s.currentMonth = FieldText("MARCH", 10);
    fixture.Put("STRINF.DT2", 1, s);
    fixture.Store(2, "SO", "South Store", "MARCH");
    fixture.Category(1, "B ", "Bolts").Category(2, "A ", "Apples");
  }
  // The heading takes ten lines, blank line and rules included, and the page break test counts on
  // that number. Names and addresses keep their padding to the field width because the comparison
  // is to the byte.
  std::string Heading(int page) const {
    const std::string rule(80, '_');
    return Lines({
        At({{5, FieldText("North Store", 25)}, {31, "End Of Month Inventory Report"}, {69, "03-15-2026"}}),
        At({{5, FieldText("1 Main St", 20)}, {39, "Count Sheet"}}),
        At({{5, FieldText("Springfield", 20)}}),
        At({{5, FieldText("IL", 20)},
            {38, "Sales For MARCH     "},
            {70, "Page  " + std::to_string(page) + " "}}),
        At({{5, FieldText("62701", 20)}}),
        "",
        rule,
        At({{1, "Stock"}, {60, "Store  Sold"}}),
        At({{1, "Number"}, {12, "Description          Start  In  Out  Total Sold Count  YTD  Retail"}}),
        rule,
    });
  }
  // Three lines with the blank ones, which also count towards the page length.
  static std::string Group(const std::string& name) { return Lines({"", At({{5, "GROUP: " + name}}), ""}); }
  // An item line: the shown stock number and description, then begin, in, out, total,
  // sold, ytd and the retail price as printed.
  static std::string Item(const std::string& number, const std::string& description,
                          const std::vector<std::string>& f) {
    // f must hold all seven strings, in the order given above. The blank for the handwritten count
    // is fixed at column 60, between sold and year to date.
    return Lines({At({{1, number},
                      {11, description},
                      {33, f[0]},
                      {39, f[1]},
                      {44, f[2]},
                      {49, f[3]},
                      {55, f[4]},
                      {60, "_____"},
                      {66, f[5]},
                      {72, f[6]}})});
  }
};

TEST_F(CountSheetsTest, GroupsInCodeOrderWithTheirItems) {
  fixture.Item(1, "A200", "Apple two", "A").Line(1, 1, {.price = 2, .begin = 4});
  // The stock number is cut to 9 characters and the description to 20 on the sheet. The total is
  // 10 + 5 - 3 = 12.
  fixture.Item(2, "A100-LONG-NUMBER", "Apples in a very long description", "A")
      .Line(1 + 1, 1, {.price = 12.5f, .begin = 10, .in = 5, .out = 3, .sold = 0, .ytd = 20});
  // Priced for store 2 only, so it must be missing from the sheet of store 1.
  fixture.Item(3, "A150", "Unpriced here", "A").Line(3, 2, {.price = 1, .begin = 9});
  fixture.Item(4, "B1", "Bolt", "B")
      .Line(4, 1, {.price = 0.5f, .begin = -2, .in = 0, .out = 1, .sold = 7, .ytd = 123});
  fixture.Item(5, "Z9", "Zebra", "ZZ").Line(5, 1, {.price = 1000, .begin = 1});
  Start();
  EXPECT_FALSE(Menu("{F1}1{ENTER}99{ENTER}{ENTER}"));
  const std::string expected =
      Heading(1) + Group(FieldText("Apples", 25)) +
      Item("A100-LONG", "Apples in a very lon", {" 10 ", " 5 ", " 3 ", " 12 ", " 0 ", " 20 ", "  12.50"}) +
      Item("A200", "Apple two", {" 4 ", " 0 ", " 0 ", " 4 ", " 0 ", " 0 ", "   2.00"}) +
      Group(FieldText("Bolts", 25)) +
      Item("B1", "Bolt", {"-2 ", " 0 ", " 1 ", "-3 ", " 7 ", " 123 ", "   0.50"}) + Group("?????") +
      Item("Z9", "Zebra", {" 1 ", " 0 ", " 0 ", " 1 ", " 0 ", " 0 ", "1000.00"}) + "\f";
  EXPECT_EQ(Printed(), expected);
  EXPECT_EQ(Printed().find('\0'), std::string::npos) << "no zero bytes reach the printer";
}

TEST_F(CountSheetsTest, ScreenShowsTheAddressBlockWhileSearching) {
  Start();
  // The report is called directly, without the menu, so that its last screen is still there to
  // read.
  Call("1{ENTER}99{ENTER}{ENTER}", [&] { PrintCountSheets(p()); });
  EXPECT_EQ(Text(5, 10, 30), "SEARCHING FOR PRINTOUT RECORDS");
  EXPECT_EQ(
      Row(8),
      FieldText(
          At({{5, FieldText("North Store", 25)}, {31, "End Of Month Inventory Report"}, {69, "03-15-2026"}}),
          80));
  EXPECT_EQ(Row(9), FieldText(At({{5, "1 Main St"}, {39, "Count Sheet"}}), 80));
  // On the screen the month stands at column 31 and no page number follows; the printed heading
  // has it at column 38.
  EXPECT_EQ(Row(11), FieldText(At({{5, FieldText("IL", 20)}, {31, "Sales For MARCH"}}), 80));
  EXPECT_EQ(Text(12, 5, 5), "62701");
  EXPECT_EQ(Attr(5, 10), 0x78) << "8 on 7";
}

TEST_F(CountSheetsTest, PageTwoAfterTheLineThatBringsTheCounterTo63) {
  // 10 heading lines, 3 group lines, 50 items: the 50th item brings the counter to 63.
  for (int m = 1; m <= 51; ++m) {
    // The leading zero keeps the text order equal to the number order; without it N10 would sort
    // ahead of N2 and the 50th line would not be N50.
    std::string n = "N" + std::string(m < 10 ? "0" : "") + std::to_string(m);
    fixture.Item(m, n, "Nut", "A").Line(m, 1, {.price = 1});
  }
  Start();
  Menu("{F1}1{ENTER}99{ENTER}{ENTER}");
  const std::string out = Printed();
  const std::string line50 = "N50" + At({{11, "Nut"}}).substr(3);
  size_t at50 = out.find("N50");
  ASSERT_NE(at50, std::string::npos);
  size_t eol = out.find("\r\n", at50);
  EXPECT_EQ(out.substr(eol, 3), "\r\n\f") << "the page ejects after item 50";
  EXPECT_EQ(out.substr(eol + 3, Heading(2).size()), Heading(2));
  EXPECT_EQ(out.substr(eol + 3 + Heading(2).size(), 3), "N51") << "no group heading again on page 2";
  EXPECT_EQ(out.back(), '\f');
  // One form feed comes after item 50 and one at the end of the sheet.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 2);
}

TEST_F(CountSheetsTest, AStoreListedTwicePrintsTwoSheetsFromPageOne) {
  fixture.Item(1, "A1", "Apple", "A").Line(1, 1, {.price = 1});
  Start();
  // Stores are keyed one by one and 99 ends the list, which prints in the order keyed: 1, 2, 1.
  Menu("{F1}1{ENTER}2{ENTER}1{ENTER}99{ENTER}{ENTER}");
  const std::string out = Printed();
  const std::string sheet1 = Heading(1) + Group(FieldText("Apples", 25)) +
                             Item("A1", "Apple", {" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", "   1.00"}) +
                             "\f";
  ASSERT_EQ(out.substr(0, sheet1.size()), sheet1);
  EXPECT_EQ(out.substr(out.size() - sheet1.size()), sheet1) << "the second copy starts again at page 1";
  // With store 1's sheet cut from both ends, what is left must be the sheet of store 2.
  const std::string middle = out.substr(sheet1.size(), out.size() - 2 * sheet1.size());
  EXPECT_NE(middle.find("South Store"), std::string::npos);
  EXPECT_EQ(middle.find("GROUP"), std::string::npos) << "store 2 carries nothing: heading only";
  EXPECT_EQ(middle.back(), '\f');
}

// The heading a store's count sheet keeps for its later pages prints, page after page,
// what a heading made afresh prints: for awkward store records, across the page numbers
// that widen the page item, and when the date turns over between two pages.
TEST_F(CountSheetsTest, AKeptPageHeadingPrintsWhatAFreshOnePrints) {
  Start();
  struct Case {
    const char* name;
    int16_t line;
    std::function<void(StoreInfoRecord&)> change;
    // Where the page numbers go on from at the 90th page, when not 0.
    int16_t laterPages = 0;
  };
  // The length is given because a plain literal would end at its first zero byte and leave just
  // AB.
  const std::string nuls("AB\0\0CD", 6);
  const Case cases[] = {
      {"the store of the other tests", 1, [](StoreInfoRecord&) {}},
      {"a record never written", 1, [](StoreInfoRecord& s) { s = StoreInfoRecord{}; }},
      {"NULs inside the texts", 1,
       [&](StoreInfoRecord& s) {
         s.name = FieldText(nuls, 25);
         s.address1 = s.address3 = FieldText(nuls, 20);
         s.currentMonth = std::string("MA\0CH", 5) + std::string(5, '\0');
       }},
      {"every text at its full width, code page 437 bytes among them", 2,
       [](StoreInfoRecord& s) {
         s.name = std::string(25, '\xDB');
         s.address1 = s.address2 = s.address3 = s.address4 = std::string(20, 'W');
         s.currentMonth = std::string(10, '\xC4');
       }},
      {"a store line beyond the table", 31, [](StoreInfoRecord&) {}},
      {"page numbers that grow to the line's end", 1, [](StoreInfoRecord&) {}, 990},
      {"page numbers that grow past the line's end", 1, [](StoreInfoRecord&) {}, 9990},
  };
  // The cases change the loaded store table and nothing restores it, so their order matters: the
  // two page number cases at the end run on store 1 as the NUL case left it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.line < static_cast<int>(p().StoreTable.size()))
      c.change(p().StoreTable[static_cast<size_t>(c.line)]);
    // Prints 120 headings and returns only what they added. The flush before taking the size keeps
    // earlier output still in the buffer from being counted as part of this run.
    auto pages = [&](KeptPageHeading* kept) {
      p().printer.Flush();
      const size_t from = Printed().size();
      ReportContext r;
      r.reportType = ReportContext::Type::CountSheet;
      r.storeLine = c.line;
      for (int page = 1; page <= 120; ++page) {
        // The page item starts at column 70 and is "Page  ", the number and a blank. Four digits
        // fill it to column 80, the end of the line, and five digits reach column 81; starting
        // again from 990 or 9990 crosses these widths within the 31 pages left.
        if (page == 90 && c.laterPages != 0) r.pageNumber = c.laterPages;
        // The date changes between pages 59 and 60, so a heading that kept its first date would
        // differ from the fresh one.
        platform.today = page < 60 ? "03-15-2026" : "03-16-2026";
        CountSheetHeading(p(), r, kept);
        p().printer.FormFeed();
      }
      p().printer.Flush();
      return Printed().substr(from);
    };
    const std::string fresh = pages(nullptr);
    // A new one for each case, since it holds lines made from one store's record. It then lasts
    // through all 120 pages of the run.
    KeptPageHeading kept;
    EXPECT_EQ(pages(&kept), fresh);
    EXPECT_TRUE(kept.made) << "every unchanging line is kept";
  }
}

// The figures a walk reads before listing a store are each record's own, in the
// walk's order, for every store line and master record a damaged index can name; a
// record the store file's copy does not hold reads as not carried, left to the walk.
TEST_F(CountSheetsTest, AWalksFiguresAreEachRecordsOwn) {
  for (int m = 1; m <= 3; ++m)
    fixture.Item(m, "S" + std::to_string(m))
        .Line(m, 1, {.price = 1.5f * static_cast<float>(m), .begin = -1, .in = 2, .out = 3, .sold = 4})
        .Line(m, 15, {.price = NaN, .counted = INT16_MIN, .ytd = INT16_MAX});
  fixture.Item(4, "S4").Line(4, 2, {.price = 0.01f, .begin = 7});
  Start();
  const ItemFiles files(p());
  // Out of order, with record 1 twice and with numbers below, just above and far above the four
  // items, so that figures stored by record number instead of by place in the walk would be found
  // out.
  const std::vector<int16_t> records = {3, 1, 0, -1, 2, 4, 5, 900, INT16_MAX, 1};
  // Shared by all the lines below, so figures left over from one walk must not show through in the
  // next.
  std::vector<StoreFigures> figures;
  for (int line : {1, 2, 3, 15, -1, 0, 16}) {
    SCOPED_TRACE(line);
    files.FiguresInOrder(line, records, figures);
    ASSERT_EQ(figures.size(), records.size());
    for (size_t k = 0; k < records.size(); ++k) {
      const long m = records[k];
      const bool held = line >= 1 && line <= 15 && m >= 1 && m <= 4;
      ASSERT_EQ(files.Holds(records[k], line), held) << m;
      if (held) {
        const StoreFigures read = files.Figures(records[k], line);
        EXPECT_EQ(std::memcmp(&figures[k], &read, sizeof read), 0) << m;
      } else {
        EXPECT_FALSE(Carried(figures[k])) << m;
      }
    }
  }
  // The room of a longer walk is reused for a shorter one.
  files.FiguresInOrder(1, {2}, figures);
  // The vector held ten entries before this walk of one; it must shrink to the walk's length.
  // Record 2 was priced 1.5 * 2 = 3.
  ASSERT_EQ(figures.size(), 1U);
  EXPECT_EQ(figures[0].retailPrice, 3.0f);
}

TEST_F(CountSheetsTest, AbandonPrintsNothing) {
  fixture.Item(1, "A1", "Apple", "A").Line(1, 1, {.price = 1});
  Start();
  // 98 gives up the report even though a store has already been chosen, so not even a heading may
  // reach the printer.
  EXPECT_FALSE(Menu("{F1}1{ENTER}98{ENTER}"));
  EXPECT_EQ(Printed(), "");
  EXPECT_TRUE(p().CategoryOrderFlag) << "the order was set on entry and stays for the visit";
}

}  // namespace
