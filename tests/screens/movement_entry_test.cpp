/*
 * Drives the stock movement form with typed keys and checks its places, colours and stored values.
 * Visit() opens the routine and types the keys; Entry() supplies the answers to the first
 * questions, in the order stock number, quantity, FROM, TO and invoice number, after which the
 * form waits for a function key. Many tests end their keys in the middle of a question, so that
 * the screen can be read as it stands there. The values of the last visit are also read from the
 * movement record.
 */
#include "movement/movement_entry.h"

#include <gtest/gtest.h>

#include "movement_fixture.h"

namespace {

using MovementEntryTest = MovementTest;

// In these attribute bytes the high digit is the background and the low digit the foreground, so
// 15 on 1 is 0x1F.
constexpr uint8_t Form = 0x1F;    // 15 on 1
// A background of 8 comes out as 0, so 10 on 8 is 0x0A and not 0x8A.
constexpr uint8_t Label = 0x0A;   // 10 on 8
constexpr uint8_t Value = 0x74;   // 4 on 7
constexpr uint8_t Ground = 0x18;  // the cleared screen: 8 on the menu's blue

TEST_F(MovementEntryTest, FormAfterTheFirstQuestions) {
  Visit(Entry("ab", "cd"));
  // Each spot is a row, a column, the exact text and its colour. The Ground spots at the end guard
  // the cells beside the values: the FROM value takes columns 13 and 14, and column 15 must still
  // be bare.
  ExpectSpots({
      {1, 30, "STOCK MOVEMENT ROUTINE", Form},
      {3, 7, "Moving Stock Items", Form},
      {5, 7, "FROM:", Form},
      {5, 26, "TO:", Form},
      {2, 64, "DATE", Form},
      {3, 62, "03-15-26", Form},
      {7, 7, "Stock Number-", Form},
      {8, 8, "Description-", Form},
      {7, 63, "Invoice #", Form},
      {10, 62, "Cost-", Form},
      {10, 11, "Quantity-", Form},
      {13, 7, "Information O.K.", Form},
      {14, 7, "Update Files", Form},
      {14, 47, "Exit Stock Movement Routine", Form},
      {15, 47, "Save info. with F9- First", Form},
      {5, 3, "F1-", Label},
      {5, 22, "F2-", Label},
      {7, 3, "F3-", Label},
      {3, 58, "F4-", Label},
      {10, 5, "F5-", Label},
      {7, 58, "F6-", Label},
      {10, 58, "F8-", Label},
      {13, 3, "F9-", Label},
      {14, 42, "F10-", Label},
      {5, 13, "AB", Value},
      {5, 30, "CD", Value},
      {7, 21, "A100          ", Value},
      {8, 21, "WIDGET, BLUE                       ", Value},
      {10, 68, "$   12.50", Value},
      {10, 21, " 5 ", Value},
      {8, 63, " 1001 ", Value},
      {20, 1, FieldText("MAKE FUNCTION KEY CHOICE", 80), Value},
      {1, 1, " ", Ground},
      {5, 15, " ", Ground},
  });
  for (int row : {19, 21, 22, 23, 24}) EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(con.Attribute(), Value);
}

TEST_F(MovementEntryTest, DateIsTodayAsMonthDayAndTwoDigitYear) {
  // The date is set before the visit because the form takes it on opening. No key is typed, so it
  // is there before the first question is answered, with two spaces after its eight characters.
  platform.today = "12-01-1999";
  Visit("");
  EXPECT_EQ(Text(3, 62, 10), "12-01-99  ");
  EXPECT_EQ(movement.invoiceDate, "12-01-99");
}

TEST_F(MovementEntryTest, LocationEntry) {
  struct Case {
    std::string name;
    bool to;  // keys typed at the TO prompt, after AB for FROM
    std::string keys;
    std::string shown;  // at row 5, column 13 (FROM) or 30 (TO)
    std::string row22;  // the two-letter message, when it is up
    std::string row23;
  };
  // The spaces at the end are part of the message and are compared too.
  const std::string tooLong = "USE TWO LETTER LOCATION IDENTIFIER   ";
  // The two prompts differ after a wrong answer: at FROM any key goes on, while at TO the letters,
  // F1 and the space are passed over until ENTER. A single letter is valid and is padded to two.
  const Case cases[] = {
      {"upper-cased", false, "ab{ENTER}", "AB", "", ""},
      {"one letter", false, "x{ENTER}", "X ", "", ""},
      {"three letters", false, "abc{ENTER}", "  ", tooLong, "Press any Key to Go On"},
      {"any key goes on", false, "abc{ENTER}q", "  ", "", ""},
      {"TO three letters", true, "abc{ENTER}", "  ", tooLong, "<ENTER> TO CONTINUE"},
      {"TO waits for ENTER only", true, "abc{ENTER}q{F1} ", "  ", tooLong, "<ENTER> TO CONTINUE"},
      {"TO after ENTER", true, "abc{ENTER}{ENTER}ef{ENTER}", "EF", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stock number and quantity are asked before the locations, so they come first in the
    // keys.
    Visit("a100{ENTER}5{ENTER}" + std::string(c.to ? "ab{ENTER}" : "") + c.keys);
    EXPECT_EQ(Text(5, c.to ? 30 : 13, 2), c.shown) << Screen();
    // An empty row22 means the message must be absent or cleared away again, not that the row goes
    // unchecked.
    if (c.row22.empty()) {
      EXPECT_EQ(Text(22, 1, 10), std::string(10, ' '));
    } else {
      EXPECT_EQ(Text(22, 1, static_cast<int>(c.row22.size())), c.row22);
      EXPECT_EQ(Attr(22, 1), 0x0C) << "12 on 8";
      EXPECT_EQ(Text(23, 1, static_cast<int>(c.row23.size())), c.row23);
    }
  }
}

// An empty answer brings the same question back without the two-letter message or a wait for a
// key.
TEST_F(MovementEntryTest, EmptyLocationIsAskedAgainAtOnce) {
  Visit("a100{ENTER}5{ENTER}{ENTER}");
  EXPECT_EQ(Text(20, 1, 26), "Enter FROM Location (XX)? ");
  EXPECT_EQ(Row(21), std::string(80, ' '));
}

TEST_F(MovementEntryTest, UnknownStockNumber) {
  Visit("zz{ENTER}");
  EXPECT_EQ(Text(20, 1, 22), "Stock Number Not Found");
  EXPECT_EQ(Text(21, 1, 22), "<ENTER> To Continue On");
  EXPECT_EQ(Text(22, 1, 55), "Enter <M> for Menu to add stock number to Master File? ");

  terminal.keys.clear();
  Visit("zz{ENTER}{ENTER}");
  EXPECT_EQ(Text(20, 1, 15), "Enter Stock #? ") << "an empty answer asks again";

  // An answer other than M counts as a wish to try another number, so the a100 that follows is
  // taken as the stock number.
  Visit("zz{ENTER}x{ENTER}a100{ENTER}");
  EXPECT_EQ(Text(20, 1, 16), "Enter Quantity? ") << "asked once the number is found";
  EXPECT_EQ(Text(7, 21, 4), "A100");
}

TEST_F(MovementEntryTest, MForTheMenuClosesOutAndReturns) {
  // Esc, even after a typed letter, is M.
  for (const char* answer : {"M{ENTER}", "m{ENTER}", "x{ESC}"}) {
    SCOPED_TRACE(answer);
    // The F9 at the end is a probe: it must still be waiting in the terminal when the routine has
    // returned.
    Visit(std::string("zz{ENTER}") + answer + "{F9}");
    EXPECT_EQ(Text(10, 5, 28), "Closing Out Movement Routine");
    EXPECT_EQ(terminal.keys.size(), 1u) << "returned without reading the F9";
    terminal.keys.clear();
  }
}

TEST_F(MovementEntryTest, KeysWithoutActionAndF8) {
  Visit(Entry("ab", "cd"));
  const std::string form = Screen();
  struct Case {
    std::string key;
    bool notActive;
  };
  // A and B have character codes 65 and 66, the same numbers as the PC scan codes of F7 and F8,
  // and each letter behaves like its key. F8 and B leave the screen exactly as it was.
  for (const Case& c : {Case{"{F7}", true}, {"A", true}, {"{ENTER}", true}, {"{F8}", false}, {"B", false}}) {
    SCOPED_TRACE(c.key);
    Visit(Entry("ab", "cd") + c.key);
    if (c.notActive) {
      EXPECT_EQ(Text(20, 1, 40), "Key Not Active     <ENTER> TO Continue? ");
      Visit(Entry("ab", "cd") + c.key + "{ENTER}");
      EXPECT_EQ(Row(20), FieldText("MAKE FUNCTION KEY CHOICE", 80));
      EXPECT_EQ(Row(21), std::string(80, ' '));
    } else {
      EXPECT_EQ(Screen(), form);
    }
  }
}

TEST_F(MovementEntryTest, FunctionKeysChangeEachValue) {
  // The keys change the values out of the order of the first questions; each is redrawn in its own
  // place and the others stay.
  Visit(Entry("ab", "cd") + "{F1}ef{ENTER}{F2}gh{ENTER}{F4}4-1-26{ENTER}{F5}-3{ENTER}{F6}77{ENTER}");
  EXPECT_EQ(Text(5, 13, 2), "EF");
  EXPECT_EQ(Text(5, 30, 2), "GH");
  EXPECT_EQ(Text(3, 62, 8), "4-1-26  ");
  // The new date has six characters in columns 62 to 67, so column 68 is the first cell that the
  // step fills with a space in the value's colour.
  EXPECT_EQ(Attr(3, 68), Value) << "the two spaces after the date are the step's own";
  // A minus sign takes the place of the leading space that a positive number has.
  EXPECT_EQ(Text(10, 21, 3), "-3 ");
  EXPECT_EQ(Text(8, 63, 4), " 77 ");
  // The date is kept as typed, with no zeros added and no check of its form.
  EXPECT_EQ(movement.invoiceDate, "4-1-26");
  EXPECT_EQ(movement.quantity, -3);
  EXPECT_EQ(movement.invoiceNumber, 77);
}

TEST_F(MovementEntryTest, ShorterValueLeavesNoOldCharacters) {
  // Without blanking, "C" over "AB" would read CB and 7 over 100 would read 7 0.
  Visit(Entry("ab", "cd", "100") + "{F1}c{ENTER}{F5}7{ENTER}{F6}5{ENTER}{F4}x{ENTER}");
  EXPECT_EQ(Text(5, 13, 2), "C ");
  EXPECT_EQ(Attr(5, 14), Value);
  EXPECT_EQ(Attr(5, 15), Ground) << "only the old value's cells are touched";
  // " 7 " is two characters shorter than " 100 ", so two more spaces must follow it; " 5 " over "
  // 1001 " needs three.
  EXPECT_EQ(Text(10, 21, 5), " 7   ");
  EXPECT_EQ(Text(8, 63, 6), " 5    ");
  EXPECT_EQ(Text(3, 62, 8), "x       ");
}

}  // namespace

namespace {

class MovementFormTest : public MovementTest {
 protected:
  // Places of the form as first drawn, to hold a redrawn form against.
  static std::vector<Spot> FormAsDrawn(const std::string& quantity, const std::string& invoice) {
    // The quantity and invoice texts include the spaces that cover a longer old value. Rows 16 and
    // 18 must be bare, which would show a form that had moved up or down.
    return {
        {1, 30, "STOCK MOVEMENT ROUTINE", Form},
        {3, 62, "03-15-26", Form},
        {5, 7, "FROM:", Form},
        {7, 7, "Stock Number-", Form},
        {10, 11, "Quantity-", Form},
        {15, 47, "Save info. with F9- First", Form},
        {5, 3, "F1-", Label},
        {14, 42, "F10-", Label},
        {5, 13, "AB", Value},
        {5, 30, "CD", Value},
        {7, 21, "A100          ", Value},
        {8, 21, "WIDGET, BLUE                       ", Value},
        {10, 68, "$   12.50", Value},
        {10, 21, quantity, Value},
        {8, 63, invoice, Value},
        {16, 1, std::string(80, ' '), Ground},
        {18, 1, std::string(80, ' '), Ground},
    };
  }
};

TEST_F(MovementFormTest, ThreeMalformedNumbersLeaveTheFormWhereItWasDrawn) {
  struct Case {
    const char* keys;
    const char* quantity;
    const char* invoice;
  };
  const std::string entry = "a100{ENTER}x{ENTER}y{ENTER}z{ENTER}5{ENTER}ab{ENTER}cd{ENTER}1001{ENTER}";
  // The first case makes its three mistakes while the form is being filled. The second makes three
  // more at the invoice number and three at the quantity of a finished form, and the new 77 must
  // cover all of " 1001 ".
  const Case cases[] = {
      {"", " 5 ", " 1001 "},  // three wrong quantities on the way in
      {"{F6}q{ENTER}w{ENTER}e{ENTER}77{ENTER}{F5}a{ENTER}b{ENTER}c{ENTER}-3{ENTER}", "-3 ", " 77   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    con.Color(15, 1);  // as the main menu leaves it
    Visit(entry + c.keys);
    ExpectSpots(FormAsDrawn(c.quantity, c.invoice));
    EXPECT_EQ(Row(20), FieldText("MAKE FUNCTION KEY CHOICE", 80));
    for (int row : {19, 21, 22, 23, 24}) EXPECT_EQ(Row(row), std::string(80, ' ')) << row << Screen();
  }
}

TEST_F(MovementEntryTest, ItemWithoutStockRecordIsRefusedAndNothingIsPosted) {
  // Index entries naming a stock record past the end of ST-2.DT1, 0 and negative.
  fixture.IndexEntry(2, "B200", 3000).IndexEntry(3, "C300", 0).IndexEntry(5, "D400", -3);
  const auto store = Bytes("STORE-3.DT1");
  for (const char* number : {"b200", "c300", "d400"}) {
    SCOPED_TRACE(number);
    Visit(std::string(number) + "{ENTER}");
    EXPECT_EQ(Text(20, 1, 40), "Stock Number Has No Stock Record On File") << Screen();
    EXPECT_EQ(Text(22, 1, 53), "Enter <M> for Menu to add stock number to Master File");
    EXPECT_EQ(Text(7, 21, 14), std::string(14, ' '));
  }
  // Another answer asks again; M leaves, closing out an empty log.
  Visit("b200{ENTER}{ENTER}a100{ENTER}5{ENTER}ab{ENTER}cd{ENTER}1{ENTER}{F3}d400{ENTER}m{ENTER}");
  // The keys choose a good item in between but never press F9, so neither the store's stock file
  // nor the log may change.
  EXPECT_EQ(Bytes("STORE-3.DT1"), store);
  EXPECT_TRUE(Bytes("MOVEMENT.DT2").empty());
}

}  // namespace
