// The print-out of the per-store movement invoice files, from the end-of-month menu and
// from the main menu.
#include "eom/movement_invoices.h"

#include <gtest/gtest.h>

#include "core/numfmt.h"
#include "eom_fixture.h"
#include "print_lines.h"

namespace {

// Runs the print-out over store files built record by record. A key script that ends while the
// list waits for a key leaves that screen up to be read, and a further call starts the list again
// from the store selection, so later stages need longer scripts.
class MovementInvoicesTest : public EomTest {
 protected:
  void SetUp() override { Stores(3); }  // AA, AB, AC

  // Movement i of a store's file: invoice 1000 + i, item S<i>.
  static MovementRecord Move(int i, const std::string& from = "AA", const std::string& to = "AB") {
    MovementRecord r;
    r.toLocation = FieldText(to, 2);
    r.fromLocation = FieldText(from, 2);
    r.invoiceNumber = 1000 + i;
    r.stockNumber = FieldText("S" + std::to_string(i), 14);
    r.description = FieldText("DESCRIPTION NUMBER " + std::to_string(i), 35);
    r.quantity = static_cast<int16_t>(i);
    r.invoiceDate = "03-15-26";
    return r;
  }
  void File(const std::string& name, int records) {
    for (int i = 1; i <= records; ++i) fixture.Put(name, i, Move(i));
  }
  // The first screen heading starts QUANTITY at column 58; the continuation heading starts two
  // spaces earlier, at 56, so the word lands in the same place but DATE stands one column further
  // left.
  static std::string Heading(int quantityColumn, const std::string& quantity) {
    return RowOf(
        {{1, "  FROM   TO    INV.#"}, {24, "STOCK NUMBER   DESCRIPTION"}, {quantityColumn, quantity}});
  }
  // The line of movement i as the list shows it.
  static std::string Listed(int i) {
    // The description is cut to 15 characters, "DESCRIPTION NUM", which drops its number. Rows are
    // told apart by invoice, stock number and quantity.
    return RowOf({{4, "AA"},
                  {10, "AB"},
                  {15, FreeFormat(long{1000 + i}) + " "},
                  {26, FieldText("S" + std::to_string(i), 14)},
                  {41, FieldText("DESCRIPTION NUMBER " + std::to_string(i), 15)},
                  {61, FreeFormat(long{i}) + " "},
                  {71, "03-15-26"}});
  }
  void List(const std::string& keys) {
    Call(keys, [&] { PrintMovementInvoices(p()); });
  }
};

const std::string Stars(80, '*');

TEST_F(MovementInvoicesTest, FortyFiveRecordsOnTheScreenPauseAfterTwentyAndForty) {
  // 45 records make two full screens of 20, on rows 3 to 22, and a last one of 5. In the keys, 1
  // picks the store line, 99 ends the selection and S sends the list to the screen.
  File("AAMVMNT.DT2", 45);
  Start();
  List("1{ENTER}99{ENTER}S");
  EXPECT_EQ(Row(1), Heading(58, "QUANTITY       DATE"));
  EXPECT_EQ(Row(2), Stars);
  EXPECT_EQ(Row(3), Listed(1));
  EXPECT_EQ(Row(22), Listed(20));
  EXPECT_EQ(Row(24), FieldText("    Press ANY KEY TO CONTINUE               <SPACE BAR> TO QUIT  ", 80));
  EXPECT_EQ(Attr(3, 4), 0x1F) << "white on blue";

  List("1{ENTER}99{ENTER}Sx");
  EXPECT_EQ(Row(1), Heading(56, "  QUANTITY      DATE")) << "the continuation heading";
  EXPECT_EQ(Row(3), Listed(21));
  EXPECT_EQ(Row(22), Listed(40));
  EXPECT_EQ(Text(24, 5, 25), "Press ANY KEY TO CONTINUE");

  List("1{ENTER}99{ENTER}Sxx");
  EXPECT_EQ(Row(3), Listed(41));
  EXPECT_EQ(Row(7), Listed(45));
  EXPECT_EQ(Text(8, 1, 22), "Press any Key to Go On");
  // Row 24 must be blank here: the second pause's prompt would otherwise still show under the
  // short last screen.
  EXPECT_EQ(Row(24), std::string(80, ' ')) << "no pause after the last five";
  // The flag is set only if the print-out returns by itself. The third x answers the closing
  // prompt, so no further key may be needed.
  bool returned = false;
  Call("1{ENTER}99{ENTER}Sxxx", [&] {
    PrintMovementInvoices(p());
    returned = true;
  });
  EXPECT_TRUE(returned);
}

TEST_F(MovementInvoicesTest, SpaceBarSkipsTheRestOfThatStoreOnly) {
  File("AAMVMNT.DT2", 45);
  // The second store's single record is number 7, so its row cannot be mistaken for one left over
  // from the first store's list.
  fixture.Put("ABMVMNT.DT2", 1, Move(7));
  Start();
  const std::string keys = "1{ENTER}2{ENTER}99{ENTER}S{SPACE}";
  List(keys);
  EXPECT_EQ(Row(22), Listed(20)) << "no further records";
  EXPECT_EQ(Row(24), FieldText("Press any Key to Go On", 80)) << "in place of the pause";
  // The x answers the closing prompt of the first store; the second store then starts at row 3 of
  // its own screen.
  List(keys + "x");
  EXPECT_EQ(Row(3), Listed(7)) << "the next store is listed\n" << Screen();
  EXPECT_EQ(Text(4, 1, 22), "Press any Key to Go On");
  bool returned = false;
  Call(keys + "xx", [&] {
    PrintMovementInvoices(p());
    returned = true;
  });
  EXPECT_TRUE(returned);
}

TEST_F(MovementInvoicesTest, StoreWithoutAFileGetsTheMessageAndAnEmptyFile) {
  Start();
  List("2{ENTER}99{ENTER}S");
  EXPECT_EQ(Row(8), FieldText("            NO RECORDS STORED FOR " + FieldText("Store 2", 25), 80));
  EXPECT_EQ(Row(10), FieldText("         ABMVMNT.DT2 EMPTY  <ENTER> To Go On? ", 80));
  EXPECT_TRUE(FileExists(dir.File("ABMVMNT.DT2")));
  EXPECT_EQ(Bytes("ABMVMNT.DT2").size(), 0u);
}

// Read-only creates nothing: the missing file is reported as empty and stays missing.
TEST_F(MovementInvoicesTest, ReadOnlyReportsAMissingFileWithoutCreatingIt) {
  Start();
  // Set after Start(), so only the print-out itself runs read-only. The message is the same as in
  // the writable case; the difference is on the disk.
  p().ReadOnly = true;
  List("2{ENTER}99{ENTER}S");
  EXPECT_EQ(Row(10), FieldText("         ABMVMNT.DT2 EMPTY  <ENTER> To Go On? ", 80));
  EXPECT_FALSE(FileExists(dir.File("ABMVMNT.DT2")));
}

TEST_F(MovementInvoicesTest, ThreeStoresToThePrinter) {
  fixture.Put("AAMVMNT.DT2", 1, Move(1));
  fixture.Put("ABMVMNT.DT2", 1, Move(1));
  fixture.Put("ABMVMNT.DT2", 2, Move(2));
  fixture.Put("ACMVMNT.DT2", 1, Move(3));
  Start();
  List("1{ENTER}2{ENTER}3{ENTER}99{ENTER}P{ENTER}");
  // Builds one store's expected pages: title, blank line, heading, stars, records, form feed.
  // Lines are trimmed because the printer output carries no trailing spaces.
  auto list = [](int line, std::vector<int> records) {
    std::string s = std::string(29, ' ') + "Movement Invoices For " +
                    FieldText("Store " + std::to_string(line), 25) + "\r\n\r\n" +
                    TrimRight(Heading(58, "QUANTITY      DATE")) + "\r\n" + Stars + "\r\n";
    for (int i : records) s += TrimRight(Listed(i)) + "\r\n";
    return s + "\f";
  };
  EXPECT_EQ(Printed(), list(1, {1}) + list(2, {1, 2}) + list(3, {3}));
  EXPECT_EQ(Text(10, 30, 29), "Movement Invoices For Store 3");
}

TEST_F(MovementInvoicesTest, MainMenuF6StartsThePrintOut) {
  Start();
  // The script ends inside the store selection, which shows that F6 reached it. In the second run
  // 98 abandons the selection without printing.
  Run(ScreenId::MainMenu, "{F6}");
  EXPECT_EQ(Text(1, 31, 7), "Current") << "the store selection";
  Run(ScreenId::MainMenu, "{F6}98{ENTER}");
  EXPECT_EQ(Text(10, 47, 21), "Print Invoice Summary") << "abandoned: the main menu again";
}

}  // namespace
