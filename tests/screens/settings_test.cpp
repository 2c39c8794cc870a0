/*
 * Follows inventory.ini to what the user sees: a test writes the file or leaves it out,
 * ReadSettings parses it, ApplySettings puts the result into p(), and a screen or print job shows
 * the effect. ApplySettings must come before the screen or job that is checked. A bad line does
 * not stop the program but becomes a message with its line number, counted from 1.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "core/printer.h"
#include "support/harness.h"

namespace {

class SettingsTest : public ScreenTest {
 protected:
  void WriteIni(const std::string& text) {
    WriteFileBytes(dir.File("inventory.ini"), std::vector<uint8_t>(text.begin(), text.end()));
  }
};

TEST_F(SettingsTest, TitleShowsTheNoticeLinesAndTheProblemFromTheFile) {
  WriteIni(
      "[title]\nnotice1 = \"  Caf\xc3\xa9 du Nord\"\nnotice2 = Harbour Road 12\n[printer]\npaper = A3\n");
  ApplySettings(ReadSettings(dir.path()), p());
  TitleScreen(p());
  // The quotes go but the two spaces inside them stay, and the UTF-8 pair C3 A9 becomes the single
  // byte 82, the é of code page 437.
  EXPECT_EQ(Row(17), FieldText("  Caf\x82 du Nord", 80));
  EXPECT_EQ(Row(18), FieldText("Harbour Road 12", 80));
  EXPECT_EQ(Attr(17, 1), 0x1F);
  EXPECT_EQ(Row(21), FieldText("inventory.ini line 5: paper must be A4 or Letter, not \"A3\"", 80));
  EXPECT_EQ(Attr(21, 1), 0x4F) << "white on red";
  EXPECT_EQ(Row(20), std::string(80, ' '));
}

TEST_F(SettingsTest, EveryProblemIsListedAtOnceUntilAKey) {
  WriteIni("[printer]\npaper = A3\noutput = fax\n[colours]\nmenu = blue\n[title]\nnotice1 = " +
           std::string(90, 'n') + "\n");
  ApplySettings(ReadSettings(dir.path()), p());
  // With no key to take, the run stops at the list, which can then be read from the screen.
  Call("", [&] { RunInventory(p()); });
  EXPECT_EQ(Text(2, 5, 66), "PROBLEMS IN inventory.ini: THE PROGRAM GOES ON WITHOUT THESE LINES");
  EXPECT_EQ(TrimRight(Row(4)), "  inventory.ini line 2: paper must be A4 or Letter, not \"A3\"");
  EXPECT_EQ(TrimRight(Row(5)), "  inventory.ini line 3: output must be file, pdf or command, not \"fax\"");
  EXPECT_EQ(TrimRight(Row(6)), "  inventory.ini line 5: unknown section [colours]");
  EXPECT_EQ(TrimRight(Row(7)), "  inventory.ini line 7: notice1 is longer than 80 characters");
  EXPECT_EQ(TrimRight(Row(8)), "");
  Call("x", [&] { RunInventory(p()); });
  EXPECT_EQ(Text(4, 12, 22), "Stock Inquiry,  Update") << "a key goes on\n" << Screen();
}

TEST_F(SettingsTest, WithoutAFileTheTitleIsAsBefore) {
  ApplySettings(ReadSettings(dir.path()), p());
  TitleScreen(p());
  EXPECT_EQ(Row(17), FieldText("  Inventory control for multi-location retail stores", 80));
  EXPECT_EQ(Row(18), FieldText("  Data files are kept in the current directory", 80));
  EXPECT_EQ(Row(21), std::string(80, ' '));
  EXPECT_FALSE(FileExists(dir.File("inventory.ini"))) << "never written";
}

TEST_F(SettingsTest, APdfJobSaysWhereTheFileIsUntilAKey) {
  WriteIni("[printer]\noutput = pdf\n");
  ApplySettings(ReadSettings(dir.path()), p());
  Call("x", [&] {
    // The job ends at the closing brace, so its notice and the wait for the key fall inside Call.
    PrintJob job(p().printer, "movement-invoices");
    p().printer.Text("AB CD 1001").LineEnd();
  });
  EXPECT_TRUE(terminal.keys.empty()) << "waited for the key";
  EXPECT_EQ(Row(24),
            FieldText("Report saved as reports/2026-03-15-100000-movement-invoices.pdf  <any key>", 80));
  EXPECT_EQ(Attr(24, 1), 0x1F);
  EXPECT_TRUE(FileExists(dir.File("reports/2026-03-15-100000-movement-invoices.pdf")));
  EXPECT_FALSE(FileExists(dir.File("PRINTER.TXT")));
}

// The row has 80 columns and "  <any key>" takes 11, which leaves 69 for the message. In the
// second case the prefix takes 36 and the reason with its leading space 21, so the quoted command
// gets 12: seven characters, three dots and two quotes. A message without a command is cut at its
// end: 8 + 61 = 69.
TEST_F(SettingsTest, APrinterNoticeCutsTheCommandNeverTheReason) {
  const std::string prefix = "Job printed to PRINTER.TXT instead: ";
  const struct {
    std::string message, shown;
  } cases[] = {
      {prefix + "\"lp\" failed with status 3", prefix + "\"lp\" failed with status 3"},
      {prefix + "\"cat >/dev/null; exit 4\" failed with status 4",
       prefix + "\"cat >/d...\" failed with status 4"},
      {prefix + "\"" + std::string(200, 'c') + "\" could not be started (sh)",
       prefix + "\"cc...\" could not be started (sh)"},
      {"no PDF: " + std::string(100, 'x'), "no PDF: " + std::string(61, 'x')},
  };
  for (const auto& c : cases) {
    Call("x", [&] { ShowPrinterNotice(con, c.message); });
    EXPECT_EQ(Row(24), FieldText(c.shown + "  <any key>", 80)) << c.message;
  }
}

}  // namespace
