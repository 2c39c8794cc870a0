// Changing an item on the stock screen: the master fields, the store-figure editor,
// and what reaches the files when.
#include "st/stock_changes.h"

#include <gtest/gtest.h>

#include <optional>

#include "model/stock_index.h"
#include "st/stock_screen.h"
#include "stock_fixture.h"

namespace {

// Inquire opens an item on the stock screen and types the keys that follow. Where the keys run out
// the screen stays as it is, so a test can stop at an open question and read it. The tests compare
// three places: the files, the tables in p() and the item being edited, held in CurrentMaster and
// stockState.
class StockChangesTest : public StockTest {
 protected:
  // Prepares the files only; a test calls Start before it uses p(). Just one store line has
  // figures, that of A100 in the first store.
  void SetUp() override {
    fixture.Store(1, "NO", "STORE ONE", "JANUARY")
        .Store(2, "SO", "STORE TWO", "FEBRUARY")
        .Store(3, "EA", "THIRD")
        .Item(1, "A100", "WIDGET", "AB", "XYZ", 3.25)
        .Item(2, "B100", "BOLT", "CD", "QRS", 1)
        .Item(3, "C100", "NUT", "EF", "TUV", 2)
        .Line(1, 1, {.price = 2.5f, .begin = 10, .in = 5, .out = 3, .ytd = 7});
  }
  // The record number here is the place in the sorted index and changes with a re-sort, while a
  // master record keeps its number: A100 renamed to D100 moves to index record 3 and stays master
  // record 1.
  StockIndexEntry IndexRecord(long n) { return fixture.Get<StockIndexEntry>("st-1.DT1", n); }
  StockMasterRecord MasterRecord(long n) { return fixture.Get<StockMasterRecord>("ST-2.DT1", n); }
};

TEST_F(StockChangesTest, MasterFieldsAreAskedInPlace) {
  Start();
  struct Case {
    std::string key;
    int row, column;
  };
  for (const Case& c :
       {Case{"{F1}", 1, 12}, {"{F2}", 1, 44}, {"{F3}", 3, 14}, {"{F4}", 3, 34}, {"{F5}", 3, 55}}) {
    Inquire("A100", c.key);
    EXPECT_EQ(Text(c.row, c.column, 2), "? ") << c.key;
    EXPECT_EQ(con.CursorRow(), c.row) << c.key;
    EXPECT_EQ(con.CursorColumn(), c.column + 2) << c.key;
  }
  Inquire("A100", "{F1}");
  // Two columns for the question mark and fourteen blanks reach up to the "F" of the next label,
  // which must survive.
  EXPECT_EQ(Text(1, 12, 17), "? " + std::string(14, ' ') + "F") << "the number blanked before the question";
}

TEST_F(StockChangesTest, ChangesStayInMemoryUntilSaved) {
  Start();
  auto before = std::vector{Bytes("ST-2.DT1"), Bytes("STORE-3.DT1")};
  // Three fields are changed without F9, so the new values may show in CurrentMaster and on the
  // screen but not in the files compared below.
  Inquire("A100", "{F2}long description that is cut at thirty-five{ENTER}{F4}lmn{ENTER}{F5}12.5{ENTER}");
  const StockMasterRecord& m = p().CurrentMaster;
  EXPECT_EQ(m.description, "long description that is cut at thi") << "35 characters";
  // Typed codes are put in capitals and filled to four characters.
  EXPECT_EQ(m.manufacturerCode, "LMN ");
  EXPECT_EQ(m.costPrice, 12.5);
  EXPECT_EQ(Text(3, 55, 10), " $  12.50 ");
  EXPECT_EQ((std::vector{Bytes("ST-2.DT1"), Bytes("STORE-3.DT1")}), before);
  EXPECT_TRUE(stockState.ChangesPending);
}

TEST_F(StockChangesTest, CategoryCodeReachesTheIndexFileAtOnce) {
  Start();
  auto master = Bytes("ST-2.DT1");
  Inquire("B100", "{F3}ab{ENTER}");
  EXPECT_EQ(p().CurrentMaster.categoryCode, "AB  ");
  // The index entry keeps two characters of the code, the master four. The index is ordered by
  // stock number, so a new category leaves no re-sort pending.
  EXPECT_EQ(IndexRecord(2).categoryCode, "AB");
  EXPECT_EQ(p().StockIndex[2].categoryCode, "AB");
  EXPECT_EQ(p().IndexResortPending, 0);
  EXPECT_EQ(Bytes("ST-2.DT1"), master);
  Inquire("B100", "{F3}xyz1{ENTER}");
  EXPECT_EQ(p().CurrentMaster.categoryCode, "XYZ1");
  EXPECT_EQ(IndexRecord(2).categoryCode, "XY") << "first two characters";
}

TEST_F(StockChangesTest, StockNumberReachesTheIndexAndStaysThereWhenNotSaved) {
  Start();
  // F10 and x leave the item without saving it.
  EXPECT_EQ(Inquire("A100", "{F1}b200{ENTER}{F10}x"), ScreenId::MainMenu);
  EXPECT_EQ(TrimRight(IndexRecord(1).stockNumber), "B200");
  EXPECT_EQ(TrimRight(p().StockIndex[1].stockNumber), "B200");
  EXPECT_EQ(TrimRight(MasterRecord(1).stockNumber), "A100") << "the master was not saved";
  // The entry was overwritten in its place, so B200 now stands before B100; the flag keeps the
  // re-sort due until a save.
  EXPECT_EQ(p().IndexResortPending, 1);

  // The next save of any existing item re-sorts the index.
  Inquire("C100", "{F9}");
  using V = std::vector<std::string>;
  V file;
  for (long i = 1; i <= 3; ++i) file.push_back(TrimRight(IndexRecord(i).stockNumber));
  EXPECT_EQ(file, (V{"B100", "B200", "C100"}));
  EXPECT_EQ(p().IndexResortPending, 0);
}

TEST_F(StockChangesTest, AfterASavedNumberChangeTheCategoryGoesToTheMovedEntry) {
  Start();
  // All in one visit: the save re-sorts the index and moves the entry from 1 to 3, and the
  // category typed afterwards has to follow it. With the old position it would land in the entry
  // of B100.
  Inquire("A100", "{F1}d100{ENTER}{F9}{F3}zz{ENTER}");
  EXPECT_EQ(p().IndexPosition, 3);
  StockIndexEntry e = IndexRecord(3);
  EXPECT_EQ(TrimRight(e.stockNumber), "D100");
  EXPECT_EQ(e.masterRecord, 1);
  EXPECT_EQ(e.categoryCode, "ZZ");
  EXPECT_EQ(IndexRecord(1).categoryCode, "CD") << "B100 untouched";
  EXPECT_EQ(TrimRight(MasterRecord(1).stockNumber), "D100");
  // Record 7 is the item's seventh store line, which has no store; a renumbering reaches it all
  // the same. The number is 15 characters long here, 14 in the master.
  EXPECT_EQ(fixture.Get<StoreStockRecord>("STORE-3.DT1", 7).stockNumber, "D100           ");
}

TEST_F(StockChangesTest, EmptyStockNumberIsFourteenSpaces) {
  Start();
  // An empty entry is taken as a number of spaces and goes to the index at once like any other.
  Inquire("A100", "{F1}{ENTER}");
  EXPECT_EQ(p().CurrentMaster.stockNumber, std::string(14, ' '));
  EXPECT_EQ(IndexRecord(1).stockNumber, std::string(14, ' '));
}

TEST_F(StockChangesTest, StockNumberZeroAndNumbersInUseAreRefused) {
  Start();
  auto index = Bytes("st-1.DT1");
  struct Case {
    const char* typed;
    const char* refusal;
  };
  // The comparison is made after capitals and padding, so neither "b100" nor "C100   " passes for
  // a new number.
  const Case cases[] = {
      {"0", "Stock # 0 Marks Deleted Items, Not Changed  <ENTER> TO CONTINUE? "},
      {"b100", "Number in use, Not Changed  <ENTER> TO CONTINUE? "},
      {"C100   ", "Number in use, Not Changed  <ENTER> TO CONTINUE? "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The first run stops at the refusal so that its text can be read; the second starts afresh
    // and adds the ENTER that redraws the old number.
    Inquire("A100", std::string("{F1}") + c.typed + "{ENTER}");
    EXPECT_EQ(Text(2, 12, static_cast<int>(std::string(c.refusal).size())), c.refusal);
    Inquire("A100", std::string("{F1}") + c.typed + "{ENTER}{ENTER}");
    EXPECT_EQ(Text(1, 12, 15), " A100          ") << "redrawn with the old number";
    EXPECT_EQ(TrimRight(p().CurrentMaster.stockNumber), "A100");
    EXPECT_EQ(Bytes("st-1.DT1"), index);
    EXPECT_EQ(p().IndexResortPending, 0);
  }
  // The item's own number is no other item's.
  Inquire("A100", "{F1}a100{ENTER}");
  // No refusal in row 2: the search for a number in use has to leave out the item being changed,
  // or retyping its own number would fail.
  EXPECT_EQ(Text(2, 12, 6), "      ") << Screen();
  EXPECT_EQ(Bytes("st-1.DT1"), index);
}

// Works on the same shop, one level deeper: F7 first asks for a line, then the function keys each
// open one figure of that line. Typed figures go into stockState.ItemStoreLines, and only F9 back
// on the stock screen brings them to the file.
class StoreFigureEditorTest : public StockChangesTest {
 protected:
  // F7 on A100's stock screen, then `keys`.
  void Edit(const std::string& keys) { Inquire("A100", "{F7}" + keys); }
};

TEST_F(StoreFigureEditorTest, ChoosingALine) {
  Start();
  Edit("");
  EXPECT_EQ(Text(1, 5, 31), "Enter Line Number Of Location? ");
  EXPECT_EQ(Text(3, 5, 27), "Enter <0> to Return To MENU");
  EXPECT_EQ(Attr(3, 5), 0x1F);
  EXPECT_EQ(Text(4, 1, 80), std::string(80, ' ')) << "rows 1 to 4 cleared";
  EXPECT_EQ(Text(6, 65, 13), "Current Month");
  EXPECT_EQ(Attr(6, 65), 0x1B);
  // Line n is drawn in row 7 + n, so the first store is in row 8 and the second in row 9; the
  // tests below count on this.
  EXPECT_EQ(Text(8, 65, 14), "JANUARY       ");
  EXPECT_EQ(Text(9, 65, 13), "FEBRUARY     ");
  EXPECT_EQ(Text(16, 62, 19), std::string(19, ' ')) << "side panel blanked";
  EXPECT_EQ(Text(23, 62, 19), std::string(19, ' '));
}

TEST_F(StoreFigureEditorTest, LineNumbers) {
  Start();
  struct Case {
    std::string keys;
    int editedLine;    // 0: still choosing
    std::string row2;  // what row 2 shows from column 5
  };
  // The refusal of a number above 15 is itself the next question, so a second answer is echoed
  // behind it, as with 20. Zero leaves only at the first question; after a 16 it is refused like a
  // negative number. The upper limit named for other numbers is the count of stores, here 3.
  const Case cases[] = {
      {"2{ENTER}", 2, ""},
      {"16{ENTER}", 0, "Line Numbers Greater Than 15 Are Invalid? "},
      {"16{ENTER}3{ENTER}", 3, ""},
      {"16{ENTER}20{ENTER}", 0, "Line Numbers Greater Than 15 Are Invalid? 20"},
      // no store on the line: refused, asked again
      {"4{ENTER}", 0, "Valid Line Numbers Are 1 To 3 "},
      {"15{ENTER}", 0, "Valid Line Numbers Are 1 To 3 "},
      {"-1{ENTER}", 0, "Valid Line Numbers Are 1 To 3 "},
      {"16{ENTER}0{ENTER}", 0, "Valid Line Numbers Are 1 To 3 "},
      {"16{ENTER}-2{ENTER}", 0, "Valid Line Numbers Are 1 To 3 "},
      {"4{ENTER}1{ENTER}", 1, ""},
  };
  // A case starts again from the stock screen, so no refusal or chosen line carries over.
  for (const Case& c : cases) {
    Edit(c.keys);
    if (c.editedLine) {
      EXPECT_EQ(Text(1, 3, 5), " FOR ") << c.keys;
      EXPECT_EQ(Text(1, 8, 9), c.editedLine == 1   ? "STORE ONE"
                               : c.editedLine == 2 ? "STORE TWO"
                                                   : "THIRD    ")
          << c.keys;
    } else {
      // The hint about <0> belongs to the line question and tells that no line has been opened.
      // Row 2 is compared only over the length of the expected text.
      EXPECT_EQ(Text(3, 5, 27), "Enter <0> to Return To MENU") << c.keys;
      EXPECT_EQ(Text(2, 5, static_cast<int>(c.row2.size())), c.row2) << c.keys << "\n" << Screen();
    }
  }
  // After a refusal the question stands on a clean row.
  Edit("4{ENTER}");
  EXPECT_EQ(Text(1, 1, 40), FieldText("    Enter Line Number Of Location? ", 40));
}

TEST_F(StoreFigureEditorTest, ZeroAtTheFirstQuestionLeaves) {
  Start();
  Edit("0{ENTER}");
  EXPECT_EQ(Text(16, 62, 13), "F8 Enter Next") << "the stock screen again";
  // F10 inside a line goes straight back to the stock screen, without asking for another line.
  Edit("1{ENTER}{F10}");
  EXPECT_EQ(Text(16, 62, 13), "F8 Enter Next");
}

TEST_F(StoreFigureEditorTest, EditingRows) {
  Start();
  Edit("2{ENTER}");
  EXPECT_EQ(Text(1, 1, 71), "   FOR STORE TWO                    STOCK # A100          Cost $   3.25");
  EXPECT_EQ(Attr(1, 3), 0x1F);
  EXPECT_EQ(Text(4, 1, 60), "  F1      F2                   F3   F4   F5        F6   F7  ");
  EXPECT_EQ(Attr(4, 3), 0x02);
  EXPECT_EQ(Text(5, 18, 5), "     ") << "the F7 label covered";
  EXPECT_EQ(Text(24, 1, 47), "F9  Select next location            F10to Menu ");
  EXPECT_EQ(Attr(24, 1), 0x02);
  EXPECT_EQ(Attr(24, 5), 0x1F);
}

TEST_F(StoreFigureEditorTest, FiguresGoIntoTheSlotAndShowAfterF9) {
  Start();
  auto before = std::vector{Bytes("ST-2.DT1"), Bytes("STORE-3.DT1")};
  // One answer for each of the seven keys, without the F9 that would redraw the line.
  Edit("2{ENTER}{F1}3.456{ENTER}{F2}12{ENTER}{F3}20{ENTER}{F4}4{ENTER}{F5}1{ENTER}{F6}9{ENTER}{F7}2{ENTER}");
  const StoreStockRecord& s = stockState.ItemStoreLines[2];
  EXPECT_FLOAT_EQ(s.retailPrice, 3.456f);
  EXPECT_EQ(s.soldYearToDate, 12);
  EXPECT_EQ(s.beginInventory, 20);
  EXPECT_EQ(s.quantityIn, 4);
  EXPECT_EQ(s.quantityOut, 1);
  EXPECT_EQ(s.countedQuantity, 9);
  EXPECT_EQ(s.soldThisMonth, 2);
  EXPECT_EQ(s.totalInventory, 0) << "not typed, computed by the display";
  EXPECT_EQ(Text(9, 57, 4), "? 2 ");

  // A new visit to the item: the figures typed above were never saved and are gone. F9 now
  // computes the total, 20 + 4 - 1 = 23.
  Edit("2{ENTER}{F1}3.456{ENTER}{F3}20{ENTER}{F4}4{ENTER}{F5}1{ENTER}{F9}");
  // Rounding is for display only; the slot keeps 3.456.
  EXPECT_EQ(Text(9, 1, 8), "$   3.46");
  EXPECT_EQ(Text(9, 31, 22), " 20    4    1   23   0");
  EXPECT_EQ(stockState.ItemStoreLines[2].totalInventory, 23);
  // The 7 is the first store's figure from SetUp; the 12 typed in the first visit no longer
  // counts.
  EXPECT_EQ(Text(23, 2, 12), "SOLD YTD  7 ");
  EXPECT_EQ(Text(1, 5, 31), "Enter Line Number Of Location? ") << "the next line is asked";
  EXPECT_EQ((std::vector{Bytes("ST-2.DT1"), Bytes("STORE-3.DT1")}), before) << "nothing written";

  Edit("1{ENTER}{F1}{ENTER}");
  EXPECT_EQ(Text(8, 1, 4), "?   ") << "blanked six columns, then asked";
  EXPECT_EQ(stockState.ItemStoreLines[1].retailPrice, 0) << "an empty entry is 0";
}

TEST_F(StoreFigureEditorTest, FiguresAreNumbers) {
  Start();
  Edit("1{ENTER}{F3}ten{ENTER}");
  EXPECT_EQ(Text(9, 1, 15), "Redo from start");
  // Both "ten" and 40000 are asked again, the latter being above 32767, the largest signed 16-bit
  // number; a negative figure is taken.
  Edit("1{ENTER}{F3}ten{ENTER}40000{ENTER}-7{ENTER}");
  EXPECT_EQ(stockState.ItemStoreLines[1].beginInventory, -7);
}

TEST_F(StoreFigureEditorTest, KeyWithoutAction) {
  Start();
  Edit("1{ENTER}x");
  EXPECT_EQ(Text(21, 61, 14), "Key Not Active");
  EXPECT_EQ(Text(22, 61, 18), "<ENTER> Continue? ");
  Edit("1{ENTER}x{ENTER}");
  EXPECT_EQ(Text(21, 61, 19), std::string(19, ' '));
  EXPECT_EQ(Text(22, 61, 19), std::string(19, ' '));
  // ENTER only clears the notice: the following F3 still goes to the line chosen before.
  Edit("1{ENTER}x{ENTER}{F3}5{ENTER}");
  EXPECT_EQ(stockState.ItemStoreLines[1].beginInventory, 5) << "still editing line 1";
}

TEST_F(StoreFigureEditorTest, SavedWithF9OfTheStockScreen) {
  Start();
  // F10 leaves the editor and keeps the figures, then F9 on the stock screen saves them. The total
  // of 6 is there although the editor's own F9 was not pressed.
  Edit("3{ENTER}{F1}1.25{ENTER}{F3}6{ENTER}{F10}{F9}");
  StoreStockRecord s = fixture.Get<StoreStockRecord>("STORE-3.DT1", 3);
  EXPECT_FLOAT_EQ(s.retailPrice, 1.25f);
  EXPECT_EQ(s.beginInventory, 6);
  EXPECT_EQ(s.totalInventory, 6);
  EXPECT_EQ(s.stockNumber, "A100           ");
}

}  // namespace

namespace {

class NoStoreYetTest : public StockTest {};

TEST_F(NoStoreYetTest, FigureEditorSaysToAddStoreLocationsFirst) {
  fixture.Item(1, "A100", "WIDGET");
  Start();
  // Set after Start because loading counts at least one store even when the file is empty.
  p().StoreCount = 0;  // as the store location editor leaves it on an empty store file
  // Without a store there is no line to ask for, so F7 stops at this notice.
  Inquire("A100", "{F7}");
  EXPECT_EQ(Text(1, 5, 68), "No Store Locations Yet: Add Them First With Main Menu F9 Data Codes,")
      << Screen();
  EXPECT_EQ(Text(2, 5, 66), "F1 Store Codes; Then The Figures Of Each Store Can Be Entered Here");
  EXPECT_EQ(Text(3, 5, 21), "<ENTER> To Continue? ");
  // ENTER goes back to the stock screen, which is drawn again.
  Inquire("A100", "{F7}{ENTER}");
  EXPECT_EQ(Text(1, 12, 15), " A100          ") << Screen();
}

}  // namespace
