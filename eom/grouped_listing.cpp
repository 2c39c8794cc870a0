#include "eom/grouped_listing.h"

#include "core/numfmt.h"
#include "eom/report_framework.h"
#include "eom/report_pages.h"
#include "eom/summary_totals.h"

namespace {

void CountSheetItemLine(Program& p, const StockMasterRecord& master, const StoreStockRecord& s, long total) {
  Printer& out = p.printer;
  out.Field(master.stockNumber, 9).Tab(11).Field(master.description, 20);
  out.Tab(33).Number(long{s.beginInventory}).Tab(39).Number(long{s.quantityIn});
  out.Tab(44).Number(long{s.quantityOut}).Tab(49).Number(total);
  out.Tab(55).Number(long{s.soldThisMonth}).Tab(60).Text("_____");
  out.Tab(66).Number(long{s.soldYearToDate}).Tab(72).Using(tmpl::Money, s.retailPrice).LineEnd();
  ++p.Report.lineCounter;
}

void GroupHeading(Program& p) {
  ReportContext& r = p.Report;
  if (r.output == ReportOutput::Screen) {
    SummaryColumnHeadings(p, HeadingForm::Screen);
    return;
  }
  p.printer.LineEnd().Tab(5).Text("GROUP: ").Text(r.groupName).LineEnd().LineEnd();
  r.lineCounter += 3;
}

}  // namespace

void ListStoreByGroup(Program& p, const ItemFiles& files) {
  ReportContext& r = p.Report;
  p.con.Background(7);
  const bool summary = r.reportType != ReportContext::CountSheet;
  const int n = p.StockIndexCount;
  auto next = [&](int i) {
    while (i <= n && p.StockIndex[i].masterRecord == 0) ++i;
    return i;
  };
  for (int i = next(1); i <= n;) {
    const std::string code = p.StockIndex[i].categoryCode;
    r.groupName = files.CategoryName(code);
    bool headed = false;
    for (; i <= n && p.StockIndex[i].categoryCode == code; i = next(i + 1)) {
      const int16_t m = p.StockIndex[i].masterRecord;
      StoreStockRecord s = files.StoreLine(m, r.storeLine);
      if (!Carried(s)) continue;
      if (!headed) GroupHeading(p);
      headed = true;
      const long total = BookTotal(s);
      const StockMasterRecord& master = files.Master(m);
      if (summary) {
        SummaryItemStep(p, master, s, total);
      } else {
        CountSheetItemLine(p, master, s, total);
      }
      PageCheck(p);
    }
    if (summary) SummaryGroupEnd(p);
  }
  r.itemCount = 0;
}
