// The end-of-month menu and what its procedures share: the store-selection dialogue, the
// printer-or-screen choice and the category order of the index.
#include <gtest/gtest.h>

#include "core/numfmt.h"
#include "eom/report_framework.h"
#include "eom_fixture.h"
#include "model/category_order.h"

namespace {

// An attribute byte is background times 16 plus foreground, so 15 on 1 is 1 * 16 + 15 = 0x1F.
constexpr uint8_t WhiteOnBlue = 0x1F;
constexpr uint8_t GreenOnBlack = 0x0A;  // 10 on 8
constexpr uint8_t YellowOnBlue = 0x1E;  // 14 on 1
// Only the background bits count in the test that uses this value; it masks both sides with 0x70.
constexpr uint8_t BlackOnGrey = 0x70;   // background 7

class EomMenuTest : public EomTest {
 protected:
  // Two labels far apart, one at the top left and one at the bottom right, so a half-drawn or
  // partly overwritten screen does not pass for the menu.
  bool ShowsMenu() const { return Text(4, 12, 22) == "Print EOM Count Sheets" && Text(16, 47, 4) == "Menu"; }
  // Runs the dialogue on `keys` and keeps its result for List. The count starts at -1 and is
  // replaced only when SelectStoreLines returns, so a script that ends inside the dialogue leaves
  // -1, which is distinct from an empty selection with count 0.
  StoreSelection Select(const std::string& keys) {
    StoreSelection s{-1, false};
    Call(keys, [&] { s = SelectStoreLines(p()); });
    return selected = s;
  }
  // The lines of the last selection.
  std::vector<int> List(int count) const {
    // Chosen lines are read from index 1, as the selection numbers them; lines[0] is not looked
    // at. A count of 0 or -1 gives an empty vector.
    std::vector<int> v;
    for (int i = 1; i <= count; ++i) v.push_back(selected.lines[static_cast<size_t>(i)]);
    return v;
  }
  // Holds whatever the latest Select gave, so List has to be called after the Select it is meant
  // to describe and before the next one.
  StoreSelection selected;
};

TEST_F(EomMenuTest, LabelsBesideTheBoxes) {
  Start();
  Menu("");
  struct Case {
    int row, column;
    std::string text;
  };
  // A hex escape swallows every hex digit that follows it, so the frame bytes before F9 and F0 end
  // their own literals; written together, \xBAF9 would be read as one number too large for a char.
  const Case cases[] = {
      {4, 12, "Print EOM Count Sheets"},
      {4, 47, "EOMMerge Store Count"},
      {7, 16, "Print EOM Summary"},
      {7, 47, "EOM Reset (Zero Out)"},
      {10, 5, "Print Summary by Group CATCD"},
      {10, 47, "Address Envelopes"},
      {13, 10, "Print Mid-Month Summary"},
      {13, 47, "Print Movement Invoice Summary"},
      {16, 24, "Invoicing"},
      {16, 47, "Menu"},
      {3, 35, "\xC9\xCD\xCD\xBB  \xC9\xCD\xCD\xBB"},
      {16, 35,
       "\xBA"
       "F9\xBA  \xBA"
       "F0\xBA"},
  };
  // The length of the text decides how many cells are compared, which works because each
  // character, frame parts included, is one byte and one cell.
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.row, c.column, static_cast<int>(c.text.size())), c.text) << c.row << "," << c.column;
  EXPECT_EQ(Attr(4, 12), WhiteOnBlue) << "labels 15 on 1";
  EXPECT_EQ(Attr(1, 1) & 0x70, 0x10) << "cleared on background 1";
  EXPECT_EQ(Attr(4, 36), GreenOnBlack) << "key letters 10 on 8, as on the main menu";
  // The label on row 10 has 28 characters and starts at column 5, so it ends at column 32. Columns
  // 33 and 34 must stay blank in front of the frame.
  EXPECT_EQ(Text(10, 33, 2), "  ") << "column 35 holds the frame";
}

TEST_F(EomMenuTest, KeysWithoutActionAskForEnter) {
  Start();
  // {ENTER} is tried as a key of its own because it is also the answer to the prompt: pressed on
  // the menu it has no action and raises the question, pressed again it closes it.
  for (const std::string key : {"{ENTER}", "x"}) {
    EXPECT_FALSE(Menu(key)) << key;
    // FieldText pads the prompt to 80, so the comparison also proves that nothing else is left on
    // row 20.
    EXPECT_EQ(Row(20), FieldText("Key Not Active     <ENTER> TO Continue? ", 80)) << key;
    EXPECT_TRUE(ShowsMenu()) << "asked on the menu as it stands: " << key;
    EXPECT_FALSE(Menu(key + "{ENTER}"));
    EXPECT_TRUE(ShowsMenu()) << key;
    EXPECT_EQ(Row(20), std::string(80, ' ')) << key;
  }
}

TEST_F(EomMenuTest, F10RestoresTheStockNumberOrderOnlyWhenItWasChanged) {
  // The arguments are index position, stock number, master record and category. A1 has category B
  // and B1 has category A, so the two orders are exact opposites and a sort that did not happen
  // cannot go unnoticed.
  fixture.IndexEntry(1, "A1", 1, "B ").IndexEntry(2, "B1", 2, "A ");
  Start();
  EXPECT_TRUE(Menu("{F10}"));
  EXPECT_TRUE(ShowsMenu()) << "no message when the order is unchanged";
  EXPECT_TRUE(Menu("D")) << "D has the code of F10";

  // Puts the index in category order directly, without running a report, so that the next F10
  // finds something to undo.
  OrderIndexByCategoryShown(p());
  EXPECT_EQ(TrimRight(p().StockIndex[1].stockNumber), "B1");
  EXPECT_TRUE(Menu("{F10}"));
  // The message is still on the screen after the menu has returned, which tells this exit from the
  // earlier one that left the menu picture alone.
  EXPECT_EQ(Text(10, 5, 48), "Exiting EOM Reports ...  Resorting Stock Numbers");
  EXPECT_EQ(Attr(10, 5), WhiteOnBlue);
  EXPECT_FALSE(p().CategoryOrderFlag);
  EXPECT_EQ(TrimRight(p().StockIndex[1].stockNumber), "A1");
  EXPECT_EQ(TrimRight(p().StockIndex[2].stockNumber), "B1");
}

TEST_F(EomMenuTest, MainMenuF4OpensTheMenuAndF10ComesBack) {
  Start();
  Run(ScreenId::MainMenu, "{F4}");
  EXPECT_TRUE(ShowsMenu());
  Run(ScreenId::MainMenu, "{F4}{F10}");
  // This label belongs to the main menu, so finding it after {F4}{F10} shows that the main menu
  // was drawn again.
  EXPECT_EQ(Text(7, 47, 20), "End of Month Reports") << "the main menu again";
}

// ---- the store-selection dialogue ----

TEST_F(EomMenuTest, SelectionListsTheStoresInTwoColumns) {
  for (int k = 1; k <= 17; ++k)
    fixture.Store(k, "S" + std::to_string(k % 10), "Store " + std::to_string(k), "MONTH" + std::to_string(k));
  Start();
  Select("");
  // Builds the expected text of one line. With a two-digit number it comes out longer than the 40
  // columns of half a screen, hence the cuts to 40 below.
  auto line = [](int k) {
    return "#" + FreeFormat(long{k}) + " " + FieldText("Store " + std::to_string(k), 25) + " " +
           FieldText("MONTH" + std::to_string(k), 10);
  };
  EXPECT_EQ(Text(1, 31, 7), "Current");
  EXPECT_EQ(Text(2, 5, 7), "Company");
  EXPECT_EQ(Text(2, 33, 5), "Month");
  EXPECT_EQ(Row(4), line(1).substr(0, 40) + line(16).substr(0, 40));
  EXPECT_EQ(Text(5, 41, 40), line(17).substr(0, 40));
  EXPECT_EQ(Text(18, 1, 40), line(15).substr(0, 40));
  EXPECT_EQ(Text(6, 41, 10), std::string(10, ' ')) << "no line 18";
  EXPECT_EQ(Text(20, 15, 19), "Enter <99> to Start");
  EXPECT_EQ(Text(22, 15, 50), "Enter <98> to ABANDON PROCEDURE and Return to MENU");
  EXPECT_EQ(Text(17, 10, 37), "Enter Line # of Location for Report? ");
  EXPECT_EQ(Attr(4, 1), WhiteOnBlue);
}

// The list puts each store's line in the cells its print items one by one would fill:
// zero bytes shown as blanks, bytes past 127, full-width names and months, two-digit
// line numbers and the right column's line that reaches past column 80.
TEST_F(EomMenuTest, TheStoreListFillsTheCellsOfItsPrintItems) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes after an embedded zero; a plain literal turned into a string
  // would stop at the first one.
  const std::string names[] = {"North\0Mall"s, std::string(25, 'N'), "\0\0\xE9t\xB3"s, std::string(25, '\0'),
                               "Plain"};
  const std::string months[] = {"MAR\0H"s, std::string(10, 'M'), std::string(10, '\0'), "\xA0\xFF"s, ""};
  for (int k = 1; k <= 30; ++k) {
    StoreInfoRecord r;
    r.abbreviation = FieldText("S" + std::to_string(k % 10), 2);
    r.name = FieldText(names[k % 5], 25);
    r.currentMonth = FieldText(months[(k / 5) % 5], 10);
    fixture.Put("STRINF.DT2", k, r);
  }
  Start();
  // With fewer stores loaded, the list would be shorter than the picture it is compared with, so
  // the test stops here.
  ASSERT_EQ(p().StoreCount, 30);
  // Colour and clearing come before the expected picture, so that both pictures are drawn on the
  // same ground.
  con.Color(15, 1);
  con.Cls();
  // The items one by one.
  for (int i = 1; i <= 30; ++i) {
    const StoreInfoRecord& store = StoreInfo(p(), i);
    con.At(i >= 16 ? i - 12 : i + 3, i >= 16 ? 41 : 1).Text("#").Number(static_cast<long>(i));
    con.Field(store.name, 25).Text(" ").Field(store.currentMonth, 10);
  }
  // Picture and print position are copied before the screen is cleared for ListStoreLines;
  // afterwards they would be gone.
  const ScreenCells expected = con.Cells();
  const int row = con.CursorRow(), column = con.Column();
  con.Cls();
  ListStoreLines(p());
  // Screen positions count from 1 and the cell array from 0. The assertion ends the test at the
  // first wrong cell, because one shifted line would otherwise report a failure for cell after
  // cell.
  for (int r = 1; r <= ScreenRows; ++r)
    for (int c = 1; c <= ScreenCols; ++c)
      ASSERT_EQ(con.Cells()[r - 1][c - 1], expected[r - 1][c - 1]) << r << "," << c << "\n" << Screen();
  EXPECT_EQ(con.CursorRow(), row);
  EXPECT_EQ(con.Column(), column) << "the print position after the last line";
}

TEST_F(EomMenuTest, SelectionEndsAndAbandons) {
  Stores(17);
  Start();
  struct Case {
    std::string keys;
    std::vector<int> list;
    bool abandoned;
  };
  // Answers keep their order and repeats. 98 abandons but leaves the lines chosen so far in the
  // result. In the fourth case 2 is taken, both zeros are passed over, 5 is taken and 31 ends the
  // list as 99 would; 500 does the same at the first question.
  const Case cases[] = {
      {"99{ENTER}", {}, false},
      {"3{ENTER}1{ENTER}3{ENTER}99{ENTER}", {3, 1, 3}, false},
      {"2{ENTER}16{ENTER}98{ENTER}", {2, 16}, true},
      {"2{ENTER}0{ENTER}0{ENTER}5{ENTER}31{ENTER}", {2, 5}, false},
      {"500{ENTER}", {}, false},
  };
  for (const Case& c : cases) {
    StoreSelection s = Select(c.keys);
    EXPECT_EQ(s.count, static_cast<int>(c.list.size())) << c.keys;
    EXPECT_EQ(s.abandoned, c.abandoned) << c.keys;
    EXPECT_EQ(List(s.count), c.list) << c.keys;
  }
}

TEST_F(EomMenuTest, SelectionMarksChosenLines) {
  Stores(17);
  Start();
  Select("2{ENTER}17{ENTER}0{ENTER}");
  EXPECT_EQ(Text(5, 30, 8), "Selected");
  EXPECT_EQ(Attr(5, 30), YellowOnBlue);
  EXPECT_EQ(Text(5, 70, 8), "Selected") << "line 17 on row 5, column 70";
  EXPECT_EQ(Text(17, 10, 42), "Enter Line # of Next Location for Report? ");
  EXPECT_EQ(Attr(17, 10), GreenOnBlack);
  // The question for a further line has 42 characters from column 10, so its last blank is in
  // column 51 and a typed answer begins in column 52.
  EXPECT_EQ(Text(17, 51, 3), "   ") << "the answer was blanked";
}

TEST_F(EomMenuTest, SelectionRefusesLinesThatNameNoStore) {
  Stores(5);
  Start();
  // 0 and -1 at the first question, 6 and 20 with five stores: refused, asked again.
  StoreSelection s = Select("0{ENTER}-1{ENTER}6{ENTER}2{ENTER}20{ENTER}4{ENTER}99{ENTER}");
  // Of seven answers only 2 and 4 are kept; a refused one neither takes a place in the list nor
  // ends the dialogue.
  EXPECT_EQ(List(s.count), (std::vector<int>{2, 4}));
  Select("6{ENTER}");
  EXPECT_EQ(Text(19, 10, 67), "No store on line 6;  enter 1 to 5,  <99> to Start,  <98> to ABANDON");
  // The first question is shorter, 37 characters from column 10, so here the answer begins in
  // column 47.
  EXPECT_EQ(Text(17, 47, 2), "  ") << "the refused answer is blanked";
  EXPECT_EQ(Text(18, 1, 5), std::string(5, ' ')) << "no Redo from start";
  Select("6{ENTER}3{ENTER}");
  EXPECT_EQ(Text(19, 10, 20), std::string(20, ' ')) << "the message goes with the next good answer";
  EXPECT_EQ(Text(6, 30, 8), "Selected");
}

TEST_F(EomMenuTest, SelectionHoldsThirtyOneLines) {
  Stores(2);
  Start();
  std::string keys;
  // One store is chosen over and over, since repeats count as lines of their own. The first 31
  // fill the list and the 32nd is refused.
  for (int i = 0; i < 32; ++i) keys += "1{ENTER}";
  StoreSelection s = Select(keys + "99{ENTER}");
  EXPECT_EQ(s.count, 31);
  // Without the closing 99 the dialogue is left waiting after the refusal, with its message still
  // on the screen.
  Select(keys);
  EXPECT_EQ(Text(19, 10, 28), "The list is full (31 lines);");
}

TEST_F(EomMenuTest, OutputChoice) {
  Start();
  // `out` is set to the opposite of the expected answer before a choice is checked, so a call that
  // never assigns it fails.
  ReportOutput out = ReportOutput::Printer;
  Call("s", [&] { out = ChooseOutput(p()); });
  EXPECT_EQ(out, ReportOutput::Screen);
  EXPECT_EQ(Attr(1, 1) & 0x70, BlackOnGrey & 0x70) << "the screen is cleared on background 7";
  out = ReportOutput::Screen;
  // The script ends at the paper question, so ChooseOutput does not return and `out` stays Screen;
  // the Printer seen later must come from the next call.
  Call("x", [&] { out = ChooseOutput(p()); });
  EXPECT_EQ(Text(15, 10, 58), "Put Printer on Line;   Adjust Paper;  <ENTER> when ready? ");
  Call("P{ENTER}", [&] { out = ChooseOutput(p()); });
  EXPECT_EQ(out, ReportOutput::Printer);
  EXPECT_EQ(Row(15), std::string(80, ' ')) << "cleared after the paper question";
}

// ---- the category order ----

TEST_F(EomMenuTest, CategoryOrderSortsCodesThenStockNumbersInMemoryOnly) {
  // Codes in byte order: "A " < "AB" < "B " < "a " < "\x82 ".
  fixture.IndexEntry(1, "Z1", 1, "a ")
      .IndexEntry(2, "C3", 2, "B ")
      .IndexEntry(3, "C1", 3, "\x82 ")
      .IndexEntry(4, "M2", 4, "A ")
      .IndexEntry(5, "M10", 5, "AB")
      .IndexEntry(6, "B7", 6, "B ")
      .IndexEntry(7, "A9", 7, "B ")
      .IndexEntry(8, "M1", 8, "A ");
  Start();
  // Taken before the sort, to prove later that the new order stayed in memory.
  auto before = Bytes("st-1.DT1");
  OrderIndexByCategoryShown(p());
  std::vector<std::string> order;
  for (int i = 1; i <= p().StockIndexCount; ++i) order.push_back(TrimRight(p().StockIndex[i].stockNumber));
  // Category A gives M1 and M2, AB gives M10, B gives A9, B7 and C3, then come Z1 and C1. M10
  // follows M2 because of its category. C1 is last because code bytes compare as unsigned; as
  // signed values \x82 would sort first.
  EXPECT_EQ(order, (std::vector<std::string>{"M1", "M2", "M10", "A9", "B7", "C3", "Z1", "C1"}));
  EXPECT_EQ(p().StockIndex[1].masterRecord, 8) << "master records travel with their entries";
  EXPECT_TRUE(p().CategoryOrderFlag);
  EXPECT_EQ(Text(15, 10, 24), "SORT ROUTINE IN-PROGRESS");
  EXPECT_EQ(Bytes("st-1.DT1"), before) << "the file keeps the stock-number order";

  // Sorted once per visit: an order already in place is not sorted again.
  std::swap(p().StockIndex[1], p().StockIndex[2]);
  // The swap just made shows whether a sort runs: with the flag still set the entries stay swapped
  // and M2 is first, while a second sort would put M1 back.
  EnsureCategoryOrder(p());
  EXPECT_EQ(TrimRight(p().StockIndex[1].stockNumber), "M2");
  // Restoring the stock-number order ends the visit, so the next EnsureCategoryOrder has to sort
  // afresh.
  RestoreIndexOrder(p());
  EnsureCategoryOrder(p());
  EXPECT_EQ(TrimRight(p().StockIndex[1].stockNumber), "M1") << "sorted again on the next visit";
}

TEST_F(EomMenuTest, MarginsAreHeldWide) {
  struct Case {
    float retail;
    double cost;
    long long margin;
  };
  // The margin is (retail - cost) / retail in percent, halves going to the even number: 8 and 7
  // give 12.5, held as 12, while 8 and 5 give 37.5, held as 38. A huge loss stops at twelve nines,
  // and a cost that is not a number gives 0.
  const Case cases[] = {
      {10.0f, 6.0, 40},     {8.0f, 7.0, 12},           {8.0f, 5.0, 38},
      {8.0f, 9.0, -12},     {0.01f, 1000.0, -9999900}, {1e-30f, 1e10, -999999999999},
      {1.0f, 0.0 / 0.0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemMargin(c.retail, c.cost), c.margin) << c.retail << " " << c.cost;
  EXPECT_EQ(AverageOf(85, 3), 28);
  EXPECT_EQ(AverageOf(73, 2), 36) << "36.5 to the even 36";
  // A count of zero gives 0 instead of a division by zero.
  EXPECT_EQ(AverageOf(5, 0), 0);
}

}  // namespace
