#include "eom/grouped_listing.h"

#include <algorithm>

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
bool ListedQuickly(Program& p, ReportContext& r, KeptPageHeading& heading, const ItemHead& head,
                   const StoreFigures& s, long total) {
  char* room = p.printer.LineRoom(ColumnLine::Room);
  if (room == nullptr) [[unlikely]]
    return false;
  const size_t length =
      Summary ? SummaryLineQuickly(room, head, s, total) : CountSheetLineQuickly(room, head, s, total);
  if (length == 0) [[unlikely]]
    return false;
  p.printer.LineWritten(length);
  ++r.lineCounter;
  if (PagePast(r)) [[unlikely]]
    PageCheck(p, r, &heading);
  return true;
}

// One loop for each kind of listing, so that the usual line costs no question of which
// report it is.
template <bool Summary>
void ListGroups(Program& p, ReportContext& r, const ItemFiles& files, GroupedListing& listing) {
  const bool printer = r.output == ReportOutput::Printer;
  const std::vector<StoreFigures>& figures = listing.figures;
  const std::vector<GroupedListing::Entry>& entries = listing.entries;
  auto figuresOf = [&](int16_t m) {
    const auto at = static_cast<size_t>(m);
    return m >= 1 && at < figures.size() ? &figures[at] : nullptr;
  };
  for (const GroupedListing::Group& group : listing.groups) {
    r.groupName = group.name;
    bool headed = false;
    for (size_t k = group.first; k < group.end; ++k) {
      // Far enough ahead that the figures are at hand when their line comes.
      constexpr size_t Ahead = 8;
      if (k + Ahead < entries.size())
        if (const StoreFigures* later = figuresOf(entries[k + Ahead].master)) __builtin_prefetch(later);
      const GroupedListing::Entry& e = entries[k];
      const int16_t m = e.master;
      const StoreFigures* held = figuresOf(m);
      const StoreFigures s = held != nullptr ? *held : files.Figures(m, r.storeLine);
      if (!Carried(s)) continue;
      if (!headed) GroupHeading(p, r);
      headed = true;
      const long total = BookTotal(s);
      if (Summary) AddToGroup(r, s, total, e.headHeld ? e.head.costPrice : files.Master(m).costPrice);
      if (printer && e.headHeld && ListedQuickly<Summary>(p, r, listing.heading, e.head, s, total)) continue;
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
  files.MakeAllHeads();
  entries.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = next(1); i <= n;) {
    const std::string& code = p.StockIndex[i].categoryCode;
    Group group{entries.size(), 0, files.CategoryName(code)};
    for (; i <= n && SameCode(p.StockIndex[i].categoryCode, code); i = next(i + 1)) {
      // The heads lie in record order, the entries in category order.
      constexpr int Ahead = 8;
      if (i + Ahead <= n)
        if (const ItemHead* later = files.Head(p.StockIndex[i + Ahead].masterRecord))
          __builtin_prefetch(later);
      const int16_t m = p.StockIndex[i].masterRecord;
      const ItemHead* head = files.Head(m);
      entries.push_back({head != nullptr ? *head : ItemHead{}, m, head != nullptr});
    }
    group.end = entries.size();
    groups.push_back(std::move(group));
  }
}

void ListStoreByGroup(Program& p, ReportContext& r, const ItemFiles& files, GroupedListing& listing) {
  p.con.Background(Colour::LightGrey);
  files.FiguresOfLine(r.storeLine, listing.figures);
  // Made again for each store, from its first page break on.
  listing.heading.made = false;
  if (r.reportType == ReportContext::Type::CountSheet) {
    ListGroups<false>(p, r, files, listing);
  } else {
    ListGroups<true>(p, r, files, listing);
  }
  r.itemCount = 0;
}
