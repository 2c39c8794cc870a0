// Count sheets: per selected store, every carried item group by group with its book
// figures and a blank column for the hand count.
#include "eom/grouped_listing.h"
#include "eom/report_framework.h"
#include "eom/report_pages.h"
#include "eom/reports.h"
#include "ui/palette.h"

void PrintCountSheets(Program& p) {
  PrintJob job(p.printer, "count-sheets");
  Console& con = p.con;
  // The listing makes one group of each stretch of neighbouring index entries with the same code,
  // so without category order a category would be split over several groups.
  EnsureCategoryOrderShown(p);
  ReportContext r;
  r.reportType = ReportContext::Type::CountSheet;
  r.output = ReportOutput::Printer;
  con.Cls();
  con.At(20, 34).Text("EOM Count Sheet");
  StoreSelection selection = SelectStoreLines(p);
  if (selection.abandoned) return;
  con.Cls();
  con.At(15, 10).PromptInput("Put Printer on Line;   Adjust Paper;  <ENTER> when ready");
  const ItemFiles files(p);
  // Groups and item heads are the same for each store, so they are gathered once; ListStoreByGroup
  // reads only the figures again.
  GroupedListing listing(p, files);
  for (int k = 1; k <= selection.count; ++k) {
    // Lines and pages start again for each store, and the store line must be set before the
    // heading and the listing, which take the store from r.
    r.lineCounter = 0;
    r.pageNumber = 0;
    r.storeLine = selection.lines[k];
    CountSheetHeading(p, r);

    const StoreInfoRecord& s = StoreInfo(p, r.storeLine);
    Paint(con, Palette::Form);
    con.Cls();
    con.At(5, 10).Text("SEARCHING FOR PRINTOUT RECORDS").LineEnd();
    con.LineEnd().LineEnd();
    con.Tab(5).Text(StoreName(p, r.storeLine)).Tab(31).Text("End Of Month Inventory Report");
    con.Tab(69).Text(p.platform.Today()).LineEnd();
    con.Tab(5).Field(s.address1, 20).Tab(39).Text("Count Sheet").LineEnd();
    con.Tab(5).Field(s.address2, 20).LineEnd();
    con.Tab(5).Field(s.address3, 20).Tab(31).Text("Sales For ").Text(StoreMonth(p, r.storeLine)).LineEnd();
    con.Tab(5).Field(s.address4, 20).LineEnd();
    con.Refresh();

    ListStoreByGroup(p, r, files, listing);
    // The next store's heading must start on a fresh sheet.
    p.printer.FormFeed();
    r.lineCounter = 0;
  }
}
