#include "eom/grouped_listing.h"

#include "core/numfmt.h"
#include "core/print_line.h"
#include "eom/report_framework.h"
#include "eom/report_pages.h"
#include "eom/summary_totals.h"
#include "ui/palette.h"

namespace {

void CountSheetItemLine(Program& p, ReportContext& r, const StockMasterRecord& master,
                        const StoreStockRecord& s, long total) {
  PrintLineOf(p.printer, [&](auto& out) {
    out.Field(master.stockNumber, 9).Tab(11).Field(master.description, 20);
    out.Tab(33).Number(long{s.beginInventory}).Tab(39).Number(long{s.quantityIn});
    out.Tab(44).Number(long{s.quantityOut}).Tab(49).Number(total);
    out.Tab(55).Number(long{s.soldThisMonth}).Tab(60).Text("_____");
    out.Tab(66).Number(long{s.soldYearToDate}).Tab(72).Using(tmpl::Money, s.retailPrice).LineEnd();
  });
  ++r.lineCounter;
}

void GroupHeading(Program& p, ReportContext& r) {
  if (r.output == ReportOutput::Screen) {
    SummaryColumnHeadings(p, r, HeadingForm::Screen);
    return;
  }
  p.printer.LineEnd().Tab(5).Text("GROUP: ").Text(r.groupName).LineEnd().LineEnd();
  r.lineCounter += 3;
}

// Whether the entry is still in the group: the same code, byte for byte.
bool SameCode(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

}  // namespace

void ListStoreByGroup(Program& p, ReportContext& r, const ItemFiles& files) {
  p.con.Background(Colour::LightGrey);
  const bool summary = r.reportType != ReportContext::Type::CountSheet;
  const int n = p.StockIndexCount;
  auto next = [&](int i) {
    while (i <= n && p.StockIndex[i].masterRecord == 0) ++i;
    return i;
  };
  const std::vector<StoreStockRecord> lines = files.StoreLinesInIndexOrder(p, r.storeLine);
  for (int i = next(1); i <= n;) {
    const std::string code = p.StockIndex[i].categoryCode;
    r.groupName = files.CategoryName(code);
    bool headed = false;
    for (; i <= n && SameCode(p.StockIndex[i].categoryCode, code); i = next(i + 1)) {
      const int16_t m = p.StockIndex[i].masterRecord;
      const StoreStockRecord& s = lines[static_cast<size_t>(i)];
      if (!Carried(s)) continue;
      if (!headed) GroupHeading(p, r);
      headed = true;
      const long total = BookTotal(s);
      const StockMasterRecord& master = files.Master(m);
      if (summary) {
        SummaryItemStep(p, r, master, s, total);
      } else {
        CountSheetItemLine(p, r, master, s, total);
      }
      PageCheck(p, r);
    }
    if (summary) SummaryGroupEnd(p, r);
  }
  r.itemCount = 0;
}
