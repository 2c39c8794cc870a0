// The summary of one category in one store: its items with the summaries' lines, then
// the category's value on hand, cost of goods sold and average margin. Its totals are
// its own: they start at zero and are not added to the summaries' totals.
#include <cctype>
#include <string>
#include <string_view>

#include "core/numfmt.h"
#include "eom/report_framework.h"
#include "eom/report_pages.h"
#include "eom/reports.h"
#include "ui/code_panels.h"
#include "ui/palette.h"

namespace {

struct CategoryTotals {
  long itemCount = 0;
  long long marginSum = 0;
  double value = 0;
  double costOfSales = 0;
};

std::string Upper(std::string key) {
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// The one-character key matches a code that is that letter followed by a space: the
// code without its trailing spaces is the key. The walk tests every entry of the index,
// so the test is made in place: a code of two bytes, as the index file holds them, is the
// key exactly when it is the key padded with spaces to two bytes; a code of another
// length (made in memory) takes the test as written.
class CategoryKey {
 public:
  explicit CategoryKey(std::string_view key)
      : key_(key), twoBytes_(key.size() <= 2 && (key.empty() || key.back() != ' ')) {
    for (size_t i = 0; i < key.size() && i < 2; ++i) padded_[i] = key[i];
  }
  bool Matches(const StockIndexEntry& e) const {
    if (e.masterRecord == 0) return false;
    const std::string_view code = e.categoryCode;
    if (code.size() == 2) return twoBytes_ && code[0] == padded_[0] && code[1] == padded_[1];
    return TrimmedRight(code) == key_;
  }

 private:
  std::string_view key_;
  bool twoBytes_;
  char padded_[2] = {' ', ' '};
};

}  // namespace

void PrintGroupSummary(Program& p) {
  PrintJob job(p.printer, "group-summary");
  Console& con = p.con;
  ShowStoreList(p, true);
  // ENTER (0) goes back to the menu; a line that names no store is asked again.
  const int16_t line = AskStoreLine(p, 23, 5, "Enter Line # of Store, For Inventory Summary", 24);
  if (line == 0) return;

  con.Cls();
  ShowCategoryPanel(p);
  con.At(15, 5).Text("Enter Catagory Code").LineEnd();
  const std::string key = Upper(con.WaitKey());

  con.Cls();
  con.At(10, 5).Text("Enter <P> For Printer").LineEnd();
  con.At(15, 5).Text("Enter <S> For Screen");
  const bool printer = Upper(con.WaitKey()) == "P";

  con.Locate(1, 1);
  con.Cls();
  ReportContext r;
  r.storeLine = line;
  r.output = printer ? ReportOutput::Printer : ReportOutput::Screen;
  r.lineCounter = 0;
  r.reportType = ReportContext::Type::EomSummary;  // a page break repeats the summary headings
  const ItemFiles files(p);
  r.groupName = files.CategoryName(FieldText(key, 2));
  // On paper the page alone must say whose figures these are.
  if (printer) {
    const std::string store = StoreName(p, line);
    p.printer.Text("STORE: ").Text(TrimmedRight(store)).Text("   CATEGORY: ").Text(key).Text(" ");
    p.printer.Text(TrimmedRight(r.groupName)).LineEnd();
    ++r.lineCounter;
  }
  SummaryColumnHeadings(p, r);

  CategoryTotals t;
  const CategoryKey category(key);
  for (int i = 1; i <= p.StockIndexCount; ++i) {
    const StockIndexEntry& e = p.StockIndex[i];
    if (!category.Matches(e)) continue;
    const StoreFigures s = files.Figures(e.masterRecord, line);
    if (!Carried(s)) continue;
    SummaryItemLine(p, r, files, e.masterRecord, s, BookTotal(s));
    const double costPrice = files.CostPrice(e.masterRecord);
    ++t.itemCount;
    t.value += s.countedQuantity * costPrice;
    t.costOfSales += s.soldThisMonth * costPrice;
    t.marginSum += ItemMargin(s.retailPrice, costPrice);
  }
  const long average = static_cast<long>(AverageOf(t.marginSum, t.itemCount));

  if (!printer) {
    if (r.lineCounter > 18) {
      con.At(24, 1).PromptInput("<Enter> To Go On ", InputOptions{.questionMark = false});
      con.Cls();
      Paint(con, Palette::Form);
      con.Locate(10, 1);
    }
    con.Tab(20).Text("Group Total Value of Inventory on Hand  ").Using(tmpl::Dollars, t.value).LineEnd();
    con.Tab(39).Text("Margin of Profit  ").Number(average).Text("%").LineEnd();
    con.WaitAnyKey();
    Paint(con, Palette::Form);
    return;
  }
  Printer& out = p.printer;
  out.LineEnd();
  if (r.lineCounter > 54) out.FormFeed();
  out.LineEnd();
  out.Tab(20).Text("Group Total Value of Inventory on Hand  ").Using(tmpl::Dollars, t.value).LineEnd();
  out.Tab(33).Text("Cost Value of Goods Sold   ").Using(tmpl::Dollars, t.costOfSales).LineEnd();
  out.Tab(39).Text("Margin of Profit  ").Number(average).Text("%").LineEnd();
  out.FormFeed();
  r.lineCounter = 0;
}
