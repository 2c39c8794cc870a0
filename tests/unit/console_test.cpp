/*
 * Drives the text console against a scripted terminal that supplies the keystrokes, and judges it
 * by the cells, attributes and cursor it leaves behind. A test queues the keys it needs before the
 * call that reads them, places the cursor, prints or prompts, and then reads the screen back. Rows
 * and columns count from 1. A cell's attribute byte holds blink in bit 7, the background in bits 4
 * to 6 and the foreground in the low four.
 */
#include "core/console.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  std::string Row(int r) { return con.RowText(r); }
  // Columns are 1-based like the console's own, hence the minus one; substr stops at the end of
  // the row, so a range running past column 80 comes back shorter than n.
  std::string Text(int row, int column, int n) { return Row(row).substr(column - 1, n); }
  ScriptedTerminal terminal;
  Console con{terminal};
};

TEST_F(ConsoleTest, AttributeFromColourNumbers) {
  struct Case {
    int fg, bg;
    uint8_t attr;
  };
  // A foreground above 15 sets the blink bit, and a background keeps only its low three bits: 20
  // on 1 gives 0x80 + 0x10 + 0x04 = 0x94, and 14 on 13 has background 5, so 0x5E.
  const Case cases[] = {{15, 9, 0x1F}, {8, 7, 0x78}, {12, 8, 0x0C}, {14, 13, 0x5E}, {20, 1, 0x94}};
  for (const Case& c : cases) {
    con.Color(c.fg, c.bg);
    con.Cls();
    con.Text("x");
    EXPECT_EQ(con.AttrAt(1, 1), c.attr) << c.fg << " on " << c.bg;
    EXPECT_EQ(con.AttrAt(25, 80), c.attr) << "clear fills with the colour";
  }
  con.Color(1, 7);
  con.Background(8);  // foreground stays
  EXPECT_EQ(con.Attribute(), 0x01);
  con.Foreground(10);
  EXPECT_EQ(con.Attribute(), 0x0A);
}

TEST_F(ConsoleTest, PrintItems) {
  // The number prints with a blank before and after it, so four characters plus three leave the
  // cursor in column 8.
  con.At(3, 1).Text("   #").Number(5L);
  EXPECT_EQ(Text(3, 1, 8), "   # 5  ");
  EXPECT_EQ(con.CursorColumn(), 8);
  con.LineEnd();
  EXPECT_EQ(con.CursorRow(), 4);

  // At-column-n moves forward, or first to the next line when already past it.
  con.At(5, 1).Text("abc").Tab(10).Text("X");
  EXPECT_EQ(Text(5, 10, 1), "X");
  con.Tab(5).Text("Y");
  EXPECT_EQ(Text(6, 5, 1), "Y");
  con.At(7, 1).Spaces(3).Text("Z");
  EXPECT_EQ(Text(7, 4, 1), "Z");
}

// A text's characters land in their cells one for one, in the colour, with the cells
// around them untouched: every length from every column, zero bytes and bytes of the
// upper half among them, as one character at a time would put them.
TEST_F(ConsoleTest, TextsPutEachCharacterInItsCell) {
  std::string chars;
  for (int i = 0; i < 80; ++i)
    chars += static_cast<char>(i % 3 == 0 ? 0 : i % 3 == 1 ? 0xFF - i : 'a' + i % 26);
  for (int column = 1; column <= 80; ++column) {
    // Column plus n stays at 80 or less, so no text here reaches the wrap, which has its own test.
    for (size_t n = 0; n <= static_cast<size_t>(80 - column); ++n) {
      con.Color(7, 0);
      con.Cls();
      con.Color(14, 1);
      con.At(5, column).Text(std::string_view(chars).substr(80 - n, n));
      for (int c = 1; c <= 80; ++c) {
        const bool inside = c >= column && c < column + static_cast<int>(n);
        const uint8_t ch =
            inside ? static_cast<uint8_t>(chars[80 - n + static_cast<size_t>(c - column)]) : ' ';
        ASSERT_EQ(con.CharAt(5, c), ch) << "column " << column << ", " << n << " characters, cell " << c;
        ASSERT_EQ(con.AttrAt(5, c), inside ? 0x1E : 0x07)
            << "column " << column << ", " << n << ", cell " << c;
      }
      ASSERT_EQ(Row(4), std::string(80, ' '));
      ASSERT_EQ(Row(6), std::string(80, ' '));
    }
  }
}

// Blanks (the n-spaces step) fill their cells in the colour, blink bit included, and
// leave the cells around them: every count from every column.
TEST_F(ConsoleTest, SpacesBlankTheirCellsInTheColour) {
  for (int column = 1; column <= 80; ++column) {
    for (int n = 1; n <= 80 - column; ++n) {
      con.Color(7, 0);
      con.Cls();
      con.At(5, 1).Text(std::string(80, 'x'));
      con.Color(20, 3);
      con.At(5, column).Spaces(n);
      for (int c = 1; c <= 80; ++c) {
        const bool inside = c >= column && c < column + n;
        ASSERT_EQ(con.CharAt(5, c), inside ? ' ' : 'x') << "column " << column << ", " << n << ", cell " << c;
        ASSERT_EQ(con.AttrAt(5, c), inside ? 0xB4 : 0x07)
            << "column " << column << ", " << n << ", cell " << c;
      }
      ASSERT_EQ(con.CursorColumn(), column + n);
    }
  }
}

TEST_F(ConsoleTest, WrapsPastColumn80AndNoEmptyLineAfterAFullRow) {
  con.At(2, 79).Text("abc");
  EXPECT_EQ(Text(2, 79, 2), "ab");
  EXPECT_EQ(Text(3, 1, 1), "c");
  // The 80 dashes fill row 5, and the line end after them moves down one row in total, not two, so
  // the next text lands on row 6.
  con.At(5, 1).Text(std::string(80, '-')).LineEnd().Text("next");
  EXPECT_EQ(Text(6, 1, 4), "next");
}

TEST_F(ConsoleTest, LineEndOnRow24ScrollsRows1To24) {
  con.At(1, 1).Text("top");
  con.At(2, 1).Text("second");
  con.At(25, 1).Text("bottom row");
  con.At(24, 1).Text("last").LineEnd();
  EXPECT_EQ(Text(1, 1, 6), "second");
  EXPECT_EQ(Text(23, 1, 4), "last");
  EXPECT_EQ(Text(24, 1, 4), "    ");
  EXPECT_EQ(Text(25, 1, 10), "bottom row");
  EXPECT_EQ(con.CursorRow(), 24);
}

TEST_F(ConsoleTest, KeyCodeIsTheLastByte) {
  // The explicit length keeps the leading zero byte, where a plain C string would end. F10 ends in
  // byte 68 too, so by this code alone it cannot be told from a capital D.
  EXPECT_EQ(Console::KeyCode(std::string("\0D", 2)), 68);
  EXPECT_EQ(Console::KeyCode("D"), 68);
  EXPECT_EQ(Console::KeyCode("\r"), 13);
  EXPECT_EQ(Console::KeyCode(" "), 32);
  terminal.Type("{F1}{F10}");
  EXPECT_EQ(Console::KeyCode(con.WaitKey()), 59);
  EXPECT_EQ(Console::KeyCode(con.WaitKey()), 68);
}

TEST_F(ConsoleTest, WaitAnyKeyShowsItsTextInRedOnGrey) {
  terminal.Type("x");
  con.At(23, 1);
  con.WaitAnyKey();
  EXPECT_EQ(Text(23, 1, 22), "Press any Key to Go On");
  EXPECT_EQ(con.AttrAt(23, 1), 0x74);
  EXPECT_TRUE(terminal.keys.empty());
}

TEST_F(ConsoleTest, PromptInputEchoesEditsAndTrims) {
  terminal.Type("  abX{BS}c  {ENTER}");
  con.At(7, 35);
  std::string s = con.PromptInput("");
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(Text(7, 35, 9), "?   abc  ");
  EXPECT_EQ(con.CursorRow(), 8);
  EXPECT_EQ(con.CursorColumn(), 1);

  terminal.Type("x{ENTER}");
  con.At(17, 15);
  con.PromptInput("", InputOptions{true, true});
  EXPECT_EQ(con.CursorRow(), 17) << "stays on its line";

  terminal.Type("{ENTER}");
  con.At(10, 1);
  con.PromptInput("Name", InputOptions{false, false});
  EXPECT_EQ(Text(10, 1, 6), "Name  ") << "no question mark";
}

TEST_F(ConsoleTest, BackspaceFollowsTheEchoAcrossAWrap) {
  std::string typed(82, 'a');
  // 80 letters fill row 4 and two go to row 5. Three backspaces clear those two and step back to
  // column 80 of row 4, where the b lands after 79 letters.
  terminal.Type(typed + "{BS}{BS}{BS}b{ENTER}");
  con.At(4, 1);
  std::string s = con.PromptInput("", InputOptions{false, false});
  EXPECT_EQ(s, std::string(79, 'a') + "b");
  EXPECT_EQ(Text(4, 79, 2), "ab");
  EXPECT_EQ(Text(5, 1, 2), "  ");
}

TEST_F(ConsoleTest, LongLinesAreAccepted) {
  std::string typed(200, '7');
  terminal.Type(typed + "{ENTER}");
  con.At(1, 1);
  EXPECT_EQ(con.PromptInput(""), typed);
}

TEST_F(ConsoleTest, NumericInputRedoesFromStart) {
  struct Case {
    std::string typed;
    int16_t value;
    int redos;
  };
  // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text that is no number, or
  // a value outside 16 bits, costs one redo per attempt: 32768 and 1e9 make two before -1 is
  // taken.
  const Case cases[] = {
      {"{ENTER}", 0, 0},
      {"12{ENTER}", 12, 0},
      {"2.5{ENTER}", 2, 0},
      {"3.5{ENTER}", 4, 0},
      {"-32768{ENTER}", -32768, 0},
      {"abc{ENTER}7{ENTER}", 7, 1},
      {"32768{ENTER}1e9{ENTER}-1{ENTER}", -1, 2},
  };
  for (const Case& c : cases) {
    con.Cls();
    terminal.Type(c.typed);
    // No case expects 99, so an empty line has to store its 0 rather than leave the variable
    // alone.
    int16_t v = 99;
    con.At(5, 1);
    con.PromptInput("Enter Quantity", v);
    EXPECT_EQ(v, c.value) << c.typed;
    int redos = 0;
    // Searching backwards from position 0 is a prefix test. The clear at the start of each case
    // keeps earlier messages out of the count.
    for (int r = 1; r <= 24; ++r) redos += Row(r).rfind("Redo from start", 0) == 0;
    EXPECT_EQ(redos, c.redos) << c.typed;
    if (c.redos) {
      EXPECT_EQ(Text(6, 1, 15), "Redo from start");
      EXPECT_EQ(Text(7, 1, 16), "Enter Quantity? ") << "asked again on the next line";
    }
  }

  terminal.Type("3000000000{ENTER}2000000000{ENTER}");
  int32_t invoice = 0;
  con.PromptInput("Enter Invoice #", invoice);
  EXPECT_EQ(invoice, 2000000000);

  terminal.Type("3.456{ENTER}");
  float price = 0;
  con.PromptInput("", price);
  EXPECT_FLOAT_EQ(price, 3.456f);
}

}  // namespace
