// The store count merge: the worked examples, stopping with 999 and resuming, items the
// store does not carry, and the warning before a store is merged a second time.
#include <gtest/gtest.h>

#include "eom/report_framework.h"
#include "eom/reports.h"
#include "eom_fixture.h"

namespace {

class CountMergeTest : public EomTest {
 protected:
  // Record numbers run against the category order on purpose: a walk by record would ask for B1
  // first and put the keyed counts on the wrong items. A2 has price 0 in store 2, so the key
  // strings below hold counts for A1, A3, B1 and B2 only.
  void SetUp() override {
    Stores(3);
    // In category order: A1, A2 (unpriced in store 2), A3, B1, B2.
    fixture.Item(1, "B1", "Bolt", "B").Line(1, 2, {.price = 1, .begin = 1, .ytd = 1});
    fixture.Item(2, "A3", "Apple three", "A").Line(2, 2, {.price = 1, .begin = 3});
    fixture.Item(3, "A1", "Apple one", "A")
        .Line(3, 2, {.price = 12.5f, .begin = 10, .in = 5, .out = 3, .ytd = 20});
    fixture.Item(4, "A2", "Apple two", "A").Line(4, 2, {.price = 0, .begin = 40, .counted = 3, .ytd = 4});
    fixture.Item(5, "B2", "Bolt two", "B").Line(5, 2, {.price = 2, .begin = 5, .ytd = 2});
  }
  // The figures that follow from one count: total is begin + in - out, sold is total - counted,
  // and sold is added to the year to date. For item 3 with a count of 7 that gives 10 + 5 - 3 =
  // 12, 12 - 7 = 5 and 20 + 5 = 25.
  struct Figures {
    int16_t total, counted, sold, ytd;
    bool operator==(const Figures&) const = default;
  };
  Figures Of(int m) {
    StoreStockRecord s = StoreLine(m, 2);
    return {s.totalInventory, s.countedQuantity, s.soldThisMonth, s.soldYearToDate};
  }
  // Each call presses {F2} afresh, so a second Merge in a test starts from the menu and not at the
  // question where the first call's keys ran out. The tests expect true only from runs whose keys
  // end with {F10}.
  bool Merge(const std::string& keys) { return Menu("{F2}" + keys); }
};

TEST_F(CountMergeTest, WorkedExamplesAndUnpricedItemsUntouched) {
  Start();
  const auto unpriced = Bytes("STORE-3.DT1");
  EXPECT_TRUE(Merge("2{ENTER}7{ENTER}{ENTER}0{ENTER}4{ENTER}{ENTER}{F10}"));
  EXPECT_EQ(Of(3), (Figures{12, 7, 5, 25})) << "counted 7: total 12, sold 5, year to date 25";
  EXPECT_EQ(Of(2), (Figures{3, 0, 3, 3})) << "ENTER is a count of 0";
  EXPECT_EQ(Of(1), (Figures{1, 0, 1, 2}));
  EXPECT_EQ(Of(5), (Figures{5, 4, 1, 3}));
  const auto after = Bytes("STORE-3.DT1");
  const size_t a2 = (3 * 15 + 1) * StoreStockRecord::Length;  // item 4, store line 2
  EXPECT_TRUE(std::equal(after.begin() + a2, after.begin() + a2 + 35, unpriced.begin() + a2))
      << "A2 untouched";
  for (int line : {1, 3})
    for (int m = 1; m <= 5; ++m) EXPECT_EQ(StoreLine(m, line).countedQuantity, 0) << "other stores untouched";
  EXPECT_EQ(eom.MergeResume.position, 0);
}

TEST_F(CountMergeTest, EnterWithoutCountOfTheWorkedExample) {
  Start();
  Merge("2{ENTER}{ENTER}");
  // The figures are already in place while the merge still waits at A3: a count takes effect when
  // it is entered, not at the end. With a count of 0 the whole total of 12 is sold, and 20 + 12 =
  // 32.
  EXPECT_EQ(Of(3), (Figures{12, 0, 12, 32}));
}

TEST_F(CountMergeTest, TheScreenOfAnItem) {
  Start();
  Merge("2{ENTER}");
  EXPECT_EQ(Text(1, 1, 76), "Enter <999> to Stop;     If program is not discontinued, update will pick up");
  EXPECT_EQ(Text(12, 11, 29), "FOR " + FieldText("Store 2", 25));
  EXPECT_EQ(Row(13), FieldText("Stock Number  " + FieldText("A1", 14) + "      Descrip.  Apple one", 80));
  EXPECT_EQ(Row(15).substr(0, 60),
            At({{1, "Retail   "}, {10, "Sold             "}, {27, "     BEG   IN   OUT TOT. STR.     "}}));
  EXPECT_EQ(Row(16).substr(0, 60),
            At({{1, "Price    YTD              "}, {27, "     INV   (+)  (-) INV  TOT. Sold"}}));
  EXPECT_EQ(Text(16, 32, 3), "INV") << "beginning inventory from column 32";
  // Whole numbers keep a blank in front for the sign and one behind, so " 10 " at column 31 puts
  // its first digit in column 32, under the INV heading.
  EXPECT_EQ(Row(18), FieldText(At({{1, "$  12.50"},
                                   {10, "  20"},
                                   {31, " 10 "},
                                   {37, " 5 "},
                                   {42, " 3 "},
                                   {46, " 12 "},
                                   {51, " 0 "},
                                   {57, " 0 "}}),
                               80));
  EXPECT_EQ(Text(5, 5, 44), "Enter Store Count  or  <ENTER> For Next Line");
  EXPECT_EQ(Text(7, 5, 15), "<ENTER> = 0  ? ");
  // The attribute byte holds the foreground in its low four bits and the background in the next
  // three, so background 8 comes out as 0.
  EXPECT_EQ(Attr(14, 1), 0x04) << "the double rule in 4 on 8";
  EXPECT_EQ(Attr(15, 1), 0x1B) << "headings 11 on 1";
  EXPECT_EQ(Text(14, 1, 2), "\xCD\xCD");
}

TEST_F(CountMergeTest, StopWith999AndResumeWhereItStopped) {
  Start();
  EXPECT_TRUE(Merge("2{ENTER}7{ENTER}1{ENTER}999{ENTER}{ENTER}{F10}"));
  EXPECT_EQ(Of(3), (Figures{12, 7, 5, 25}));
  EXPECT_EQ(Of(2), (Figures{3, 1, 2, 2}));
  // The total stays 0 because it is only worked out when a count is accepted, and B1 was answered
  // with 999.
  EXPECT_EQ(Of(1), (Figures{0, 0, 0, 1})) << "the third priced item stays unchanged";
  EXPECT_EQ(eom.MergeResume.storeLine, 2);

  Merge("");
  EXPECT_EQ(Text(13, 15, 14), FieldText("B1", 14)) << "resumes at B1 without asking the store\n" << Screen();
  // The two zeros go to B1 and B2, the items left after the stop; no store line is keyed in front
  // of them.
  EXPECT_TRUE(Merge("0{ENTER}0{ENTER}{ENTER}{F10}"));
  EXPECT_EQ(Of(1), (Figures{1, 0, 1, 2}));
  EXPECT_EQ(Of(3), (Figures{12, 7, 5, 25})) << "items before the stop are not merged again";
  EXPECT_EQ(eom.MergeResume.position, 0) << "done: the next merge asks for a store";
}

TEST_F(CountMergeTest, ResumeFindsItsItemAfterTheIndexChanged) {
  Start();
  Merge("2{ENTER}7{ENTER}999{ENTER}{ENTER}{F10}");  // stopped at A3, position 3
  // A new stock number ahead of it shifts every position by one.
  StockIndexEntry added{FieldText("A0", 14), 6, "A "};
  // Slot 0 of the index is not an entry, so the new one goes in at slot 1 and the count is raised
  // by hand to match. A3 moves from position 3 to 4, and the resumed merge must still ask for it.
  p().StockIndex.insert(p().StockIndex.begin() + 1, added);
  ++p().StockIndexCount;
  fixture.Item(6, "A0", "Apple zero", "A").Line(6, 2, {.price = 1});
  Merge("");
  EXPECT_EQ(Text(13, 15, 14), FieldText("A3", 14)) << Screen();
}

TEST_F(CountMergeTest, EnterAtTheStoreQuestionTouchesNothing) {
  Start();
  const auto before = Bytes("STORE-3.DT1");
  EXPECT_EQ(Text(1, 1, 1), " ");
  Merge("");
  EXPECT_EQ(Text(4, 1, 3), "# 1") << "the stores are listed";
  EXPECT_EQ(Row(7).substr(9, 31), "Enter Line # of Store Location ");
  EXPECT_EQ(Row(9).substr(9, 22), "<ENTER> To GoTo Menu? ");
  // Background 11 keeps only its low three bits: 11 - 8 = 3, hence 0x34.
  EXPECT_EQ(Attr(7, 10), 0x34) << "4 on 11";
  // With three stores, 9 names none and the question stays open; the ENTER after it then goes back
  // to the menu.
  EXPECT_TRUE(Merge("9{ENTER}{ENTER}{F10}"));
  EXPECT_EQ(Bytes("STORE-3.DT1"), before);
}

TEST_F(CountMergeTest, StoreQuestionRefusesALineThatNamesNoStore) {
  Start();
  Merge("4{ENTER}");
  EXPECT_EQ(Text(23, 10, 34), "No store on line 4;  enter 1 to 3,") << Screen();
  Merge("4{ENTER}2{ENTER}");
  EXPECT_EQ(Text(13, 15, 2), "A1");
}

TEST_F(CountMergeTest, SecondMergeOfTheMonthIsConfirmedFirst) {
  Start();
  Merge("2{ENTER}7{ENTER}{ENTER}0{ENTER}4{ENTER}{ENTER}{F10}");
  const auto merged = Bytes("STORE-3.DT1");
  Merge("2{ENTER}");
  EXPECT_EQ(Text(10, 5, 52), "Counts of this store were already merged this month.") << Screen();
  EXPECT_TRUE(Merge("2{ENTER}x{F10}"));
  EXPECT_EQ(Bytes("STORE-3.DT1"), merged) << "going back writes nothing";
  // The c goes on past the warning and takes no ENTER. The same count of 7 gives the same 5 sold,
  // which is added once more: 25 + 5 = 30.
  EXPECT_TRUE(Merge("2{ENTER}c7{ENTER}{ENTER}0{ENTER}4{ENTER}{ENTER}{F10}"));
  EXPECT_EQ(Of(3), (Figures{12, 7, 5, 30})) << "merged again: the sales go into the year to date again";
}

TEST_F(CountMergeTest, CountsThatDoNotFitAreAskedAgain) {
  // This replaces the fixture's figures for A1. The total is 10, so a count of 0 means 32760 + 10
  // = 32770, over the 16-bit limit, while a count of 5 gives 32765 and fits.
  fixture.Line(3, 2, {.price = 1, .begin = 10, .ytd = 32760});
  Start();
  Merge("2{ENTER}0{ENTER}");
  EXPECT_EQ(Text(8, 10, 47), "That count gives figures beyond -32768 to 32767") << Screen();
  EXPECT_EQ(Of(3), (Figures{0, 0, 0, 32760})) << "nothing written";
  Merge("2{ENTER}0{ENTER}5{ENTER}");
  EXPECT_EQ(Of(3), (Figures{10, 5, 5, 32765}));
}

TEST_F(CountMergeTest, MenuOrderIsSortedOncePerVisit) {
  Start();
  // The count sheet sorts on entry; the merge that follows finds the order in place.
  Menu("{F1}98{ENTER}");
  ASSERT_TRUE(p().CategoryOrderFlag);
  std::swap(p().StockIndex[1], p().StockIndex[2]);  // A2 now stands first
  Merge("2{ENTER}");
  EXPECT_EQ(Text(13, 15, 2), "A1") << "A2 is not carried; the unsorted order shows A1 next";
  // The order flag outlives the single functions of the menu and is cleared on leaving it, so the
  // next visit sorts again.
  Menu("{F10}");
  EXPECT_FALSE(p().CategoryOrderFlag);
}

}  // namespace

namespace {

// Stores from line 16 on have no store records: nothing is listed, merged or written.
class HighStoreLineTest : public EomTest {};

TEST_F(HighStoreLineTest, LinesFrom16OnListAndMergeNothing) {
  Stores(16);
  fixture.Item(1, "A1", "Apple", "A");
  for (int line = 1; line <= 15; ++line) fixture.Line(1, line, {.price = 1, .begin = 2});
  Start();
  const auto before = Bytes("STORE-3.DT1");
  Menu("{F1}16{ENTER}99{ENTER}{ENTER}");
  const std::string sheet = Printed();
  EXPECT_NE(sheet.find("Store 16"), std::string::npos);
  EXPECT_EQ(sheet.find("GROUP"), std::string::npos) << "heading only";
  EXPECT_TRUE(Menu("{F2}16{ENTER}{ENTER}{F10}")) << "the merge has no item to ask about";
  EXPECT_EQ(Bytes("STORE-3.DT1"), before);
  EXPECT_EQ(eom.MergeResume.position, 0);
}

}  // namespace
