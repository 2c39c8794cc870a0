// The end-of-month and the mid-month summary: each selected store's stock valued group
// by group, with margins, and a closing store summary.
#include "eom/grouped_listing.h"
#include "eom/report_framework.h"
#include "eom/reports.h"
#include "eom/summary_totals.h"
#include "ui/palette.h"

namespace {

// Serves both menu keys: the stores and the output are chosen once, then each store runs through
// heading, listing and StoreSummary. `type` travels in the ReportContext, where AddToGroup and
// GroupTotals read it to decide which figures they add.
void PrintSummary(Program& p, ReportContext::Type type) {
  PrintJob job(p.printer, type == ReportContext::Type::EomSummary ? "eom-summary" : "mid-month-summary");
  Console& con = p.con;
  const bool endOfMonth = type == ReportContext::Type::EomSummary;
  EnsureCategoryOrderShown(p);
  ReportContext r;
  r.reportType = type;
  con.Cls();
  con.At(20, 34).Text(endOfMonth ? "EOM Summary Sheet" : "Mid-Month Summary Sheet");
  StoreSelection selection = SelectStoreLines(p);
  if (selection.abandoned) return;
  r.output = ChooseOutput(p);
  const ItemFiles files(p);
  GroupedListing listing(p, files);
  // The selected lines stand from index 1 on, so a count of 0 lists nothing.
  for (int k = 1; k <= selection.count; ++k) {
    r.storeLine = selection.lines[k];
    // SummaryReportHeading adds to the counter instead of setting it, so each store has to start
    // it at 0.
    r.lineCounter = 0;
    // Each store's summary covers that store only, whatever ran before it.
    ResetReportTotals(r);
    if (r.output == ReportOutput::Printer) {
      const StoreInfoRecord& s = StoreInfo(p, r.storeLine);
      Paint(con, Palette::Screen);
      con.At(2, 5).Text(StoreName(p, r.storeLine));
      con.Tab(31).Text(endOfMonth ? "End Of Month Inventory Report" : "Mid-Month Inventory Report");
      con.Tab(69).Text(p.platform.Today()).LineEnd();
      con.Tab(5).Field(s.address1, 20).Tab(39).Text("Summary Sheet").LineEnd();
      con.Tab(5).Text("Sales For ").Text(StoreMonth(p, r.storeLine)).LineEnd();
      if (!endOfMonth) con.At(15, 5).Text("Searching For Records");
      SummaryReportHeading(p, r);
    }
    ListStoreByGroup(p, r, files, listing);
    // StoreSummary clears the screen before it writes, so the last groups have to be held here
    // until a key is pressed.
    if (r.output == ReportOutput::Screen) con.WaitAnyKey();
    StoreSummary(p, r);
  }
}

}  // namespace

void PrintEomSummary(Program& p) { PrintSummary(p, ReportContext::Type::EomSummary); }
void PrintMidMonthSummary(Program& p) { PrintSummary(p, ReportContext::Type::MidMonthSummary); }
