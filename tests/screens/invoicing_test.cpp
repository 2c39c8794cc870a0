// Invoicing: the terms dialogue, the invoice pages and totals to the byte in the printer
// stream, the cost lines of the yellow copy and the envelope.
#include "eom/invoicing.h"

#include <gtest/gtest.h>

#include "eom_fixture.h"
#include "print_lines.h"

namespace {

// Kept at its full 25 characters because the headings, the envelope and the question screen are
// compared with the padded field, not with the trimmed words.
const std::string Name = FieldText("NORTH STORE", 25);

// The static helpers build the expected printer stream piece by piece, and the tests join them in
// print order: heading, item lines, page footer or totals, cost lines, envelope. Items() must run
// before Start(), as every test that needs sales does.
class InvoicingTest : public EomTest {
 protected:
  // N01, N02, ...
  static std::string StockNumber(int m) { return (m < 10 ? "N0" : "N") + std::to_string(m); }
  // Store 1 is written as a whole record so that its address lines and month are under the test's
  // control. Store 2 needs only an abbreviation and a name.
  void SetUp() override {
    StoreInfoRecord s;
    s.abbreviation = "NO";
    s.name = Name;
    s.address1 = FieldText("12 MAIN ST", 20);
    s.address2 = FieldText("SPRINGFIELD", 20);
    s.address3 = FieldText("", 20);  // blank, and address4 never written: blank too
    s.currentMonth = FieldText("MARCH", 10);
    fixture.Put("STRINF.DT2", 1, s);
    fixture.Store(2, "SO", "SOUTH STORE");
  }
  // `count` items sold `sold` each at `price` in store 1, cost `cost` each.
  void Items(int count, int16_t sold, float price, double cost = 0) {
    // Item m gets a line for store 1 only. A test that wants store 2 to sell something adds that
    // line itself.
    for (int m = 1; m <= count; ++m) {
      const std::string number = StockNumber(m);
      fixture.Item(m, number, "ITEM " + number, "HW", "", cost).Line(m, 1, {.price = price, .sold = sold});
    }
  }
  // The keys begin with the store lines to invoice, ended by 99. The result is true only if
  // PrintStoreInvoices came back. Tests that stop in the middle of the dialogue ignore it and look
  // at the screen instead.
  bool Invoice(const std::string& keys) {
    bool returned = false;
    Call(keys, [&] {
      PrintStoreInvoices(p());
      returned = true;
    });
    return returned;
  }
  // The heading of store 1 with two address lines: 13 lines.
  static std::string Heading(const std::string& invoiceNumber) {
    // Each PrintLine brings its own line end, so the count is seven printed or blank lines down to
    // the second address line and six blank ones after it. The blank address lines show no spaces
    // here, while Envelope() prints each as 20 spaces.
    return PrintLine({{64, invoiceNumber}}) + "\r\n" + PrintLine({{59, "03-15-2026"}}) + "\r\n" +
           PrintLine({{10, Name}, {60, "NET 10 DAYS"}}) + PrintLine({{10, FieldText("12 MAIN ST", 20)}}) +
           PrintLine({{10, FieldText("SPRINGFIELD", 20)}}) + "\r\n\r\n\r\n\r\n\r\n\r\n";
  }
  static std::string Item(int m, int sold, const std::string& price, const std::string& amount) {
    // The space before the count is the place of its sign, so this helper fits only counts that
    // are not negative. A count of -2 prints as "-2 ", which the test of the second store spells
    // out itself.
    const std::string number = StockNumber(m);
    return PrintLine({{5, " " + std::to_string(sold) + " "},
                      {14, FieldText(number, 14) + FieldText("ITEM " + number, 29)},
                      {62, price},
                      {73, amount}});
  }
  static std::string Footer(int page, const std::string& total) {
    // This is the foot of a page that is followed by another. The last page carries its page total
    // in other columns, under a row of dashes, so the tests write that one out themselves.
    return PrintLine({{35, "Page  " + std::to_string(page) + " "}, {62, "Page Tot."}, {73, total}});
  }
  static std::string CostLines(const std::string& cost, const std::string& profit,
                               const std::string& percent) {
    // The percentage is the profit as a share of the undiscounted sales, not of the cost: 157.50
    // on sales of 787.50 is 20.00, where a share of the 630.00 cost would be 25.00.
    return PrintLine({{33, "Total Overall Cost of Goods"}, {68, cost}}) +
           PrintLine({{48, "Total Profit"}, {68, profit}}) +
           PrintLine({{46, "Total % Profit"}, {68, percent + "%"}});
  }
  static std::string Envelope() {
    // Unlike the heading, the envelope has five lines whatever the address holds: the name and all
    // four address fields, blank or not.
    return PrintLine({{35, Name}}) + PrintLine({{35, FieldText("12 MAIN ST", 20)}}) +
           PrintLine({{35, FieldText("SPRINGFIELD", 20)}}) + PrintLine({{35, std::string(20, ' ')}}) +
           PrintLine({{35, std::string(20, ' ')}}) + "\f";
  }
};

// Twenty items fill a page, so the twenty-first is the smallest count that shows the break, the
// repeated heading and an invoice total that differs from the last page's total.
TEST_F(InvoicingTest, TwentyOneItemsBreakThePageAfterTwenty) {
  Items(21, 3, 12.5f, 10);
  Start();
  // Terms: only the invoice number; printer ready; next page; yellow copy; no envelope.
  EXPECT_TRUE(Invoice("1{ENTER}99{ENTER}{F5}77{ENTER}{F9}{ENTER}{ENTER}{ENTER}{SPACE}"));
  std::string page1 = Heading("77");
  // Each line is 3 x 12.50 = 37.50, and twenty of them make the 750.00 in the footer of page 1.
  for (int m = 1; m <= 20; ++m) page1 += Item(m, 3, "  12.50", "  37.50");
  page1 += Footer(1, "  750.00") + "\f";
  std::string page2 = Heading("77") + Item(21, 3, "  12.50", "  37.50");
  // The page total starts again on page 2 and holds item 21 alone, 37.50, while the invoice total
  // runs on: 750.00 + 37.50 = 787.50. With no terms entered, the amount due equals it.
  page2 += PrintLine({{60, std::string(20, '-')}}) + PrintLine({{50, "Page Tot."}, {72, "   37.50"}}) +
           PrintLine({{47, "Invoice Tot."}, {72, "  787.50"}}) +
           PrintLine({{43, "Total Amount Due"}, {71, "$  787.50"}}) + "\r\n" + PrintLine({{35, "Page  2 "}}) +
           "\f";
  // The cost is 21 items x 3 units x 10.00 = 630.00, which leaves 787.50 - 630.00 = 157.50 as
  // profit.
  EXPECT_EQ(Printed(), page1 + page2 + CostLines("$  630.00", "$  157.50", "  20.00"));

  // Without paper to change (PDF, a command, or pause = no): the same pages, no question.
  p().paperPrompts = false;
  // The printer file is emptied first so that the comparison below sees the second run's pages
  // alone.
  WriteFileBytes(dir.File("PRINTER.TXT"), {});
  // The three ENTERs for the printer, the next page and the yellow copy are gone from the keys.
  // The space that declines the envelope is still needed.
  EXPECT_TRUE(Invoice("1{ENTER}99{ENTER}{F5}77{ENTER}{F9}{SPACE}"));
  EXPECT_EQ(Printed(), page1 + page2 + CostLines("$  630.00", "$  157.50", "  20.00"));
}

TEST_F(InvoicingTest, DiscountTaxAndFreightOnTheUndiscountedTotal) {
  Items(1, 16, 12.5f, 9.375);  // 200.00 sold, 150.00 cost
  Start();
  // The tax is answered twice because .075 is below 1 and is asked again; 7.5 is the rate that
  // counts.
  const std::string terms =
      "{F1}12{ENTER}{F2}.075{ENTER}7.5{ENTER}{F3}10{ENTER}{F4}PAY SOON{ENTER}{F5}A-17{ENTER}";
  // Printer ready, yellow copy, envelope and its printer prompt.
  EXPECT_TRUE(Invoice("1{ENTER}99{ENTER}" + terms + "{F9}{ENTER}{ENTER}{ENTER}{ENTER}"));
  std::string expected =
      Heading("A-17") + Item(1, 16, "  12.50", " 200.00") + PrintLine({{60, std::string(20, '-')}}) +
      PrintLine({{50, "Page Tot."}, {72, "  200.00"}}) + PrintLine({{47, "Invoice Tot."}, {72, "  200.00"}}) +
      PrintLine({{46, " 10 % Discount"}, {72, "  -20.00"}}) +
      PrintLine({{43, "Sales Tax at 7.5 %"}, {72, "   15.00"}}) +
      PrintLine({{45, "Freight Charges"}, {72, "   12.00"}}) +
      PrintLine({{43, "Total Amount Due"}, {71, "$  207.00"}}) + "\r\n" + "note: PAY SOON\r\n" +
      PrintLine({{35, "Page  1 "}}) + "\f" + CostLines("$  150.00", "$   50.00", "  25.00") + Envelope();
  EXPECT_EQ(Printed(), expected);
}

TEST_F(InvoicingTest, AStoreThatSoldNothingIsAskedAboutFirst) {
  Items(2, 0, 10);  // carried, nothing sold: the month after a zero-out
  Start();
  // Esc is one of the "other keys", so the store is skipped and the routine still returns
  // normally.
  EXPECT_TRUE(Invoice("1{ENTER}99{ENTER}{ESC}"));
  EXPECT_EQ(Text(8, 5, 29), "FOR " + Name);
  EXPECT_EQ(Text(10, 5, 72), "No units of this store were sold this month: its invoice lists no items.");
  EXPECT_EQ(Text(14, 5, 64), "Press <P> to print it anyway,   any other key to skip this store");
  EXPECT_EQ(Printed(), "") << "skipped: nothing printed";
  // A small p is accepted like the capital. The keys end at the terms, so the result is not
  // checked.
  Invoice("1{ENTER}99{ENTER}p");
  EXPECT_EQ(Row(10), RowOf({{1, "F1-"}, {5, "Enter Freight Charges   $   0.00"}}))
      << "on the word, the terms";
}

// No items are set up, so every run here first meets the question about a store that sold nothing,
// and the P in its keys goes past it to the terms. Each call starts the dialogue from the
// beginning.
TEST_F(InvoicingTest, TermsDialogue) {
  Start();
  Invoice("1{ENTER}99{ENTER}P");
  EXPECT_EQ(Row(3), RowOf({{15, "For " + Name}}));
  EXPECT_EQ(Row(10), RowOf({{1, "F1-"}, {5, "Enter Freight Charges   $   0.00"}}));
  EXPECT_EQ(Row(12), RowOf({{1, "F2-"}, {5, "Enter Tax    0.000"}}));
  EXPECT_EQ(Row(14), RowOf({{1, "F3-"}, {5, "Enter Discount    0.000"}}));
  EXPECT_EQ(Row(16), RowOf({{1, "F4-"}, {5, "Enter Notes    "}}));
  EXPECT_EQ(Row(18), RowOf({{1, "F5-"}, {5, "Enter Invoice #    "}}));
  EXPECT_EQ(Row(22), RowOf({{1, "F9-"}, {5, "All O.K."}}));
  EXPECT_EQ(Attr(10, 1), 0x0B) << "the keys in 11 on 8";
  EXPECT_EQ(Attr(10, 5), 0x1F);

  // Not a number: asked again; too wide for the template: printed with "%".
  Invoice("1{ENTER}99{ENTER}P{F1}12x{ENTER}");
  EXPECT_EQ(Text(11, 1, 15), "Redo from start");
  // The value too wide for its column is kept and shown in full behind a "%", so it pushes past
  // the template instead of being cut or refused.
  Invoice("1{ENTER}99{ENTER}P{F1}12x{ENTER}123456{ENTER}{F2}150{ENTER}");
  EXPECT_EQ(Text(10, 5, 35), "Enter Freight Charges   $%123456.00");
  EXPECT_EQ(Text(12, 5, 20), "Enter Tax   %150.000");

  // A rate below 1 is asked again as a whole number; 0 is taken at once.
  Invoice("1{ENTER}99{ENTER}P{F2}.075{ENTER}");
  EXPECT_EQ(Row(1), FieldText("   Use whole numbers only  i.e.  7.5 instead of .075? ", 80));
  Invoice("1{ENTER}99{ENTER}P{F2}.075{ENTER}-3{ENTER}");
  EXPECT_EQ(Text(1, 1, 10), "   Use who") << "negative rates too";
  Invoice("1{ENTER}99{ENTER}P{F2}0{ENTER}");
  EXPECT_EQ(Text(12, 5, 18), "Enter Tax    0.000");

  Invoice("1{ENTER}99{ENTER}P{F4}");
  EXPECT_EQ(Text(3, 16, 45), "Enter comments or notes for bottom of invoice");
  EXPECT_EQ(Text(4, 1, 5), "   ? ");
  Invoice("1{ENTER}99{ENTER}Px");
  EXPECT_EQ(Text(20, 1, 40), "Key Not Active     <ENTER> TO Continue? ");
}

// Seventeen items at 2.00 fit on page 1 and make its 34.00, but the totals no longer do. They move
// to a page 2 that lists no items, which is why its page total is 0.00.
TEST_F(InvoicingTest, TotalsMoveToANewPageAndTheNextStoreKeepsTheNotes) {
  Items(17, 1, 2.0f);
  fixture.Line(1, 2, {.price = 5, .sold = -2});  // more counted than on the books
  Start();
  const std::string first = "{F1}1{ENTER}{F2}5{ENTER}{F3}2{ENTER}{F4}CHEERS{ENTER}{F5}X1{ENTER}{F9}";
  // Store 1: printer, the page for the totals, yellow copy, no envelope; store 2 keeps
  // only the notes.
  EXPECT_TRUE(
      Invoice("1{ENTER}2{ENTER}99{ENTER}" + first + "{ENTER}{ENTER}{ENTER}{SPACE}{F9}{ENTER}{ENTER}{SPACE}"));
  const std::string out = Printed();
  const std::string page1Footer = Footer(1, "   34.00") + "\f";
  // Everything after this footer and its form feed is page 2 and what follows, so the heading must
  // stand at the very start of the rest.
  size_t footer = out.find(page1Footer);
  ASSERT_NE(footer, std::string::npos) << out;
  std::string page2 = out.substr(footer + page1Footer.size());
  EXPECT_EQ(page2.substr(0, Heading("X1").size()), Heading("X1")) << "a fresh heading";
  EXPECT_NE(page2.find(PrintLine({{50, "Page Tot."}, {72, "    0.00"}})), std::string::npos) << page2;
  EXPECT_NE(page2.find(PrintLine({{35, "Page  2 "}})), std::string::npos);

  // Cutting the stream at store 2's name leaves out store 1's freight and tax lines. The checks
  // below that no such lines are found depend on this.
  size_t second = out.find(FieldText("SOUTH STORE", 25));
  ASSERT_NE(second, std::string::npos);
  std::string store2 = out.substr(second);
  EXPECT_NE(store2.find(PrintLine({{5, "-2 "},
                                   {14, FieldText("N01", 14) + FieldText("ITEM N01", 29)},
                                   {62, "   5.00"},
                                   {73, " -10.00"}})),
            std::string::npos)
      << store2;
  EXPECT_NE(store2.find("note: CHEERS\r\n" + PrintLine({{35, "Page  1 "}})), std::string::npos) << store2;
  EXPECT_EQ(store2.find("Freight"), std::string::npos) << "the terms start again at 0";
  EXPECT_EQ(store2.find("Sales Tax"), std::string::npos);
}

}  // namespace
