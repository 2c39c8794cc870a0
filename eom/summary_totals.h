// What the end-of-month and mid-month summaries add to the grouped listing: the item
// step, the group totals, the store summary and the printer heading of a store. All
// totals live in the report's ReportContext.
#pragma once

#include "eom/eom_state.h"
#include "model/report_data.h"
#include "ui/program.h"

// Adds a listed item of cost `costPrice` to the group's count, value (and cost of sales
// for the end of month) and margin sum. Inline: a summary adds every line it lists.
inline void AddToGroup(ReportContext& r, const StoreFigures& s, long total, double costPrice) {
  ++r.itemCount;
  if (r.reportType == ReportContext::Type::EomSummary) {
    r.groupValue += s.countedQuantity * costPrice;
    r.groupCostOfSales += s.soldThisMonth * costPrice;
  } else {
    r.groupValue += static_cast<double>(total) * costPrice;
  }
  r.marginSum += ItemMargin(s.retailPrice, costPrice);
}
// AddToGroup for master record m, then its line.
void SummaryItemStep(Program& p, ReportContext& r, const ItemFiles& files, int16_t m, const StoreFigures& s,
                     long total);
// At the end of each group: nothing for a group without listed items; otherwise the
// group average and GroupTotals, after a page break when the page is nearly full.
void SummaryGroupEnd(Program& p, ReportContext& r);
// Prints the group's totals and adds them to the store's.
void GroupTotals(Program& p, ReportContext& r);
// The lines of the group's totals, up to the empty line after them on the printer, as
// print items on `out` (the screen's form when `screen`); and the printer's form laid out
// at their columns from `room` (ColumnLines::RoomFor(5)): its length, or 0 when one of
// its lines does not stand for its items (then the items print them).
void GroupTotalsItems(PrintTarget& out, const ReportContext& r, bool screen);
size_t GroupTotalsQuickly(char* room, const ReportContext& r);
// Prints the store's totals and starts the next store from zero.
void StoreSummary(Program& p, ReportContext& r);
// The printer heading of a store's summary; nothing when the output is the screen.
void SummaryReportHeading(Program& p, ReportContext& r);
// Every total of the report's context back to zero.
void ResetReportTotals(ReportContext& r);
