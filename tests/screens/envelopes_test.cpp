// Envelopes: the printer prompt before each, five lines at column 35 and a form feed.
#include "eom/envelopes.h"

#include <gtest/gtest.h>

#include "eom_fixture.h"
#include "print_lines.h"

namespace {

using EnvelopesTest = EomTest;

// Stores are picked as 2 then 1, and 99 ends the selection; the envelopes follow that order, not
// the store numbers. The three menu runs add to one printer file: the first stops at the prompt
// with nothing printed, the second prints store 2, the third prints both, three envelopes in all.
TEST_F(EnvelopesTest, TwoStoresTwoEnvelopesWithThePromptBeforeEach) {
  for (int k = 1; k <= 2; ++k) {
    StoreInfoRecord s;
    s.abbreviation = k == 1 ? "NO" : "SO";
    s.name = FieldText(k == 1 ? "NORTH STORE" : "SOUTH STORE", 25);
    s.address1 = FieldText(std::to_string(k) + " MAIN ST", 20);
    s.address2 = FieldText("SPRINGFIELD", 20);
    s.address3 = FieldText("", 20);
    s.address4 = FieldText("USA", 20);
    fixture.Put("STRINF.DT2", k, s);
  }
  Start();
  const std::string prompt = "PUT PRINTER ON LINE, READY FOR FIRST LINE OF ADDRESS, <ENTER>? ";
  Menu("{F6}2{ENTER}1{ENTER}99{ENTER}");
  EXPECT_EQ(Text(20, 10, static_cast<int>(prompt.size())), prompt);
  EXPECT_EQ(Printed(), "") << "nothing printed before the answer";
  Menu("{F6}2{ENTER}1{ENTER}99{ENTER}{ENTER}");
  EXPECT_EQ(Text(20, 10, static_cast<int>(prompt.size())), prompt) << "asked again before the second";
  EXPECT_TRUE(Menu("{F6}2{ENTER}1{ENTER}99{ENTER}{ENTER}{ENTER}{F10}"));
  // The empty third address line is still printed, as 20 blanks, so the form feed comes after five
  // lines here too.
  auto envelope = [](const std::string& name, int k) {
    return PrintLine({{35, FieldText(name, 25)}}) +
           PrintLine({{35, FieldText(std::to_string(k) + " MAIN ST", 20)}}) +
           PrintLine({{35, FieldText("SPRINGFIELD", 20)}}) + PrintLine({{35, std::string(20, ' ')}}) +
           PrintLine({{35, FieldText("USA", 20)}}) + "\f\r\n";
  };
  // The envelope of the second run (the first store only), then both of the last.
  EXPECT_EQ(Printed(), envelope("SOUTH STORE", 2) + envelope("SOUTH STORE", 2) + envelope("NORTH STORE", 1));
}

// Ending with 98 instead of 99 drops the store already picked, and the printer file is not even
// created.
TEST_F(EnvelopesTest, AbandonedSelectionPrintsNothing) {
  Stores(2);
  Start();
  EXPECT_TRUE(Menu("{F6}1{ENTER}98{ENTER}{F10}"));
  EXPECT_FALSE(FileExists(dir.File("PRINTER.TXT")));
}

}  // namespace
