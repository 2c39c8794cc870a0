#include "eom/grouped_listing.h"

#include <algorithm>
#include <cstddef>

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
  // A store's listing has a heading for every group: in one piece where it can.
  char* room = p.printer.LinesRoom(ColumnLines::RoomFor(3));
  if (const size_t length = room != nullptr ? GroupHeadingQuickly(room, r.groupName) : 0) {
    p.printer.LinesWritten(length);
  } else {
    GroupHeadingItems(p.printer, r.groupName);
  }
  r.lineCounter += 3;
}

// Whether the entry is still in the group: the same code, byte for byte.
bool SameCode(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

// The usual printed lines of a group, straight into the printer's room at their fixed
// places (see CountSheetLineQuickly), a run of them at a time: a run ends before
// anything else is printed (a page break, a line the fixed places do not take, the
// group's end).
class LineRun {
 public:
  explicit LineRun(Printer& printer) : printer_(printer) {}
  // Where the next line goes, or nullptr when the printer lends no room.
  char* Next() {
    if (run_ == nullptr || end_ - at_ < static_cast<ptrdiff_t>(LineBytes)) {
      End();
      run_ = at_ = printer_.LinesRoom(RunBytes);
      end_ = run_ + (run_ != nullptr ? RunBytes : 0);
    }
    return at_;
  }
  // The line of `length` characters at Next() is done.
  void Written(size_t length) {
    at_[length] = '\r';
    at_[length + 1] = '\n';
    at_ += length + 2;
  }
  void End() {
    if (run_ != nullptr) printer_.LinesWritten(static_cast<size_t>(at_ - run_));
    run_ = nullptr;
  }

 private:
  // A line's places, its line end and the last word's bytes past it fit in LineBytes.
  static constexpr size_t LineBytes = 88;
  static constexpr size_t RunBytes = 64 * LineBytes;
  Printer& printer_;
  char* run_ = nullptr;
  char* at_ = nullptr;
  char* end_ = nullptr;
};

// One loop for each kind of listing, so that the usual line costs no question of which
// report it is.
template <bool Summary>
void ListGroups(Program& p, ReportContext& r, const ItemFiles& files, GroupedListing& listing) {
  const bool printer = r.output == ReportOutput::Printer;
  const StoreFigures* const figures = listing.figures.data();
  const GroupedListing::Entry* const entries = listing.entries.data();
  LineRun run(p.printer);
  for (const GroupedListing::Group& group : listing.groups) {
    r.groupName = group.name;
    bool headed = false;
    for (size_t k = group.first; k < group.end; ++k) {
      const GroupedListing::Entry& e = entries[k];
      const int16_t m = e.master;
      StoreFigures s = figures[k];
      if (!Carried(s)) {
        // A record the copy does not hold is read where its line would be.
        if (files.Holds(m, r.storeLine)) continue;
        s = files.Figures(m, r.storeLine);
        if (!Carried(s)) continue;
      }
      if (!headed) GroupHeading(p, r);
      headed = true;
      const long total = BookTotal(s);
      if (Summary) AddToGroup(r, s, total, e.headHeld ? e.head.costPrice : files.Master(m).costPrice);
      if (printer && e.headHeld)
        if (char* at = run.Next()) {
          const size_t length = Summary ? SummaryLineQuickly(at, e.head, s, total)
                                        : CountSheetLineQuickly(at, e.head, s, total);
          if (length != 0) [[likely]] {
            run.Written(length);
            ++r.lineCounter;
            if (PagePast(r)) [[unlikely]] {
              run.End();
              PageCheck(p, r, &listing.heading);
            }
            continue;
          }
        }
      run.End();
      if (Summary) {
        SummaryItemLine(p, r, files, m, s, total);
      } else {
        CountSheetItemLine(p, r, files, m, s, total);
      }
    }
    run.End();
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
  entries.reserve(static_cast<size_t>(std::max(n, 0)));
  masters.reserve(entries.capacity());
  for (int i = next(1); i <= n;) {
    const std::string& code = p.StockIndex[i].categoryCode;
    Group group{entries.size(), 0, files.CategoryName(code)};
    for (; i <= n && SameCode(p.StockIndex[i].categoryCode, code); i = next(i + 1)) {
      // Each head is made in its entry from the record's bytes, which lie in record
      // order, the entries in category order: asked for ahead, its stock number and
      // description, and its cost.
      constexpr int Ahead = 8;
      if (i + Ahead <= n)
        if (const uint8_t* later =
                files.masters.RecordBytes<StockMasterRecord>(p.StockIndex[i + Ahead].masterRecord)) {
          __builtin_prefetch(later);
          __builtin_prefetch(later + HeadBytes - 1);
        }
      const int16_t m = p.StockIndex[i].masterRecord;
      const uint8_t* record = files.masters.RecordBytes<StockMasterRecord>(m);
      entries.push_back({record != nullptr ? HeadOf(record) : ItemHead{}, m, record != nullptr});
      masters.push_back(m);
    }
    group.end = entries.size();
    groups.push_back(std::move(group));
  }
}

void ListStoreByGroup(Program& p, ReportContext& r, const ItemFiles& files, GroupedListing& listing) {
  p.con.Background(Colour::LightGrey);
  files.FiguresInOrder(r.storeLine, listing.masters, listing.figures);
  // Made again for each store, from its first page break on.
  listing.heading.made = false;
  if (r.reportType == ReportContext::Type::CountSheet) {
    ListGroups<false>(p, r, files, listing);
  } else {
    ListGroups<true>(p, r, files, listing);
  }
  r.itemCount = 0;
}
