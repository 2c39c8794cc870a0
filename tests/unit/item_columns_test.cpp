// The count sheet's and the summaries' item lines laid out at their columns, from an
// item's head and the figures read straight from the record bytes, must print exactly
// what their print items print from the decoded records, wherever the columns claim the
// line; where they do not, the items print it. The same for the lines of a group's
// heading and of its totals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "core/print_line.h"
#include "core/records.h"
#include "eom/report_pages.h"
#include "eom/summary_totals.h"
#include "model/report_data.h"

namespace {

// The print items' bytes, one item after another as any target receives them.
class Captured : public PrintTarget {
 public:
  std::string bytes;

 protected:
  void PutAt(uint8_t ch) override { bytes += static_cast<char>(ch); }
  void NewLine() override {
    bytes += "\r\n";
    column_ = 1;
  }
};

struct Records {
  uint8_t master[StockMasterRecord::Length] = {};
  uint8_t store[StoreStockRecord::Length] = {};
};

using Columns = bool (*)(ColumnLine&, const ItemHead&, const StoreFigures&, long);
using Items = void (*)(Captured&, const StockMasterRecord&, const StoreFigures&, long);

using Quickly = size_t (*)(char*, const ItemHead&, const StoreFigures&, long);

// What the items print, what the columns lay out when they claim the line, and what the
// fixed places lay out when they claim it.
struct Printed {
  std::string items;
  bool fits = false;
  std::string columns;
  bool quick = false;
  std::string quickly;
};

struct Layouts {
  Columns columns;
  Quickly quickly;
};

Printed PrintBoth(const Records& r, Layouts layouts, Items items) {
  const StoreFigures decoded = StoreFigures::Of(StoreStockRecord::decode(r.store));
  Captured out;
  items(out, StockMasterRecord::decode(r.master), decoded, BookTotal(decoded));
  Printed printed{out.bytes, false, {}, false, {}};
  char room[ColumnLine::Room];
  ColumnLine line(room);
  const StoreFigures read = StoreFigures::At(r.store);
  const ItemHead head = HeadOf(r.master);
  printed.fits = layouts.columns(line, head, read, BookTotal(read));
  if (printed.fits) printed.columns = std::string(room, line.Length()) + "\r\n";
  // Room that is not blank: the fixed places must write every character of the line.
  std::memset(room, 'x', sizeof room);
  const size_t length = layouts.quickly(room, head, read, BookTotal(read));
  printed.quick = length > 0;
  if (printed.quick) printed.quickly = std::string(room, length) + "\r\n";
  return printed;
}

const Layouts CountSheet{CountSheetColumns, CountSheetLineQuickly};
const Layouts Summary{SummaryColumns, SummaryLineQuickly};
void CountSheetOn(Captured& out, const StockMasterRecord& m, const StoreFigures& s, long total) {
  CountSheetItems(out, m, s, total);
}
void SummaryOn(Captured& out, const StockMasterRecord& m, const StoreFigures& s, long total) {
  SummaryItems(out, m, s, total);
}

// A master and a store record as the test row makes them, from an item that fits both
// lines: the row changes what it is about.
Records Item(const std::function<void(StockMasterRecord&, StoreStockRecord&)>& change) {
  StockMasterRecord m;
  m.stockNumber = "12345-A";
  m.description = "WIDGET, BLUE, LARGE AND HEAVY";
  m.costPrice = 10.5;
  StoreStockRecord s;
  s.retailPrice = 19.95f;
  s.beginInventory = 12;
  s.quantityIn = 3;
  s.quantityOut = 5;
  s.countedQuantity = 9;
  s.soldThisMonth = 7;
  s.soldYearToDate = 120;
  change(m, s);
  Records r;
  m.encode(r.master);
  s.encode(r.store);
  return r;
}

struct Case {
  const char* name;
  Records records;
  bool countSheetFits;
  bool summaryFits;
  // Whether the fixed places claim the line (where they do not, the columns decide).
  bool countSheetQuick;
  bool summaryQuick;
};

const std::string Nuls("AB\0\0\0CD\0\0\0\0\0\0\0", 14);
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

const Case Cases[] = {
    {"an ordinary item", Item([](auto&, auto&) {}), true, true, true, true},
    {"NULs in the stock number and the description", Item([](auto& m, auto&) {
       m.stockNumber = Nuls;
       m.description = std::string(35, '\0');
     }),
     true, true, true, true},
    {"a description of spaces and a code page 437 byte",
     Item([](auto& m, auto&) { m.description = std::string(19, ' ') + "\xDB"; }), true, true, true, true},
    {"every figure zero", Item([](auto&, auto& s) { s = StoreStockRecord{}; }), true, true, false, false},
    {"negative figures that fit their columns", Item([](auto&, auto& s) {
       s.beginInventory = -999;
       s.quantityIn = -9;
       s.quantityOut = -1;
       s.countedQuantity = -99;
       s.soldThisMonth = -9;
       s.soldYearToDate = -99;
     }),
     true, true, true, true},
    {"a figure of four digits at each column's edge", Item([](auto&, auto& s) {
       s.beginInventory = 9999;
       s.quantityIn = 99;
       s.quantityOut = 999;
       s.soldThisMonth = 999;
       s.countedQuantity = 999;
       s.soldYearToDate = 999;
     }),
     true, false, true, false},
    {"an in of three digits runs into the summary's out", Item([](auto&, auto& s) { s.quantityIn = 100; }),
     true, false, true, false},
    {"the largest figures", Item([](auto&, auto& s) {
       s.beginInventory = 32767;
       s.quantityIn = 32767;
       s.quantityOut = -32768;
       s.soldYearToDate = 32767;
     }),
     false, false, false, false},
    {"a book total of five digits", Item([](auto&, auto& s) {
       s.beginInventory = 9999;
       s.quantityIn = 999;
       s.quantityOut = -999;
     }),
     false, false, false, false},
    {"the largest price of four places", Item([](auto&, auto& s) { s.retailPrice = 9999.99f; }), true, true,
     true, true},
    {"a price that ends at column 80 of the count sheet",
     Item([](auto&, auto& s) { s.retailPrice = 12345.5f; }), false, true, false, false},
    {"a price that rounds up to the next whole", Item([](auto&, auto& s) { s.retailPrice = 0.999f; }), true,
     true, true, true},
    {"an infinite price (a damaged record)",
     Item([](auto&, auto& s) { s.retailPrice = static_cast<float>(Infinity); }), true, true, false, false},
    {"a price that is not a number", Item([](auto&, auto& s) { s.retailPrice = static_cast<float>(NaN); }),
     true, true, false, false},
    {"a negative cost", Item([](auto& m, auto&) { m.costPrice = -5.25; }), true, true, true, true},
    {"a cost too large for any field", Item([](auto& m, auto&) { m.costPrice = 1e15; }), true, false, true,
     false},
    {"a cost that is not a number", Item([](auto& m, auto&) { m.costPrice = NaN; }), true, true, true, true},
    {"a cost of five places ends the summary's line at column 79",
     Item([](auto& m, auto&) { m.costPrice = 10000; }), true, true, true, true},
    {"a cost of six places runs past column 80", Item([](auto& m, auto&) { m.costPrice = 100000; }), true,
     false, true, false},
    {"a price wider than the summary's field moves the cost on",
     Item([](auto&, auto& s) { s.retailPrice = 123456.0f; }), false, false, false, false},
    {"a price that rounds to 10000", Item([](auto&, auto& s) { s.retailPrice = 9999.996f; }), false, true,
     false, false},
    {"count sheet figures at the widest its fixed places take", Item([](auto&, auto& s) {
       s.beginInventory = -9999;
       s.quantityIn = 999;
       s.quantityOut = -999;
       s.soldThisMonth = -999;
       s.soldYearToDate = -9999;
     }),
     true, false, true, false},
    {"summary figures at the widest its fixed places take", Item([](auto&, auto& s) {
       s.beginInventory = -999;
       s.quantityIn = -99;
       s.quantityOut = 999;
       s.soldThisMonth = -9999;
       s.countedQuantity = -999;
       s.soldYearToDate = -999;
     }),
     false, true, false, true},
    {"a cost of the widest the summary's fixed places take",
     Item([](auto& m, auto&) { m.costPrice = -9999.994; }), true, true, true, true},
};

TEST(ItemColumns, PrintWhatTheItemsPrintWhereTheyFit) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    const Printed count = PrintBoth(c.records, CountSheet, CountSheetOn);
    EXPECT_EQ(count.fits, c.countSheetFits) << "count sheet: " << count.items;
    if (count.fits) {
      EXPECT_EQ(count.columns, count.items);
    }
    const Printed summary = PrintBoth(c.records, Summary, SummaryOn);
    EXPECT_EQ(summary.fits, c.summaryFits) << "summary: " << summary.items;
    if (summary.fits) {
      EXPECT_EQ(summary.columns, summary.items);
    }
    EXPECT_EQ(count.quick, c.countSheetQuick) << "count sheet: " << count.items;
    EXPECT_EQ(summary.quick, c.summaryQuick) << "summary: " << summary.items;
    for (const Printed& printed : {count, summary})
      if (printed.quick) {
        EXPECT_EQ(printed.quickly, printed.items);
      }
  }
}

// Every 16-bit figure in every column: the look-up of four digits, the sign and the
// column edges, against the items.
TEST(ItemColumns, EveryFigurePrintsAsItsItem) {
  for (int v = -32768; v <= 32767; ++v) {
    Records r = Item([v](auto&, auto& s) {
      const auto f = static_cast<int16_t>(v);
      s.beginInventory = s.quantityIn = s.quantityOut = f;
      s.countedQuantity = s.soldThisMonth = s.soldYearToDate = f;
    });
    for (auto [columns, items] : {std::pair{CountSheet, &CountSheetOn}, std::pair{Summary, &SummaryOn}}) {
      const Printed printed = PrintBoth(r, columns, items);
      if (printed.fits) {
        ASSERT_EQ(printed.columns, printed.items) << v;
      }
      if (printed.quick) {
        ASSERT_EQ(printed.quickly, printed.items) << v;
      }
    }
    // Small figures are the usual ones: they must be laid out at their columns.
    if (v >= 0 && v <= 99) {
      ASSERT_TRUE(PrintBoth(r, CountSheet, CountSheetOn).fits) << v;
    }
  }
}

// Each figure alone from -10000 to 10000, the others as an ordinary item's: the fixed
// places of each column claim a line exactly where the columns fit it, and print it as
// the items do.
TEST(ItemColumns, TheFixedPlacesTakeEachColumnToItsEdge) {
  using Figure = int16_t StoreStockRecord::*;
  const Figure figures[] = {&StoreStockRecord::beginInventory, &StoreStockRecord::quantityIn,
                            &StoreStockRecord::quantityOut,    &StoreStockRecord::countedQuantity,
                            &StoreStockRecord::soldThisMonth,  &StoreStockRecord::soldYearToDate};
  for (Figure figure : figures)
    for (int v = -10000; v <= 10000; ++v) {
      const Records r = Item([&](auto&, auto& s) { s.*figure = static_cast<int16_t>(v); });
      for (auto [layouts, items] : {std::pair{CountSheet, &CountSheetOn}, std::pair{Summary, &SummaryOn}}) {
        const Printed printed = PrintBoth(r, layouts, items);
        // Only the book total may outgrow the look-up of four digits the fixed places use.
        const long total = BookTotal(StoreFigures::At(r.store));
        if (total > -10000 && total < 10000) {
          ASSERT_EQ(printed.quick, printed.fits) << v;
        }
        if (printed.quick) {
          ASSERT_EQ(printed.quickly, printed.items) << v;
        }
      }
    }
}

// What a block's items print from column 1 and whether its columns claim it, and what
// they lay out then.
struct Block {
  std::string items;
  bool quick = false;
  std::string quickly;
};

template <class Items, class Quickly>
Block BlockBoth(Items items, Quickly quickly) {
  Captured out;
  items(out);
  std::string room(ColumnLines::RoomFor(5), 'x');
  const size_t length = quickly(room.data());
  return {out.bytes, length > 0, room.substr(0, length)};
}

TEST(GroupLines, AHeadingPrintsWhatItsItemsPrint) {
  struct HeadingCase {
    const char* name;
    std::string group;
    bool quick;
  };
  const HeadingCase cases[] = {
      {"an ordinary name", "HARDWARE", true},
      {"no name", "", true},
      {"a name no record has", "?????", true},
      {"25 characters of code page 437 bytes", std::string(25, '\xFF'), true},
      {"NULs and 0xFF inside", std::string("A\0\0B\xFF", 5), true},
      {"40 characters", std::string(40, 'N'), true},
      {"a name that ends at column 79", std::string(68, 'N'), true},
      {"a name that reaches column 80", std::string(69, 'N'), false},
      {"a name longer than a line", std::string(200, 'N'), false},
  };
  for (const HeadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Block block = BlockBoth([&](PrintTarget& out) { GroupHeadingItems(out, c.group); },
                                  [&](char* room) { return GroupHeadingQuickly(room, c.group); });
    EXPECT_EQ(block.quick, c.quick) << block.items;
    if (block.quick) {
      EXPECT_EQ(block.quickly, block.items);
    }
  }
}

TEST(GroupLines, TotalsPrintWhatTheirItemsPrint) {
  struct TotalsCase {
    const char* name;
    double value, costOfSales;
    long long average;
    // Whether the columns claim the lines of the end of the month, and of mid-month
    // (which print no cost of sales).
    bool endOfMonthQuick, midMonthQuick;
  };
  const TotalsCase cases[] = {
      {"ordinary totals", 1234.56, 321.5, 35, true, true},
      {"nothing", 0, 0, 0, true, true},
      {"negative totals and margin", -12.345, -0.005, -250, true, true},
      {"halves of a cent", 0.125, 2.675, 50, true, true},
      {"a value that rounds to 10000", 9999.995, 9999.994, 1, true, true},
      {"values too wide for the template", 123456.78, 99999999.5, 100, true, true},
      {"the widest values that end before column 80", 1e14, -1e13, 0, true, true},
      {"a value that reaches column 80", 1e15, 0, 0, false, false},
      {"a cost of sales that reaches column 80", 0, -1e14, 0, false, true},
      {"values beyond any line", 1e300, -1e300, 0, false, false},
      {"values that are no number (damaged records)", NaN, Infinity, 0, true, true},
      {"an infinite value below zero", -Infinity, 1, 0, true, true},
      {"the widest margins", 1, 1, -999999999999, true, true},
      {"a margin of the most a sum holds", 1, 1, 999999999999, true, true},
  };
  for (const TotalsCase& c : cases)
    for (ReportContext::Type type : {ReportContext::Type::EomSummary, ReportContext::Type::MidMonthSummary}) {
      const bool endOfMonth = type == ReportContext::Type::EomSummary;
      SCOPED_TRACE(std::string(c.name) + (endOfMonth ? ", end of month" : ", mid-month"));
      ReportContext r;
      r.reportType = type;
      r.output = ReportOutput::Printer;
      r.groupValue = c.value;
      r.groupCostOfSales = c.costOfSales;
      r.groupAverage = c.average;
      const Block block = BlockBoth([&](PrintTarget& out) { GroupTotalsItems(out, r, false); },
                                    [&](char* room) { return GroupTotalsQuickly(room, r); });
      EXPECT_EQ(block.quick, endOfMonth ? c.endOfMonthQuick : c.midMonthQuick) << block.items;
      if (block.quick) {
        EXPECT_EQ(block.quickly, block.items);
      }
    }
}

}  // namespace
