// What an invoice lists, read and laid out from the record bytes, is what the store
// records and the item's print items give: the same sales from the same awkward store
// figures, and the same line for text fields never written or holding any byte and for
// figures at the edges of their columns.
#include "eom/invoice_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/printer.h"
#include "eom_fixture.h"
#include "model/category_order.h"
#include "print_lines.h"

namespace {

struct LineCase {
  const char* name;
  int16_t sold;
  float price;
  float amount;
  bool laidOut;  // whether the line laid out in place can stand for the items
};

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Infinity = std::numeric_limits<float>::infinity();

const LineCase LineCases[] = {
    {"usual figures", 3, 12.5f, 37.5f, true},
    {"the widest units", INT16_MIN, 0.01f, -327.68f, true},
    {"the most units", INT16_MAX, 0.01f, 327.67f, true},
    {"a price and amount that fill their columns", 1, 9999.99f, 9999.99f, true},
    {"a negative amount", -1, 999.99f, -999.99f, true},
    {"a price past its template that still ends before the amount", 1, 1234567.9f, 1.0f, true},
    {"a price that runs past the amount's column", 1, 12345678.0f, 1.0f, false},
    {"an amount past its template, which wraps", 2, 9000.0f, 18000.0f, false},
    {"an amount that rounds up past its template", 1, 9999.996f, 9999.996f, false},
    {"a damaged price and amount", 1, NaN, Infinity, true},
    {"a price too large for any line", 1, 3e38f, 3e38f, false},
};

StockMasterRecord Item(const std::string& stockNumber, const std::string& description) {
  StockMasterRecord item;
  item.stockNumber = stockNumber;
  item.description = description;
  item.costPrice = 2.25;
  return item;
}

const StockMasterRecord Items[] = {
    Item(FieldText("12345-A", 14), FieldText("HAMMER, CLAW, 16 OZ", 35)),
    StockMasterRecord{},  // never written
    Item(std::string("AB\0\0CD\0EFGHIJ\0", 14), std::string("DESC\0RIPTION", 12) + std::string(23, '\0')),
    Item(AnyBytes(14, 0), AnyBytes(35, 130)),
};

TEST(InvoiceLines, PrintWhatTheItemsPrint) {
  for (const StockMasterRecord& item : Items) {
    const std::vector<uint8_t> bytes = Encoded(item);
    const InvoiceItem laidOut = InvoiceItem::decode(bytes.data());
    EXPECT_EQ(laidOut.costPrice, item.costPrice);
    for (const LineCase& c : LineCases) {
      // At column 1, as the invoice prints them, after a line already begun, and after
      // one that filled column 80 (the next character wraps).
      for (const std::string& before : {std::string(), std::string("xy"), std::string(80, 'x')}) {
        const std::string general = PrintedInJob([&](Printer& prn) {
          prn.Text(before);
          InvoiceItemLine(prn, item, c.sold, c.price, c.amount);
          InvoiceItemLine(prn, item, c.sold, c.price, c.amount);
        });
        bool inPlace = true;
        const std::string fromBytes = PrintedInJob([&](Printer& prn) {
          prn.Text(before);
          for (int k = 0; k < 2; ++k) {
            if (InvoiceItemLineOf(prn, laidOut, c.sold, c.price, c.amount)) continue;
            inPlace = false;
            InvoiceItemLine(prn, item, c.sold, c.price, c.amount);
          }
        });
        EXPECT_EQ(fromBytes, general) << c.name << " after " << before.size() << " characters";
        EXPECT_EQ(inPlace, c.laidOut && before.empty())
            << c.name << " after " << before.size() << " characters";
      }
    }
  }
}

// Nothing is printed when the line cannot be laid out in place: the items follow.
TEST(InvoiceLines, PrintNothingWhenTheItemsMustPrintTheLine) {
  const InvoiceItem laidOut = InvoiceItem::decode(Encoded(Items[0]).data());
  for (const LineCase& c : LineCases) {
    if (c.laidOut) continue;
    EXPECT_EQ(PrintedInJob([&](Printer& prn) {
                EXPECT_FALSE(InvoiceItemLineOf(prn, laidOut, c.sold, c.price, c.amount));
              }),
              "")
        << c.name;
  }
}

class InvoiceSalesTest : public EomTest {};

// The sales of a store are the entries whose store figures the report takes as sold
// and carried (ItemFiles::StoreLine and Carried), in index order, whatever the figures.
TEST_F(InvoiceSalesTest, AreTheCarriedItemsSoldThisMonthInIndexOrder) {
  Stores(2);
  struct Figures {
    float price;
    int16_t sold;
  };
  const Figures figures[] = {{1.5f, 2},          {1.5f, 0},          {0.0f, 3},      {-0.0f, 3},
                             {-2.0f, 1},         {NaN, 1},           {Infinity, 1},  {1e-45f, -4},
                             {3e38f, INT16_MIN}, {0.01f, INT16_MAX}, {-Infinity, 5}, {7.0f, -1}};
  int m = 0;
  for (const Figures& f : figures) {
    ++m;
    // Categories against the stock numbers' order, so that the category order differs.
    fixture.Item(m, "S" + std::to_string(100 - m), "", m % 2 == 0 ? "AA" : "BB")
        .Line(m, 1, {.price = f.price, .sold = f.sold})
        .Line(m, 2, {.price = f.price, .sold = static_cast<int16_t>(f.sold == 0 ? 1 : 0)});
  }
  // An entry without a master record, and one whose master record lies beyond the files.
  fixture.IndexEntry(m + 1, "S0", 0);
  fixture.IndexEntry(m + 2, "S1", 900);
  Start();
  OrderIndexByCategory(p());
  const ItemFiles files(p());
  const InvoiceWalk walk(p(), files);
  // Lines as a selection may list them: out of order, one twice, some without records.
  const std::vector<int> lines = {2, 0, 1, 15, 2, 16, 1};
  const std::vector<std::vector<InvoiceSale>> sales = walk.Sales(lines);
  ASSERT_EQ(sales.size(), lines.size());
  for (size_t k = 0; k < lines.size(); ++k) {
    const int line = lines[k];
    std::vector<int16_t> expected;
    for (int i = 1; i <= p().StockIndexCount; ++i) {
      const int16_t master = p().StockIndex[static_cast<size_t>(i)].masterRecord;
      if (master <= 0) continue;
      const StoreStockRecord s = files.StoreLine(master, line);
      if (Carried(s) && s.soldThisMonth != 0) expected.push_back(master);
    }
    std::vector<int16_t> listed;
    for (const InvoiceSale& s : sales[k]) {
      listed.push_back(walk[s.entry].masterRecord);
      const StoreStockRecord r = files.StoreLine(walk[s.entry].masterRecord, line);
      EXPECT_EQ(s.sold, r.soldThisMonth) << "line " << line;
      EXPECT_EQ(std::memcmp(&s.retailPrice, &r.retailPrice, sizeof r.retailPrice), 0) << "line " << line;
    }
    EXPECT_EQ(listed, expected) << "line " << line;
  }
  EXPECT_EQ(walk.lastMasterRecord(), p().StockIndex[static_cast<size_t>(p().StockIndexCount)].masterRecord);
}

}  // namespace
