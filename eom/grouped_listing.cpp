#include "eom/grouped_listing.h"

#include "eom/report_framework.h"
#include "eom/report_pages.h"
#include "eom/summary_totals.h"
#include "ui/palette.h"

namespace {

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
  const int line = r.storeLine;
  auto next = [&](int i) {
    while (i <= n && p.StockIndex[i].masterRecord == 0) ++i;
    return i;
  };
  files.MakeAllHeads();
  const std::vector<StoreFigures> figures = files.FiguresOfLine(line);
  auto figuresOf = [&](int16_t m) {
    const auto at = static_cast<size_t>(m);
    return m >= 1 && at < figures.size() ? figures[at] : files.Figures(m, line);
  };
  for (int i = next(1); i <= n;) {
    const std::string code = p.StockIndex[i].categoryCode;
    r.groupName = files.CategoryName(code);
    bool headed = false;
    for (; i <= n && SameCode(p.StockIndex[i].categoryCode, code); i = next(i + 1)) {
      const int16_t m = p.StockIndex[i].masterRecord;
      const StoreFigures s = figuresOf(m);
      if (!Carried(s)) continue;
      if (!headed) GroupHeading(p, r);
      headed = true;
      const long total = BookTotal(s);
      if (summary) {
        SummaryItemStep(p, r, files, m, s, total);
      } else {
        CountSheetItemLine(p, r, files, m, s, total);
      }
    }
    if (summary) SummaryGroupEnd(p, r);
  }
  r.itemCount = 0;
}
