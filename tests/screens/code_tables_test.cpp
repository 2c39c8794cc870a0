// The data codes menu, the store location editor, the category and manufacturer code
// editors and the code panels, driven by scripted keys.
//
// A scripted run ends where the script runs out, and the next run starts its function
// afresh: a test that looks at a screen on the way types the keys up to it, looks, and
// then types the whole script again with the rest (only files and counts carry over).
#include <gtest/gtest.h>

#include <cstring>

#include "core/numfmt.h"
#include "model/store_location.h"
#include "st/code_editor.h"
#include "st/code_tables_menu.h"
#include "st/screens.h"
#include "st/store_location_editor.h"
#include "support/harness.h"
#include "ui/code_panels.h"

namespace {

// An attribute byte is the background times 16 plus the foreground, with the background's bit 8
// dropped: 15 on 9 is 1 * 16 + 15 = 0x1F, and 10 on 8 is 0 * 16 + 10 = 0x0A.
constexpr uint8_t WhiteOnBlue = 0x1F;   // 15 on 9 and 15 on 1 both show white on blue
constexpr uint8_t GreenOnBlack = 0x0A;  // 10 on 8
constexpr uint8_t BlueOnGrey = 0x71;    // 1 on 7

// Record fields that were not typed hold zero bytes, not spaces. The count constructor is needed
// because a literal would end at its first zero byte.
std::string Zeros(size_t n) { return std::string(n, '\0'); }

std::vector<uint8_t> BytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Menu drives a run by keys, StoreRecord reads the file, and ExpectStoreTableAgreesWithFile
// compares the program's memory with it, so a test sees when one has moved without the other.
class CodeTablesTest : public ScreenTest {
 protected:
  // Runs the data codes menu, as main menu F9 does, until the script runs out; true when
  // it returned (F10).
  bool Menu(const std::string& keys) {
    // Stays false when the keys run out: the terminal then throws out of CodeTablesMenu, so the
    // line after the call is not reached.
    bool returned = false;
    Call(keys, [&] {
      CodeTablesMenu(p());
      returned = true;
    });
    return returned;
  }
  void Stores(int n) {
    // Abbreviations run SA, SB and so on, and past 26 leave the letters: 27 gives "S[" and 30
    // "S^". That does no harm in the test with 30 stores, which saves no record through the
    // editor.
    for (int k = 1; k <= n; ++k)
      fixture.Store(k, "S" + std::string(1, char('A' + k - 1)), "Store " + std::to_string(k), "JAN");
  }
  StoreInfoRecord StoreRecord(int k) { return fixture.Get<StoreInfoRecord>("STRINF.DT2", k); }
  // StoreCount is `count` and StoreTable entries 1 to StoreCount are the file's records.
  void ExpectStoreTableAgreesWithFile(int16_t count) {
    EXPECT_EQ(p().StoreCount, count);
    // The table has one entry more than the count because entry 0 is not a store: 3 stores make 4
    // entries. ASSERT stops here on a wrong size, before the loop could index past the end.
    ASSERT_EQ(p().StoreTable.size(), static_cast<size_t>(count) + 1);
    for (int k = 1; k <= count; ++k) EXPECT_EQ(p().StoreTable[k], StoreRecord(k)) << "entry " << k;
  }
  bool ShowsMenu() const { return Text(3, 5, 11) == "Store Codes" && Text(11, 45, 4) == "MENU"; }
};

// ---- the data codes menu ----

TEST_F(CodeTablesTest, MenuLayoutAndColours) {
  Start();
  Menu("");
  struct Case {
    int row, column;
    std::string text;
  };
  const Case cases[] = {
      {3, 1, "F1- Store Codes"},
      {3, 40, "F2-  Group/Catagory Codes"},
      {5, 1, "F3- Manufacturer Codes"},
      {11, 40, "F10- MENU"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(c.row, c.column, static_cast<int>(c.text.size())), c.text) << c.row << "," << c.column;
    EXPECT_EQ(Attr(c.row, c.column), GreenOnBlack) << "key labels 10 on 8: " << c.row << "," << c.column;
  }
  EXPECT_EQ(Attr(3, 5), WhiteOnBlue) << "captions 15 on 9";
  EXPECT_EQ(Attr(3, 45), WhiteOnBlue);
  EXPECT_EQ(Attr(11, 44), GreenOnBlack) << "\"F10- \" is 5 wide";
  EXPECT_EQ(Attr(1, 1), WhiteOnBlue) << "cleared in 15 on 9";
  EXPECT_EQ(con.Attribute(), WhiteOnBlue) << "waits in 15 on 9";
}

TEST_F(CodeTablesTest, MenuKeysWithoutActionShowKeyNotActive) {
  Start();
  for (const std::string key : {"{F4}", "{F9}", "{ENTER}", "x"}) {
    EXPECT_FALSE(Menu(key)) << key;
    EXPECT_EQ(Row(20), FieldText("Key Not Active     <ENTER> TO Continue? ", 80)) << key;
    EXPECT_EQ(Text(3, 5, 11), "           ") << "the screen was cleared: " << key;
    EXPECT_FALSE(Menu(key + "{ENTER}"));
    EXPECT_TRUE(ShowsMenu()) << "the menu is drawn afresh after " << key << "\n" << Screen();
    EXPECT_EQ(Row(20), std::string(80, ' '));
  }
}

TEST_F(CodeTablesTest, F10ReturnsToTheMainMenu) {
  Start();
  EXPECT_TRUE(Menu("{F10}"));
  // F10 comes as a zero byte and scan code 68, and 68 is also the letter D, so the plain key works
  // as F10 does.
  EXPECT_TRUE(Menu("D")) << "D has the code of F10";
  Run(ScreenId::MainMenu, "{F9}");
  EXPECT_TRUE(ShowsMenu()) << "main menu F9 opens the data codes menu";
  Run(ScreenId::MainMenu, "{F9}{F10}");
  EXPECT_EQ(Text(4, 12, 22), "Stock Inquiry,  Update") << "back on the main menu";
}

TEST_F(CodeTablesTest, MenuF2AndF3StartTheTwoEditors) {
  Start();
  Menu("{F2}");
  EXPECT_EQ(Text(7, 45, 29), "ENTER <0> FOR NEW CODE CAT.? ");
  Menu("{F2}99{ENTER}{F3}");
  EXPECT_EQ(Text(7, 45, 33), "ENTER <0> FOR MANUFACTURER CODE? ");
  Menu("{F2}99{ENTER}{F3}99{ENTER}");
  EXPECT_TRUE(ShowsMenu());
}

// ---- the store location editor: the list and the choice of a line ----

TEST_F(CodeTablesTest, StoreListInTwoColumns) {
  for (int k = 1; k <= 18; ++k)
    fixture.Store(k, "S" + std::string(1, char('A' + k - 1)), "Store " + std::to_string(k),
                  "MONTH" + std::to_string(k));
  Start();
  Menu("{F1}");
  auto line = [](int k) {
    return "#" + FreeFormat(long{k}) + " " + FieldText("Store " + std::to_string(k), 25) + " " +
           FieldText("MONTH" + std::to_string(k), 10);
  };
  EXPECT_EQ(Row(4), line(1).substr(0, 39) + line(16)) << "line 16 covers the last character of line 1";
  EXPECT_EQ(Row(5), line(2).substr(0, 39) + line(17));
  EXPECT_EQ(Text(6, 40, 41), line(18)) << "line 18 on row 6 from column 40";
  EXPECT_EQ(Text(18, 1, 41), line(15)) << "line 15 on row 18";
  EXPECT_EQ(Text(7, 40, 41), " " + std::string(40, ' ')) << "no line 19";
  EXPECT_EQ(Text(20, 30, 27), "ENTER LINE NUMBER TO CHANGE");
  EXPECT_EQ(Text(21, 30, 26), "ENTER 0 FOR NEW LOCATION? ");
  EXPECT_EQ(Text(24, 25, 19), "ENTER <99> FOR MENU");
  EXPECT_EQ(Attr(4, 1), WhiteOnBlue) << "the colour stays 15 on 9 from the menu";
  EXPECT_EQ(p().StoreCount, 18);
}

TEST_F(CodeTablesTest, Answering99ReturnsToTheMenuWithTheTableInStep) {
  Start();  // an empty STRINF.DT2: start-up counts one blank store
  ASSERT_EQ(p().StoreCount, 1);
  Menu("{F1}");
  EXPECT_EQ(Text(4, 1, 5), "     ") << "the list is empty";
  Menu("{F1}99{ENTER}");
  EXPECT_TRUE(ShowsMenu());
  // Opening the editor counts the file's records afresh: the 1 from start-up becomes 0, and the
  // table keeps entry 0 alone.
  ExpectStoreTableAgreesWithFile(0);
  EXPECT_TRUE(Bytes("STRINF.DT2").empty());
}

TEST_F(CodeTablesTest, StoreLineNumbersOutsideTheListAreAskedAgain) {
  Stores(3);
  Start();
  auto before = Bytes("STRINF.DT2");
  for (const std::string answer : {"4", "-1", "30", "98", "100", "1e3"}) {
    std::string keys = "{F1}" + answer + "{ENTER}";
    Menu(keys);
    EXPECT_EQ(Text(22, 30, 23), "LINE NUMBER NOT IN LIST") << answer;
    // The prompt is 26 wide; the 27th cell is where the answer starts, so a blank there shows that
    // the refused answer was wiped.
    EXPECT_EQ(Text(21, 30, 27), "ENTER 0 FOR NEW LOCATION?  ") << "asked again: " << answer;
    EXPECT_EQ(Text(4, 1, 4), "# 1 ") << "the list is still shown: " << answer;
    EXPECT_EQ(Text(24, 25, 19), "ENTER <99> FOR MENU");
    EXPECT_EQ(Row(23), std::string(80, ' ')) << "nothing moved down: " << answer;
    Menu(keys + "99{ENTER}");
    EXPECT_TRUE(ShowsMenu()) << answer;
  }
  Menu("{F1}7{ENTER}3{ENTER}");
  EXPECT_EQ(Text(3, 20, 19), "For Line Number  3 ") << "a listed line is taken after a refusal";
  Menu("{F1}7{ENTER}3{ENTER}{F10}");
  EXPECT_EQ(Bytes("STRINF.DT2"), before);
  ExpectStoreTableAgreesWithFile(3);
}

TEST_F(CodeTablesTest, AnEmptyStoreFileHasNoLine1ToChange) {
  Start();
  // Start-up counted one blank store, but the file has no record 1, so the answer 1 is refused
  // here. The code editors below do accept 1 on an empty file.
  Menu("{F1}1{ENTER}");
  EXPECT_EQ(Text(22, 30, 23), "LINE NUMBER NOT IN LIST");
  Menu("{F1}1{ENTER}99{ENTER}");
  EXPECT_TRUE(ShowsMenu());
  EXPECT_TRUE(Bytes("STRINF.DT2").empty());
  ExpectStoreTableAgreesWithFile(0);
}

TEST_F(CodeTablesTest, LocationFileFullAtThirty) {
  Stores(30);
  Start();
  auto before = Bytes("STRINF.DT2");
  Menu("{F1}0{ENTER}");
  EXPECT_EQ(Row(1), FieldText("Location File Full;  Program has room for 30 locations ", 80));
  EXPECT_EQ(Row(2), FieldText("Press any Key to Go On", 80));
  Menu("{F1}0{ENTER}x");
  EXPECT_TRUE(ShowsMenu());
  EXPECT_EQ(Bytes("STRINF.DT2"), before);
  ExpectStoreTableAgreesWithFile(30);
}

// ---- the store location editor: the edit loop ----

TEST_F(CodeTablesTest, EditScreenLayoutAndColours) {
  fixture.Store(1, "NO", "North Store", "MARCH");
  Start();
  Menu("{F1}1{ENTER}");
  struct Case {
    int row, column;
    std::string text;
  };
  const Case cases[] = {
      {3, 20, "For Line Number  1 Start New Location Record"},
      {5, 1, "F1- "},
      {5, 12, "NAME-" + FieldText("North Store", 25)},
      {6, 1, "F2- Abreviation-  NO"},
      {7, 1, "F3-  Address. 1- "},
      {8, 1, "F4-  Address. 2-"},
      {9, 1, "F5-  Address. 3-"},
      {10, 1, "F6-  Address. 4-"},
      {12, 1, "F7-  Current Inventory Month  " + FieldText("MARCH", 10)},
      {15, 1, "F9- All O.K. , Save Data"},
      {16, 1, "F10- "},
      {17, 5, "Menu   (Abandon Changes Not Saved)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.row, c.column, static_cast<int>(c.text.size())), c.text) << c.row << "\n" << Screen();
  EXPECT_EQ(Text(7, 22, 20), Zeros(20)) << "untyped address lines show their zero bytes";
  EXPECT_EQ(Attr(5, 1), GreenOnBlack);
  EXPECT_EQ(Attr(16, 4), GreenOnBlack);
  EXPECT_EQ(Attr(5, 12), WhiteOnBlue);
  EXPECT_EQ(con.Attribute(), WhiteOnBlue) << "15 on 1 while waiting";
}

TEST_F(CodeTablesTest, FieldKeysShowTheirTemplateThenTakeTheTyping) {
  fixture.Store(1, "NO", "North Store", "MARCH");
  Start();
  // The script grows step by step and runs from the start each time. That is repeatable because
  // nothing is written before F9, so the reruns open the same record.
  std::string keys = "{F1}1{ENTER}{F1}";
  Menu(keys);
  EXPECT_EQ(Text(5, 17, 16), "? XXXXXXXXXXXXX ") << "15 X, the question mark over the first two";
  Menu(keys += "Main Street{ENTER}");
  EXPECT_EQ(Text(5, 17, 25), FieldText("Main Street", 25));
  Menu(keys += "{F2}");
  EXPECT_EQ(Text(6, 19, 2), "? ");
  Menu(keys += "MS{ENTER}");
  EXPECT_EQ(Text(6, 19, 4), "MS  ") << "four spaces over the answer, then the field";
  Menu(keys += "{F3}");
  EXPECT_EQ(Text(7, 22, 21), "? " + std::string(18, 'X') + " ");
  Menu(keys += "12 Main St{ENTER}");
  EXPECT_EQ(Text(7, 22, 24), FieldText("12 Main St", 24));
  Menu(keys += "{F7}");
  EXPECT_EQ(Text(12, 31, 12), "? XXXXXXXXX ") << "11 X";
  Menu(keys += "APRIL{ENTER}{F9}");
  EXPECT_TRUE(ShowsMenu());
  StoreInfoRecord r = StoreRecord(1);
  EXPECT_EQ(r.name, FieldText("Main Street", 25));
  EXPECT_EQ(r.abbreviation, "MS");
  EXPECT_EQ(r.address1, FieldText("12 Main St", 20));
  EXPECT_EQ(r.address2, Zeros(20));
  EXPECT_EQ(r.currentMonth, FieldText("APRIL", 10));
  ExpectStoreTableAgreesWithFile(1);
}

TEST_F(CodeTablesTest, NewLocationOnAnEmptyFileKeepsItsUntypedFieldsZeroBytes) {
  Start();
  Menu("{F1}0{ENTER}");
  EXPECT_EQ(Text(3, 20, 44), "For Line Number  1 Start New Location Record");
  EXPECT_EQ(Text(5, 17, 25), Zeros(25)) << "a new location starts with zero bytes";
  Menu("{F1}0{ENTER}{F1}Main Street Hardware{ENTER}{F2}MS{ENTER}{F9}");
  EXPECT_TRUE(ShowsMenu());
  // The record is 147 bytes: 2 + 25 typed, then 4 * 20 for the address lines, 10 for the month and
  // 30 reserved, which makes 120 zero bytes after the name.
  std::vector<uint8_t> expected = BytesOf("MS" + FieldText("Main Street Hardware", 25));
  expected.resize(147, 0);  // the four address lines, the month and the reserved bytes
  EXPECT_EQ(Bytes("STRINF.DT2"), expected);
  ExpectStoreTableAgreesWithFile(1);
}

TEST_F(CodeTablesTest, NewLocationIsTheNextLine) {
  Stores(3);
  Start();
  Menu("{F1}0{ENTER}");
  EXPECT_EQ(Text(3, 20, 19), "For Line Number  4 ");
  Menu("{F1}0{ENTER}{F2}we{ENTER}{F9}");
  EXPECT_EQ(Bytes("STRINF.DT2").size(), 4u * 147);
  EXPECT_EQ(StoreRecord(4).abbreviation, "WE") << "taken in capitals";
  EXPECT_EQ(StoreRecord(4).name, Zeros(25));
  ExpectStoreTableAgreesWithFile(4);
  Menu("{F1}");
  EXPECT_EQ(Text(7, 1, 4), "# 4 ") << "listed the next time";
}

TEST_F(CodeTablesTest, ChangingANameRewritesThatRecordAndKeepsItsReservedBytes) {
  Stores(3);
  auto bytes = Bytes("STRINF.DT2");
  // Record 3 starts at 2 * 147 = 294, and its reserved bytes at offset 2 + 25 + 80 + 10 = 117.
  // Filling them with 1 to 30 makes a save that drops, clears or shifts them show up.
  for (int i = 0; i < 30; ++i) bytes[2 * 147 + 117 + i] = static_cast<uint8_t>(i + 1);
  WriteFileBytes(dir.File("STRINF.DT2"), bytes);
  Start();
  Menu("{F1}3{ENTER}{F1}" + std::string(40, 'n') + "{ENTER}{F9}");
  auto expected = bytes;
  for (int i = 0; i < 25; ++i) expected[2 * 147 + 2 + i] = 'n';
  EXPECT_EQ(Bytes("STRINF.DT2"), expected) << "a 40-character name keeps its first 25";
  ExpectStoreTableAgreesWithFile(3);
  Menu("{F1}");
  EXPECT_EQ(Text(6, 1, 29), "# 3 " + std::string(25, 'n'));
}

TEST_F(CodeTablesTest, F10AbandonsTheChanges) {
  Stores(2);
  Start();
  auto before = Bytes("STRINF.DT2");
  Menu("{F1}2{ENTER}{F1}Other{ENTER}{F2}XY{ENTER}{F10}");
  EXPECT_TRUE(ShowsMenu());
  EXPECT_EQ(Bytes("STRINF.DT2"), before);
  ExpectStoreTableAgreesWithFile(2);
  EXPECT_EQ(p().StoreTable[2].name, FieldText("Store 2", 25));
}

TEST_F(CodeTablesTest, AnAbandonedNewLocationIsAZeroEntryUntilCountedAgain) {
  Stores(2);
  Start();
  Menu("{F1}0{ENTER}{F1}Gone{ENTER}{F10}");
  EXPECT_EQ(Bytes("STRINF.DT2").size(), 2u * 147);
  // Choosing 0 counts the new line at once and F10 does not take it back: count 3 and table size 4
  // against 2 records in the file. Opening the editor again counts the file and returns to 2.
  EXPECT_EQ(p().StoreCount, 3);
  ASSERT_EQ(p().StoreTable.size(), 4u);
  EXPECT_EQ(p().StoreTable[3], StoreInfoRecord{}) << "all zero bytes";
  Menu("{F1}99{ENTER}");
  ExpectStoreTableAgreesWithFile(2);
}

TEST_F(CodeTablesTest, KeyNotActiveInTheEditLoopRedrawsTheEditScreen) {
  Stores(1);
  Start();
  Menu("{F1}1{ENTER}{F8}");
  EXPECT_EQ(Row(20), FieldText("Key Not Active     <ENTER> TO Continue? ", 80));
  EXPECT_EQ(Text(5, 12, 5), "     ");
  Menu("{F1}1{ENTER}{F8}{ENTER}");
  EXPECT_EQ(Row(20), std::string(80, ' '));
  EXPECT_EQ(Text(5, 12, 5), "NAME-");
  // "For Line Number  1 " is 19 wide, so the 20th cell is where "Start New Location Record" would
  // begin. A blank there means the redraw writes the number but not the rest of the heading.
  EXPECT_EQ(Text(3, 20, 20), "For Line Number  1  ") << "the rest of the heading went with the clearing";
  EXPECT_EQ(Attr(1, 1), WhiteOnBlue);
  Menu("{F1}1{ENTER}{F8}{ENTER}{F10}");
  EXPECT_TRUE(ShowsMenu());
}

TEST_F(CodeTablesTest, AbbreviationsOfFewerThanTwoLettersAreRefused) {
  Stores(3);
  Start();
  auto before = Bytes("STRINF.DT2");
  struct Case {
    std::string keys;
    int16_t countAfter;
  };
  // Counts after a refusal differ: a listed line leaves the count at 3, but the new location was
  // counted when 0 was answered and stays counted, 4 against 3 records in the file. Each case
  // opens the editor anew, which counts again from the file.
  const Case cases[] = {
      {"{F1}3{ENTER}{F2}Q{ENTER}{F9}", 3},
      {"{F1}3{ENTER}{F2}{ENTER}{F9}", 3},
      {"{F1}0{ENTER}{F1}Nameless{ENTER}{F9}", 4},  // never typed: zero bytes
  };
  for (const Case& c : cases) {
    Menu(c.keys);
    EXPECT_EQ(Row(5),
              FieldText("         STORE ABBREVIATION MUST HAVE 2 LETTER ID, <ENTER> TO CONTINUE? ", 80))
        << c.keys;
    EXPECT_EQ(Bytes("STRINF.DT2"), before) << "nothing written: " << c.keys;
    Menu(c.keys + "{ENTER}");
    EXPECT_TRUE(ShowsMenu()) << "the editor ended: " << c.keys;
    ExpectStoreTableAgreesWithFile(c.countAfter);
  }
}

TEST_F(CodeTablesTest, AbbreviationsThatCouldMakeAPathAreRefused) {
  Stores(1);
  Start();
  auto before = Bytes("STRINF.DT2");
  // The abbreviation becomes the front of a file name, as in ..MVMNT.DT2, so a separator in it
  // would lead to another directory. In C++ source "\\A" is one backslash and an A.
  for (const std::string typed : {"A/", "/A", "\\A", "A:", ".\\"}) {
    std::string keys = "{F1}1{ENTER}{F2}" + typed + "{ENTER}{F9}";
    Menu(keys);
    EXPECT_EQ(Row(5),
              FieldText("         STORE ABBREVIATION: NO / \\ : OR CONTROL CODES, <ENTER> TO CONTINUE? ", 80))
        << typed;
    EXPECT_EQ(Bytes("STRINF.DT2"), before) << typed;
    Menu(keys + "{ENTER}");
    EXPECT_TRUE(ShowsMenu());
    ExpectStoreTableAgreesWithFile(1);
  }
  Menu("{F1}1{ENTER}{F2}..{ENTER}{F9}");
  EXPECT_EQ(StoreRecord(1).abbreviation, "..") << "a dot only ever makes a plain name, ..MVMNT.DT2";
}

TEST_F(CodeTablesTest, AnAbbreviationFromTheFileWithAControlByteIsRefusedAtSave) {
  Start();
  // The zero byte needs the explicit length 2, and "\x01" stands apart from "A" because a hex
  // escape would otherwise take the A as a digit.
  for (const std::string& abbreviation : {std::string("\0A", 2),
                                          std::string("\x01"
                                                      "A"),
                                          std::string("A\x1b")}) {
    StoreInfoRecord r;
    r.abbreviation = abbreviation;
    r.name = FieldText("Imported", 25);
    fixture.Put("STRINF.DT2", 1, r);
    auto before = Bytes("STRINF.DT2");
    // The abbreviation is left alone and the name is changed, so the check has to look at the
    // record being saved and not just at what was typed.
    Menu("{F1}1{ENTER}{F1}Renamed{ENTER}{F9}");
    EXPECT_EQ(Text(5, 10, 45), "STORE ABBREVIATION: NO / \\ : OR CONTROL CODES");
    EXPECT_EQ(Bytes("STRINF.DT2"), before);
    Menu("{F1}1{ENTER}{F1}Renamed{ENTER}{F9}{ENTER}");
    ExpectStoreTableAgreesWithFile(1);
  }
}

TEST(AbbreviationCanMakePath, OnlySeparatorsAndControlBytes) {
  struct Case {
    std::string abbreviation;
    bool refused;
  };
  // A zero byte is refused in front but not at the end. A byte such as 0x82 is accepted although
  // it is negative where char is signed, so the control test cannot be a plain signed comparison.
  // 0x7f counts as a control byte.
  const Case cases[] = {
      {"NO", false},
      {"A1", false},
      {"..", false},
      {" A", false},
      {"A.", false},
      {"\x82"
       "A",
       false},                         // an accented letter of the PC character set
      {std::string("A\0", 2), false},  // a trailing zero byte is the length check's
      {"A/", true},
      {"\\A", true},
      {"C:", true},
      {std::string("\0A", 2), true},
      {"\tA", true},
      {"A\x7f", true},
  };
  for (const Case& c : cases) EXPECT_EQ(AbbreviationCanMakePath(c.abbreviation), c.refused) << c.abbreviation;
}

// ---- the category and manufacturer code editors: one test set for both ----

struct Twin {
  // Becomes the end of the test's name, where googletest takes letters, digits and underscores
  // only.
  const char* name;
  void (*editor)(Program&);
  const char* file;
  // Bytes of the code field; with the 25 of the description a record is 27 bytes for categories
  // and 28 for manufacturers.
  size_t width;
  const char* linePrompt;
  const char* codePrompt;
  // A pointer to member, so that the shared tests reach the right counter of the running Program.
  int16_t Program::*count;
};

const Twin Twins[] = {
    {"Category", CategoryCodeEditor, "CATCD.DT2", 2, "ENTER <0> FOR NEW CODE CAT.? ",
     "Enter  Letter Cat. Code? ", &Program::CategoryCount},
    {"Manufacturer", ManufacturerCodeEditor, "MANCD.DT2", 3, "ENTER <0> FOR MANUFACTURER CODE? ",
     "Enter  Manufacturer Code? ", &Program::ManufacturerCount},
};

// Runs each TEST_P below once per entry of Twins. Expected columns are worked out from Width, so
// one body serves codes of 2 and of 3 characters.
class CodeEditorTest : public CodeTablesTest, public ::testing::WithParamInterface<Twin> {
 protected:
  const Twin& t() const { return GetParam(); }
  // Returned by reference because a test has to set the counter back between runs.
  int16_t& count() { return p().*t().count; }
  // Runs the editor until the script runs out; true when it returned.
  bool Edit(const std::string& keys) {
    con.Color(15, 9);  // as the data codes menu leaves it
    bool returned = false;
    Call(keys, [&] {
      t().editor(p());
      returned = true;
    });
    return returned;
  }
  void Code(int line, const std::string& code, const std::string& description) {
    if (t().width == 2) {
      fixture.Category(line, code, description);
    } else {
      fixture.Manufacturer(line, code, description);
    }
  }
  std::vector<uint8_t> Record(const std::string& code, const std::string& description) const {
    // FieldText pads a short text with spaces and cuts a long one, so this is a record as typed; a
    // record that was not typed is zero bytes instead.
    return BytesOf(FieldText(code, t().width) + FieldText(description, 25));
  }
  size_t Length() const { return t().width + 25; }
  int Width() const { return static_cast<int>(t().width); }
};

TEST_P(CodeEditorTest, AnEmptyFileListsOneBlankLineAndZeroAddsLine2) {
  Start();
  ASSERT_EQ(count(), 1);
  Edit("");
  EXPECT_EQ(Row(1), std::string(80, ' ')) << "the list starts on row 2";
  EXPECT_EQ(Text(2, 1, 36 + Width()), "   # 1   " + Zeros(t().width) + "  " + Zeros(25));
  EXPECT_EQ(Text(3, 45, 27), "ENTER LINE NUMBER TO CHANGE");
  EXPECT_EQ(Text(5, 45, 19), "ENTER <99> FOR MENU");
  EXPECT_EQ(Text(7, 45, static_cast<int>(strlen(t().linePrompt))), t().linePrompt);
  EXPECT_EQ(Attr(7, 45), WhiteOnBlue);

  Edit("0{ENTER}");
  EXPECT_EQ(Text(6, 10, 19), "For Line Number  2 ");
  EXPECT_EQ(Text(8, 10, static_cast<int>(strlen(t().codePrompt))), t().codePrompt);
  count() = 1;  // that run stopped after counting its new line
  Edit("0{ENTER}ABCD{ENTER}");
  EXPECT_EQ(Text(10, 10, 44), "Enter Description? " + std::string(25, 'X'))
      << "the typing starts at column 29";
  count() = 1;
  Edit("0{ENTER}ABCD{ENTER}Hardware and tools of every kind{ENTER}");
  EXPECT_EQ(Text(5, 5, 16), "Changes Complete");
  EXPECT_EQ(Text(7, 5, 48), "<ENTER> For Menu,  Enter <C> to Add More Codes? ");

  // Record 1 fills the gap before the new line. "ABCD" is cut to AB or ABC by the twin's width and
  // the description to 25 characters, so the file is 2 * 27 = 54 or 2 * 28 = 56 bytes.
  std::vector<uint8_t> expected(Length(), 0);
  auto second = Record(std::string("ABCD").substr(0, t().width), "Hardware and tools of eve");
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(Bytes(t().file), expected) << "record 1 all zero bytes; the code and the description cut";
  EXPECT_EQ(count(), 2);
  Edit("");
  EXPECT_EQ(Text(3, 1, 36 + Width()),
            "   # 2   " + FieldText("ABCD", t().width) + "  Hardware and tools of eve");
}

TEST_P(CodeEditorTest, AnsweringOneOnAnEmptyFileWritesRecord1) {
  Start();
  // The four answers are line, code, description and the closing question, where a bare Enter
  // returns. The one line counted for the empty file becomes a real record 1, so the count stays
  // 1.
  EXPECT_TRUE(Edit("1{ENTER}xy{ENTER}Tools{ENTER}{ENTER}"));
  EXPECT_EQ(Bytes(t().file), Record("xy", "Tools")) << "a lower-case code is stored as typed";
  EXPECT_EQ(count(), 1);
}

TEST_P(CodeEditorTest, CAddsMoreCodesAndAnythingElseReturns) {
  Code(1, "AA", "First");
  Start();
  // C starts the list again and the script ends there, hence false; the list already shows the new
  // line.
  EXPECT_FALSE(Edit("0{ENTER}BB{ENTER}Second{ENTER}C{ENTER}"));
  EXPECT_EQ(Text(3, 1, 11 + Width()), "   # 2   " + FieldText("BB", t().width) + "  ")
      << "the refreshed list";
  EXPECT_EQ(Text(3, 12 + Width(), 6), "Second");
  EXPECT_EQ(Text(7, 45, 5), "ENTER");
  EXPECT_TRUE(Edit("0{ENTER}CC{ENTER}Third{ENTER}c{ENTER}")) << "a lower-case c returns to the menu";
  EXPECT_EQ(Bytes(t().file).size(), 3 * Length());
  EXPECT_EQ(count(), 3);
}

TEST_P(CodeEditorTest, LineNumbersOutsideTheListAreAskedAgainAnd99WritesNothing) {
  Code(1, "AA", "First");
  Code(2, "BB", "Second");
  Start();
  auto before = Bytes(t().file);
  for (const std::string answer : {"3", "-1", "98", "32767"}) {
    EXPECT_FALSE(Edit(answer + "{ENTER}"));
    EXPECT_EQ(Text(9, 45, 23), "LINE NUMBER NOT IN LIST") << answer;
    EXPECT_EQ(Text(7, 45, static_cast<int>(strlen(t().linePrompt)) + 1), t().linePrompt + std::string(" "))
        << "asked again: " << answer;
    EXPECT_EQ(Text(2, 1, 9), "   # 1   ") << "the list is shown again";
    EXPECT_EQ(Attr(9, 45), WhiteOnBlue);
  }
  EXPECT_TRUE(Edit("5{ENTER}99{ENTER}"));
  EXPECT_EQ(Bytes(t().file), before);
  EXPECT_EQ(count(), 2);
  Edit("7{ENTER}2{ENTER}");
  EXPECT_EQ(Text(6, 10, 19), "For Line Number  2 ") << "a listed line after a refusal";
}

TEST_P(CodeEditorTest, ChangingALineRewritesItWithExactlyWhatWasTyped) {
  Code(1, "AA", "First");
  Code(2, "BB", "Second");
  Start();
  EXPECT_TRUE(Edit("2{ENTER}{ENTER}{ENTER}{ENTER}"));
  auto bytes = Bytes(t().file);
  ASSERT_EQ(bytes.size(), 2 * Length());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(Length())),
            Record("AA", "First"));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(Length()), bytes.end()), Record("", ""))
      << "an empty code and description are stored as spaces";
  EXPECT_EQ(count(), 2);
}

TEST_P(CodeEditorTest, ALongListScrollsUnderTheQuestions) {
  for (int k = 1; k <= 30; ++k) Code(k, "C" + std::to_string(k % 10), "Code " + std::to_string(k));
  Start();
  Edit("");
  EXPECT_EQ(Text(23, 1, 8), "   # 30 ") << "the list scrolled up";
  EXPECT_EQ(Text(3, 45, 27), "ENTER LINE NUMBER TO CHANGE");
  EXPECT_EQ(Text(7, 45, 5), "ENTER");
}

INSTANTIATE_TEST_SUITE_P(Twins, CodeEditorTest, ::testing::ValuesIn(Twins),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- the code panels ----

class CodePanelTest : public CodeTablesTest {
 protected:
  // Codes AA, AB, ... (category) or AAA, AAB, ... (manufacturer).
  static std::string CodeName(int k, size_t width) {
    // Counts in base 26 on the last two letters: 1 is AA, 19 is AS, 27 is BA, and 36 is BJ, or ABJ
    // with the leading A of the wide codes. Names stay distinct and in letters up to 676.
    std::string s = width == 3 ? "A" : "";
    s += static_cast<char>('A' + (k - 1) / 26);
    s += static_cast<char>('A' + (k - 1) % 26);
    return s;
  }
  static std::string Description(int k) { return "Description " + std::to_string(k); }
  void Categories(int n) {
    for (int k = 1; k <= n; ++k) fixture.Category(k, CodeName(k, 2), Description(k));
  }
  void Manufacturers(int n) {
    for (int k = 1; k <= n; ++k) fixture.Manufacturer(k, CodeName(k, 3), Description(k));
  }
  // A screen behind the panel, to see that nothing scrolls and the left part stays.
  void Behind() {
    con.Color(15, 1);
    con.Cls();
    // Each row carries its own number from column 1, so a scroll by one line would put "row 2" on
    // row 1. The texts end long before column 61, where the panel begins.
    for (int row = 1; row <= 24; ++row) con.At(row, 1).Text("row " + std::to_string(row));
  }
  void ExpectNothingScrolled() {
    for (int row = 1; row <= 24; ++row)
      EXPECT_EQ(Text(row, 1, 7), FieldText("row " + std::to_string(row), 7)) << Screen();
  }
};

TEST_F(CodePanelTest, SeventeenCodesInTheirRows) {
  Categories(17);
  Start();
  Behind();
  ShowCategoryPanel(p());
  ExpectNothingScrolled();
  EXPECT_EQ(Text(5, 61, 20), FieldText("CAT.CODES", 20));
  EXPECT_EQ(Text(6, 61, 20), std::string(20, ' '));
  // Code k stands on row k + 6, from 7 to 23. An entry is 2 + 2 + 13 = 17 wide, so from 10 on the
  // description loses its last digit, and the code tells the rows apart.
  for (int k = 1; k <= 17; ++k)
    EXPECT_EQ(Text(k + 6, 61, 20), FieldText(CodeName(k, 2) + "- " + Description(k).substr(0, 13), 20)) << k;
  EXPECT_EQ(Text(24, 61, 20), std::string(20, ' '));
  EXPECT_EQ(Attr(7, 61), BlueOnGrey) << "the codes in 1 on 7";
  EXPECT_EQ(Attr(5, 61), BlueOnGrey);
  EXPECT_EQ(Attr(6, 61), 0x0F) << "the blanked panel keeps the foreground, on background 8";
  EXPECT_EQ(Attr(7, 79), 0x0F) << "past the entry";
  EXPECT_EQ(Attr(7, 60), WhiteOnBlue) << "left of the panel untouched";
  EXPECT_EQ(con.Attribute(), BlueOnGrey);
  EXPECT_EQ(con.CursorRow(), 24) << "after the line end of code 17";
  EXPECT_EQ(con.CursorColumn(), 1);
}

TEST_F(CodePanelTest, EighteenCodesFillRow24WithoutScrolling) {
  // Rows 7 to 24 give 18 places, so this is the last count shown one to a row; with more codes the
  // panel splits into columns.
  Categories(18);
  Start();
  Behind();
  ShowCategoryPanel(p());
  ExpectNothingScrolled();
  EXPECT_EQ(Text(5, 61, 9), "CAT.CODES");
  EXPECT_EQ(Text(7, 61, 17), "AA- Description 1");
  EXPECT_EQ(Text(24, 61, 20), FieldText("AR- Description 1", 20));
  EXPECT_EQ(con.CursorRow(), 24);
  EXPECT_EQ(con.CursorColumn(), 1);
}

TEST_F(CodePanelTest, NineteenToThirtySixCodesInTwoColumnsOfTen) {
  Categories(20);
  Manufacturers(36);
  Start();
  Behind();
  ShowCategoryPanel(p());
  ExpectNothingScrolled();
  EXPECT_EQ(Text(5, 61, 20), FieldText("CAT.CODES", 20));
  // A column is 10 wide, 9 of text and a blank, and fills from the top: code 19 (AS) stands on row
  // 7 beside code 1. The 9 are 2 + 1 + 6 here and 3 + 1 + 5 for manufacturers.
  EXPECT_EQ(Text(7, 61, 20), "AA-Descri AS-Descri ");
  EXPECT_EQ(Text(8, 61, 20), "AB-Descri AT-Descri ");
  EXPECT_EQ(Text(9, 61, 20), "AC-Descri           ");
  EXPECT_EQ(Text(24, 61, 20), "AR-Descri           ");
  EXPECT_EQ(Attr(7, 70), 0x0F) << "a blank cell between the columns";
  EXPECT_EQ(Attr(7, 71), BlueOnGrey);
  EXPECT_EQ(con.CursorRow(), 24);
  EXPECT_EQ(con.CursorColumn(), 1);

  Behind();
  ShowManufacturerPanel(p());
  ExpectNothingScrolled();
  EXPECT_EQ(Text(5, 61, 20), FieldText("MAN. CODES", 20));
  EXPECT_EQ(Text(7, 61, 20), "AAA-Descr AAS-Descr ");
  EXPECT_EQ(Text(24, 61, 20), "AAR-Descr ABJ-Descr ") << "code 36 is the last cell";
}

TEST_F(CodePanelTest, MoreCodesTakeMoreNarrowerColumns) {
  // 40 is past the 36 places of two columns. Codes 37 to 40 go to the third column: BK on row 7,
  // BN on row 10, and row 11 is blank there.
  Categories(40);
  Start();
  Behind();
  ShowCategoryPanel(p());
  ExpectNothingScrolled();
  EXPECT_EQ(Text(7, 61, 20), "AA-De AS-De BK-De   ") << "three columns of 6";
  EXPECT_EQ(Text(10, 61, 20), "AD-De AV-De BN-De   ");
  EXPECT_EQ(Text(11, 73, 5), "     ") << "code 40 is the last";
}

TEST_F(CodePanelTest, PastTheRoomTheLastCellSaysMoreFollow) {
  // A bare 2-letter code with its blank is 3 wide, so 20 cells take six columns, 6 * 18 = 108
  // places; 3 letters make it 4 wide, five columns, 90 places. The mark uses the last place, which
  // leaves 107 and 89 codes.
  Categories(200);
  Manufacturers(100);
  Start();
  Behind();
  ShowCategoryPanel(p());
  ExpectNothingScrolled();
  EXPECT_EQ(Text(7, 61, 20), "AA AS BK CC CU DM   ") << "six columns of the bare codes";
  EXPECT_EQ(Text(24, 73, 8), "DL ..   ") << "107 codes, then the mark";
  Behind();
  ShowManufacturerPanel(p());
  ExpectNothingScrolled();
  EXPECT_EQ(Text(7, 61, 20), "AAA AAS ABK ACC ACU ") << "five columns of the bare codes";
  EXPECT_EQ(Text(24, 73, 8), "ACT ... ") << "89 codes, then the mark";
}

TEST_F(CodePanelTest, ClearCodePanelBlanksTheAreaOnly) {
  Categories(3);
  Start();
  Behind();
  ShowCategoryPanel(p());
  // A foreground unlike the panel's shows whose colour is kept: 14 stays and the background
  // becomes 8, so the cells read 0 * 16 + 14 = 0x0E.
  con.Color(14, 1);
  ClearCodePanel(con);
  for (int row = 5; row <= 24; ++row) EXPECT_EQ(Text(row, 61, 20), std::string(20, ' ')) << row;
  EXPECT_EQ(Attr(7, 61), 0x0E);
  EXPECT_EQ(Attr(4, 61), WhiteOnBlue) << "row 4 is not the panel's";
  ExpectNothingScrolled();
  EXPECT_EQ(con.Attribute(), BlueOnGrey);
}

// The cells hold each record's bytes as the file has them: zero bytes and bytes past 127
// in a code or a description, and zero bytes for a counted record the file does not hold.
TEST_F(CodePanelTest, TheCellsHoldTheRecordsBytesAsTheFileHasThem) {
  using namespace std::string_literals;
  auto category = [&](int k, const std::string& code, const std::string& description) {
    CategoryCodeRecord r;
    r.code = code;
    r.description = description;
    fixture.Put("CATCD.DT2", k, r);
  };
  auto manufacturer = [&](int k, const std::string& code, const std::string& description) {
    ManufacturerCodeRecord r;
    r.code = code;
    r.description = description;
    fixture.Put("MANCD.DT2", k, r);
  };
  struct Case {
    const char* what;
    int counted;
    int held;  // records in the file, in rising order from case to case
    int oddRecord;
    int row, column;
    std::string cells;
  };
  // The s suffix keeps the text after an embedded zero byte, which a plain literal would lose.
  // oddText is 7 + 18 = 25 bytes, the full description field.
  const std::string odd = "\0\xB3"s, oddText = "Ap\0\xE9les"s + Zeros(18);
  // Places follow from the layouts: among 200 codes number 101, the first the file does not hold,
  // is the 11th of the sixth column, so row 17, column 76. With exactly 108 codes the last place
  // shows a code, not the mark.
  const Case cases[] = {
      {"one column, past the file", 3, 2, 0, 9, 61, Zeros(2) + "- " + Zeros(13)},
      {"one column", 3, 3, 2, 8, 61, odd + "- " + oddText.substr(0, 13)},
      {"the 18th on row 24", 18, 18, 18, 24, 61, odd + "- " + oddText.substr(0, 13)},
      {"two columns, past the file", 20, 19, 0, 8, 71, Zeros(2) + "-" + Zeros(6)},
      {"two columns", 20, 20, 19, 7, 71, odd + "-" + oddText.substr(0, 6)},
      {"six columns, past the file", 200, 100, 0, 17, 76, Zeros(2)},
      {"six columns, the last cell", 108, 108, 108, 24, 76, odd},
  };
  Start();
  for (const Case& c : cases) {
    // Writing the plain records first also undoes the odd record of the case before. These writes
    // do not shorten the file, which is why held must not fall between cases.
    for (int k = 1; k <= c.held; ++k) category(k, CodeName(k, 2), Description(k));
    if (c.oddRecord > 0) category(c.oddRecord, odd, oddText);
    // Set by hand, so that the count can run ahead of the records in the file.
    p().CategoryCount = static_cast<int16_t>(c.counted);
    Behind();
    ShowCategoryPanel(p());
    EXPECT_EQ(Text(c.row, c.column, static_cast<int>(c.cells.size())), c.cells) << c.what << "\n" << Screen();
    ExpectNothingScrolled();
  }

  manufacturer(1, "A\0B"s, "\0x\xFF"s + Zeros(22));
  manufacturer(2, Zeros(3), "plain");
  p().ManufacturerCount = 2;
  Behind();
  ShowManufacturerPanel(p());
  EXPECT_EQ(Text(7, 61, 20), FieldText("A\0B- \0x\xFF"s + Zeros(10), 20));
  EXPECT_EQ(Text(8, 61, 10), Zeros(3) + "- plain");
}

TEST_F(CodePanelTest, ThePanelsListTheCountedLines) {
  Categories(5);
  Start();
  // Set below the 5 records in the file: the panel goes by the count, so AB on row 8 is the last
  // and row 9 stays blank.
  p().CategoryCount = 2;
  Behind();
  ShowCategoryPanel(p());
  EXPECT_EQ(Text(8, 61, 3), "AB-");
  EXPECT_EQ(Text(9, 61, 3), "   ");
}

}  // namespace
