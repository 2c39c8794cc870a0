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

// The usual printed line, straight into the printer's room at its fixed places (see
// CountSheetLineQuickly); false when the printer lends no room or the item is not
// usual, and the item line decides.
template <bool Summary>
bool ListedQuickly(Program& p, ReportContext& r, const ItemHead* head, const StoreFigures& s, long total) {
  if (head == nullptr) return false;
  char* room = p.printer.LineRoom(ColumnLine::Room);
  if (room == nullptr) return false;
  const size_t length =
      Summary ? SummaryLineQuickly(room, *head, s, total) : CountSheetLineQuickly(room, *head, s, total);
  if (length == 0) return false;
  p.printer.LineWritten(length);
  ++r.lineCounter;
  if (PagePast(r)) PageCheck(p, r);
  return true;
}

// One loop for each kind of listing, so that the usual line costs no question of which
// report it is.
template <bool Summary>
void ListGroups(Program& p, ReportContext& r, const ItemFiles& files, const GroupedListing& listing) {
  const bool printer = r.output == ReportOutput::Printer;
  const std::vector<StoreFigures>& figures = listing.figures;
  for (const GroupedListing::Group& group : listing.groups) {
    r.groupName = group.name;
    bool headed = false;
    for (size_t k = group.first; k < group.end; ++k) {
      const int16_t m = listing.masters[k];
      const auto at = static_cast<size_t>(m);
      const StoreFigures s = m >= 1 && at < figures.size() ? figures[at] : files.Figures(m, r.storeLine);
      if (!Carried(s)) continue;
      if (!headed) GroupHeading(p, r);
      headed = true;
      const long total = BookTotal(s);
      const ItemHead* head = files.Head(m);
      if (Summary) AddToGroup(r, s, total, head != nullptr ? head->costPrice : files.Master(m).costPrice);
      if (printer && ListedQuickly<Summary>(p, r, head, s, total)) continue;
      if (Summary) {
        SummaryItemLine(p, r, files, m, s, total);
      } else {
        CountSheetItemLine(p, r, files, m, s, total);
      }
    }
    if (Summary) SummaryGroupEnd(p, r);
  }
}

}  // namespace

GroupedListing::GroupedListing(const Program& p, const ItemFiles& files) {
  const int n = p.StockIndexCount;
  auto next = [&](int i) {
    while (i <= n && p.StockIndex[i].masterRecord == 0) ++i;
    return i;
  };
  for (int i = next(1); i <= n;) {
    const std::string& code = p.StockIndex[i].categoryCode;
    Group group{masters.size(), 0, files.CategoryName(code)};
    for (; i <= n && SameCode(p.StockIndex[i].categoryCode, code); i = next(i + 1))
      masters.push_back(p.StockIndex[i].masterRecord);
    group.end = masters.size();
    groups.push_back(std::move(group));
  }
  files.MakeAllHeads();
}

void ListStoreByGroup(Program& p, ReportContext& r, const ItemFiles& files, GroupedListing& listing) {
  p.con.Background(Colour::LightGrey);
  files.FiguresOfLine(r.storeLine, listing.figures);
  if (r.reportType == ReportContext::Type::CountSheet) {
    ListGroups<false>(p, r, files, listing);
  } else {
    ListGroups<true>(p, r, files, listing);
  }
  r.itemCount = 0;
}
