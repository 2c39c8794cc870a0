// The end-of-month and mid-month summaries and the summary of one category: figures,
// margins, totals and page breaks, on the printer and on the screen.
#include <gtest/gtest.h>

#include "eom/reports.h"
#include "eom_fixture.h"

namespace {

const std::string Rule(80, '_');

class SummariesTest : public EomTest {
 protected:
  void SetUp() override {
    fixture.Store(1, "NO", "North Store", "MARCH").Store(2, "SO", "South Store", "MARCH");
    fixture.Category(1, "A ", "Apples").Category(2, "B ", "Bolts");
  }
  // Margins 40, 33 and 12 in group A (average 28), 45 in group B; the store averages 36.
  void MarginExample() {
    // Item margins are whole numbers before they are averaged: (40 + 33 + 12) / 3 gives 28, where
    // the exact margins would give 28.6. The store averages its groups and not its items: (28 +
    // 45) / 2 = 36.5, shown as 36. On hand the groups are worth 4 * 6 + 1 * 2 = 26 and 2 * 11 =
    // 22, and the cost of sales is 6 * 6 + 7 = 43 and 11.
    fixture.Item(1, "A1", "Apple one", "A", "", 6)
        .Line(1, 1, {.price = 10, .begin = 10, .counted = 4, .sold = 6});
    fixture.Item(2, "A2", "Apple two", "A", "", 2).Line(2, 1, {.price = 3, .begin = 1, .counted = 1});
    fixture.Item(3, "A3", "Apple three", "A", "", 7).Line(3, 1, {.price = 8, .begin = 1, .sold = 1});
    fixture.Item(4, "B1", "Bolt", "B", "", 11)
        .Line(4, 1, {.price = 20, .begin = 3, .counted = 2, .sold = 1, .ytd = 9});
  }
  // f must hold eight texts: begin, in, out, total, sold, counted, year to date, and then retail
  // and cost as one text. Sold comes before counted here, the other way round from the fixture's
  // figures.
  static std::string ItemLine(const std::string& number, const std::string& description,
                              const std::vector<std::string>& f) {
    return At({{1, number},
               {11, description},
               {27, f[0]},
               {32, f[1]},
               {36, f[2]},
               {41, f[3]},
               {48, f[4]},
               {54, f[5]},
               {59, f[6]},
               {64, f[7]}});
  }
  static std::string PrinterHeadings() {
    return Lines({Rule, At({{1, "Stock"}, {53, "Store"}, {60, "Sold"}}),
                  At({{1, "Number"},
                      {12, "Description"},
                      {26, "Start  In  Out Total  Sold  Cnt   YTD    Retail  Cost"}}),
                  Rule});
  }
};

TEST_F(SummariesTest, EndOfMonthSummaryOnThePrinter) {
  MarginExample();
  Start();
  // The keys pick the summary, store 1, 99 to end the list of stores, and the printer. The menu's
  // result is false because it is waiting for a key again and has not been left.
  EXPECT_FALSE(Menu("{F3}1{ENTER}99{ENTER}P{ENTER}"));
  const std::string name = FieldText("North Store", 25), month = FieldText("MARCH", 10);
  // The whole printout is compared, so a blank line too many or a missing form feed at the end
  // fails as surely as a wrong figure.
  const std::string expected =
      Lines({At({{25, "End Of Month Inventory Report"}, {69, "03-15-2026"}}),
             At({{25, "Summary Report for " + name}}), "", At({{31, "Sales For " + month}}), ""}) +
      PrinterHeadings() + Lines({"", At({{5, "GROUP: " + FieldText("Apples", 25)}}), ""}) +
      Lines({
          ItemLine("A1", "Apple one",
                   {" 10 ", " 0 ", " 0 ", " 10 ", " 6 ", " 4 ", " 0 ", "   10.00    6.00"}),
          ItemLine("A2", "Apple two", {" 1 ", " 0 ", " 0 ", " 1 ", " 0 ", " 1 ", " 0 ", "    3.00    2.00"}),
          ItemLine("A3", "Apple three",
                   {" 1 ", " 0 ", " 0 ", " 1 ", " 1 ", " 0 ", " 0 ", "    8.00    7.00"}),
          "",
          At({{20, "Group Total Value of Inventory on Hand  $  26.00"}}),
          At({{33, "Cost Value of Goods Sold   $  43.00"}}),
          At({{39, "Margin of Profit   28 %"}}),
          "",
          "",
          "",
          At({{5, "GROUP: " + FieldText("Bolts", 25)}}),
          "",
          ItemLine("B1", "Bolt", {" 3 ", " 0 ", " 0 ", " 3 ", " 1 ", " 2 ", " 9 ", "   20.00   11.00"}),
          "",
          At({{20, "Group Total Value of Inventory on Hand  $  22.00"}}),
          At({{33, "Cost Value of Goods Sold   $  11.00"}}),
          At({{39, "Margin of Profit   45 %"}}),
          "",
          "",
          "",
          At({{10, "Report Summary  For " + name + "Sales For " + month}}),
          "",
          At({{20, "Total Value of Inventory on Hand      48.00"}}),
          "",
          At({{28, "Cost Value of Goods Sold   $  54.00"}}),
          "",
          At({{28, "Average Margon of Profit    36  %"}}),
      }) +
      "\f";
  EXPECT_EQ(Printed(), expected);
}

// The value comes from the book stock, 10 + 5 - 3 = 12 at 2.50, which makes 30.00; by the count of
// 99 it would be 247.50. The 7 sold must leave the cost of sales at 0.00.
TEST_F(SummariesTest, MidMonthValuesTheBookStock) {
  fixture.Item(1, "A1", "Apple", "A", "", 2.5)
      .Line(1, 1, {.price = 5, .begin = 10, .in = 5, .out = 3, .counted = 99, .sold = 7});
  Start();
  Menu("{F7}1{ENTER}99{ENTER}P{ENTER}");
  const std::string out = Printed();
  EXPECT_NE(out.find(At({{25, "Mid-Month Report for " + FieldText("North Store", 25)}}) + "\r\n"),
            std::string::npos);
  EXPECT_NE(out.find(At({{20, "Group Total Value of Inventory on Hand  $  30.00"}}) + "\r\n" +
                     At({{39, "Margin of Profit   50 %"}})),
            std::string::npos)
      << "no cost-of-sales line in the mid-month group totals\n"
      << out;
  EXPECT_NE(out.find(At({{28, "Cost Value of Goods Sold   $   0.00"}})), std::string::npos);
  EXPECT_NE(out.find(At({{20, "Total Value of Inventory on Hand      30.00"}})), std::string::npos);
}

TEST_F(SummariesTest, WideValuesPrintInFullAfterPercent) {
  fixture.Item(1, "A1", "Gold", "A", "", 12345.67).Line(1, 1, {.price = 20000, .counted = 1});
  // Cost far above a tiny price: the margin is a large negative number, printed in full.
  fixture.Item(2, "B1", "Dust", "B", "", 1000).Line(2, 1, {.price = 0.01f, .counted = 0});
  Start();
  Menu("{F3}1{ENTER}99{ENTER}P{ENTER}");
  const std::string out = Printed();
  EXPECT_NE(out.find("Group Total Value of Inventory on Hand  $%12345.67"), std::string::npos) << out;
  EXPECT_NE(out.find("Margin of Profit  -9999900 %"), std::string::npos) << out;
  EXPECT_NE(out.find("Average Margon of Profit   -4999931  %"), std::string::npos) << out;
}

TEST_F(SummariesTest, EachStoreStartsFromZero) {
  MarginExample();
  Start();
  // Store 1 is asked for twice before the 99, so one run prints the same summary two times. Sums
  // carried over from the first would double the second's 48.00.
  Menu("{F3}1{ENTER}1{ENTER}99{ENTER}P{ENTER}");
  const std::string out = Printed();
  const std::string store = At({{20, "Total Value of Inventory on Hand      48.00"}});
  size_t first = out.find(store);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(out.find(store, first + 1), std::string::npos) << "the second summary shows the same 48.00";
  // Two equal summaries split exactly in the middle, so comparing the halves compares every line
  // of both.
  EXPECT_EQ(out.substr(0, out.size() / 2), out.substr(out.size() / 2)) << "two identical summaries";
}

TEST_F(SummariesTest, ScreenPausesAfterLine21AndRepeatsTheHeadings) {
  for (int m = 1; m <= 20; ++m) {
    // The zero in front keeps all the numbers three characters long, as the checks on A17 and A18
    // read them.
    std::string n = "A" + std::string(m < 10 ? "0" : "") + std::to_string(m);
    fixture.Item(m, n, "Apple", "A", "", 1).Line(m, 1, {.price = 2, .begin = 1});
  }
  Start();
  Menu("{F3}1{ENTER}99{ENTER}S");
  // Headings count 5, so the 17th item line brings the counter past 21.
  int pause = 0;
  for (int row = 1; row <= 24; ++row)
    if (Row(row).find("Press any Key to Go On") != std::string::npos) pause = row;
  ASSERT_GT(pause, 0) << Screen();
  // After A16 the counter is at 5 + 16 = 21, which is not yet past the limit; A17 makes it 22, so
  // it must stand right above the prompt.
  EXPECT_EQ(Text(pause - 1, 1, 3), "A17") << Screen();
  EXPECT_EQ(Row(pause).find("A18"), std::string::npos);

  // The x answers the pause. The next screen then has to repeat the headings before it goes on
  // with A18, so no item is lost or shown twice.
  Menu("{F3}1{ENTER}99{ENTER}Sx");
  EXPECT_EQ(Text(2, 3, 26), "Group " + FieldText("Apples", 20)) << Screen();
  EXPECT_EQ(Attr(2, 3), 0x78) << "8 on 7";
  EXPECT_EQ(Text(7, 1, 3), "A18") << Screen();
}

TEST_F(SummariesTest, ScreenGroupTotalsAndStoreSummary) {
  MarginExample();
  Start();
  Menu("{F3}1{ENTER}99{ENTER}S");
  bool found = false;
  // The row is searched for, since it depends on how many lines came before; the flag makes the
  // test fail if the loop never meets it.
  for (int row = 1; row <= 24; ++row)
    if (Row(row) == FieldText(At({{20, "Group Total Value of Inventory on Hand  $  26.00"}}), 80)) {
      found = true;
      EXPECT_EQ(Row(row + 1), FieldText(At({{33, "Cost Value of Goods Sold  $  43.00"}}), 80))
          << "two spaces";
    }
  EXPECT_TRUE(found) << Screen();
  // One key for the pause after each of the two groups brings up the store's own summary.
  Menu("{F3}1{ENTER}99{ENTER}Sxx");
  // The rule follows the store line on the same row and runs on into the next.
  EXPECT_EQ(
      Row(2),
      FieldText(At({{10, "For " + FieldText("North Store", 25) + "Sales For " + FieldText("MARCH", 10)}}),
                58) +
          std::string(22, '_'));
  // The store line ends at column 58: 9 spaces, 4 and 25 for the store, 10 and 10 for the month.
  // That leaves room for 22 of the rule's 80 underscores, and the other 58 run on here.
  EXPECT_EQ(Row(3), std::string(58, '_') + std::string(22, ' '));
  EXPECT_EQ(Text(5, 33, 14), "Report Summary") << Screen();
  EXPECT_EQ(Row(7), FieldText(At({{20, "Total Value of Inventory on Hand      48.00"}}), 80));
  EXPECT_EQ(Row(9), FieldText(At({{28, "Cost Value of Goods Sold   $  54.00"}}), 80));
  EXPECT_EQ(Row(11), FieldText(At({{28, "Average Margon of Profit    36  %"}}), 80));
  EXPECT_EQ(Text(12, 1, 22), "Press any Key to Go On");
}

// ---- the summary of one category ----

TEST_F(SummariesTest, OneCategoryWorkedExample) {
  // On hand are 2 * 4 + 0 + 5 * 4 = 28.00, and sold are 1 * 4 + 3 * 4 = 16.00. The margins 60, 60
  // and 20 average 46.67, shown as 47. A4 has no price and AB1 another code; either one would add
  // 50 * 4 = 200.00 if it were let in.
  fixture.Item(1, "A1", "One", "A", "", 4).Line(1, 2, {.price = 10, .counted = 2, .sold = 1});
  fixture.Item(2, "A2", "Two", "A", "", 4).Line(2, 2, {.price = 10, .counted = 0, .sold = 3});
  fixture.Item(3, "A3", "Three", "A", "", 4).Line(3, 2, {.price = 5, .counted = 5, .sold = 0});
  fixture.Item(4, "A4", "Unpriced", "A", "", 4).Line(4, 2, {.price = 0, .counted = 50});
  fixture.Item(5, "AB1", "Other code", "AB", "", 4).Line(5, 2, {.price = 10, .counted = 50});
  Start();
  Menu("{F5}2{ENTER}aP");
  const std::string expected =
      "STORE: South Store   CATEGORY: A Apples\r\n" + PrinterHeadings() +
      Lines({
          ItemLine("A1", "One", {" 0 ", " 0 ", " 0 ", " 0 ", " 1 ", " 2 ", " 0 ", "   10.00    4.00"}),
          ItemLine("A2", "Two", {" 0 ", " 0 ", " 0 ", " 0 ", " 3 ", " 0 ", " 0 ", "   10.00    4.00"}),
          ItemLine("A3", "Three", {" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 5 ", " 0 ", "    5.00    4.00"}),
          "",
          "",
          At({{20, "Group Total Value of Inventory on Hand  $  28.00"}}),
          At({{33, "Cost Value of Goods Sold   $  16.00"}}),
          At({{39, "Margin of Profit   47 %"}}),
      }) +
      "\f";
  EXPECT_EQ(Printed(), expected);
}

TEST_F(SummariesTest, OneCategoryOnTheScreenAfterManyLines) {
  for (int m = 1; m <= 16; ++m)
    fixture.Item(m, "A" + std::to_string(100 + m), "Apple", "A", "", 1)
        .Line(m, 1, {.price = 2, .counted = 1});
  Start();
  Menu("{F5}1{ENTER}AS");
  // 5 heading lines and 16 items: past 18, so the totals wait for ENTER.
  EXPECT_EQ(Text(24, 1, 17), "<Enter> To Go On ") << Screen();
  // After ENTER the totals come on the same screen page as the prompt's answer: sixteen items at a
  // cost of 1 make 16.00, and the margin of (2 - 1) / 2 follows on the very next row, with no
  // cost-of-sales line between them.
  Menu("{F5}1{ENTER}AS{ENTER}");
  EXPECT_EQ(Row(10), FieldText(At({{20, "Group Total Value of Inventory on Hand  $  16.00"}}), 80))
      << Screen();
  EXPECT_EQ(Row(11), FieldText(At({{39, "Margin of Profit   50 %"}}), 80));
  EXPECT_EQ(Text(12, 1, 22), "Press any Key to Go On");
}

// An item is listed when its index entry's code without its trailing spaces is the key
// as typed (a letter in either case): a zero byte is no space, a leading space counts, a
// deleted entry (master record 0) is never listed, and an extended key is its two bytes.
TEST_F(SummariesTest, OneCategoryListsTheCodesThatAreTheKeyWithTrailingSpaces) {
  using namespace std::string_literals;
  // The s suffix matters: a plain literal would end at its zero byte, and "\0;" would become an
  // empty code. K1 to K8 take records 1 to 8.
  const std::pair<std::string, std::string> items[] = {
      {"K1", "A "}, {"K2", "A\0"s}, {"K3", " A"}, {"K4", "AB"},
      {"K5", "a "}, {"K6", "B "},   {"K7", "  "}, {"K8", "\0;"s},
  };
  int m = 0;
  for (const auto& [number, code] : items) {
    ++m;
    fixture.Item(m, number, "Item", code, "", 1).Line(m, 1, {.price = 2, .counted = 1});
  }
  // The code would match the key A, so only the master record of 0 can keep K9 off the list.
  fixture.IndexEntry(m + 1, "K9", 0, "A ");
  // Codes of other lengths, as a change of an entry can leave them in memory (master
  // records 10 on; index record 9 is the deleted entry).
  const std::pair<std::string, std::string> inMemory[] = {
      {"L1", "A"}, {"L2", "A  "}, {"L3", "AB "}, {"L4", ""}};
  m = 9;
  for (const auto& [number, code] : inMemory) {
    ++m;
    // On file these carry Z, which no expected list contains for the key Z; the codes under test
    // are put in after the start.
    fixture.Item(m, number, "Item", "Z", "", 1).Line(m, 1, {.price = 2, .counted = 1});
  }
  struct Case {
    const char* key;
    std::vector<std::string> listed;
  };
  // Only the code loses its trailing spaces, not the key. So a typed space matches neither K7 nor
  // L4, whose codes come down to nothing. The key is raised to a capital but the code is not, so
  // K5 with its small a is never listed. F1 is a zero byte and ';', the code of K8.
  const Case cases[] = {
      {"A", {"K1", "L1", "L2"}}, {"a", {"K1", "L1", "L2"}}, {"B", {"K6"}},
      {"{SPACE}", {}},           {"{F1}", {"K8"}},          {"Q", {}},
  };
  Start();
  // The codes are changed after Start has loaded the index, and the entries are found by their
  // padded number and not by position.
  for (int i = 1; i <= p().StockIndexCount; ++i)
    for (const auto& [number, code] : inMemory)
      if (p().StockIndex[i].stockNumber == FieldText(number, 14)) p().StockIndex[i].categoryCode = code;
  for (const Case& c : cases) {
    // Emptied for each key, so that the listing read back belongs to this key alone.
    WriteFileBytes(dir.File("PRINTER.TXT"), {});
    Call(std::string("1{ENTER}") + c.key + "P", [&] { PrintGroupSummary(p()); });
    std::vector<std::string> listed;
    const std::string printed = Printed();
    // Item lines: the stock number from column 1, the description "Item" from column 11.
    for (size_t at = 0, end; (end = printed.find("\r\n", at)) != std::string::npos; at = end + 2)
      if (const std::string line = printed.substr(at, end - at);
          line.size() > 14 && line.substr(10, 4) == "Item")
        listed.push_back(line.substr(0, 2));
    EXPECT_EQ(listed, c.listed) << "key " << c.key << "\n" << printed;
  }
}

// The heading names the category by the first counted record of its code, zero bytes
// printed as spaces; a code no counted record has is "?????".
TEST_F(SummariesTest, OneCategoryHeadingNamesTheFirstCountedRecordOfItsCode) {
  using namespace std::string_literals;
  fixture.Category(1, "A ", "Apples").Category(2, "A ", "Avocados");
  fixture.Category(3, "C ", "Ch\0rries"s).Category(4, "D ", "Dates");
  fixture.Item(1, "A1", "One", "A", "", 1).Line(1, 1, {.price = 2, .counted = 1});
  const std::pair<const char*, std::string> cases[] = {
      {"A", "A Apples"},
      {"c", "C Ch rries"},
      {"D", "D ?????"},
      {"Z", "Z ?????"},
  };
  Start();
  // The count is lowered after the start, so record 4 is past it and D must come out as unknown
  // although its record is on file. Avocados shares the code A but comes second, so it is never
  // the name shown.
  p().CategoryCount = 3;
  for (const auto& [key, named] : cases) {
    WriteFileBytes(dir.File("PRINTER.TXT"), {});
    Menu(std::string("{F5}1{ENTER}") + key + "P");
    const std::string printed = Printed();
    EXPECT_EQ(printed.substr(0, printed.find("\r\n")), "STORE: North Store   CATEGORY: " + named) << key;
  }
}

TEST_F(SummariesTest, OneCategoryLeavesTheSummaryTotalsAlone) {
  MarginExample();
  Start();
  Menu("{F3}1{ENTER}99{ENTER}P{ENTER}");
  const std::string alone = Printed();
  WriteFileBytes(dir.File("PRINTER.TXT"), {});
  // Both reports run in one visit to the menu, with no restart between them, so any sum the
  // category summary left behind would reach the store's summary.
  Menu("{F5}1{ENTER}AP{F3}1{ENTER}99{ENTER}P{ENTER}");
  const std::string after = Printed();
  // The category listing comes first in the printer file, so only the tail, as long as the summary
  // printed alone, is compared.
  EXPECT_EQ(after.substr(after.size() - alone.size()), alone);
}

TEST_F(SummariesTest, OneCategoryRefusesALineThatNamesNoStore) {
  Start();
  Menu("{F5}7{ENTER}");
  EXPECT_EQ(Text(24, 10, 20), "No store on line 7; ") << Screen();
  EXPECT_TRUE(Menu("{F5}7{ENTER}{ENTER}{F10}")) << "ENTER goes back to the menu";
}

}  // namespace
