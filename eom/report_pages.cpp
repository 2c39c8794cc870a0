#include "eom/report_pages.h"

#include "core/numfmt.h"
#include "core/print_line.h"
#include "eom/report_framework.h"
#include "ui/palette.h"

namespace {

const std::string Rule(80, '_');

constexpr int ScreenPageLimit = 21;
constexpr int PrinterPageLimit = 62;

}  // namespace

void PageCheck(Program& p, ReportContext& r) {
  if (r.output == ReportOutput::Screen) {
    if (r.lineCounter <= ScreenPageLimit) return;
    r.lineCounter = 0;
    p.con.WaitAnyKey();
    Paint(p.con, Palette::Form);
    p.con.Cls();
    SummaryColumnHeadings(p, r, HeadingForm::Screen);
    return;
  }
  if (r.lineCounter <= PrinterPageLimit) return;
  r.lineCounter = 0;
  p.printer.FormFeed();
  if (r.reportType == ReportContext::Type::CountSheet) {
    CountSheetHeading(p, r);
  } else {
    SummaryColumnHeadings(p, r, HeadingForm::Printer);
  }
}

void CountSheetHeading(Program& p, ReportContext& r) {
  const StoreInfoRecord& s = StoreInfo(p, r.storeLine);
  Printer& out = p.printer;
  ++r.pageNumber;
  out.Tab(5).Text(StoreName(p, r.storeLine)).Tab(31).Text("End Of Month Inventory Report");
  out.Tab(69).Text(p.platform.Today()).LineEnd();
  out.Tab(5).Field(s.address1, 20).Tab(39).Text("Count Sheet").LineEnd();
  out.Tab(5).Field(s.address2, 20).LineEnd();
  out.Tab(5).Field(s.address3, 20).Tab(38).Text("Sales For ").Text(StoreMonth(p, r.storeLine));
  out.Tab(70).Text("Page ").Number(static_cast<long>(r.pageNumber)).LineEnd();
  out.Tab(5).Field(s.address4, 20).LineEnd();
  out.LineEnd();
  out.Text(Rule).LineEnd();
  out.Text("Stock").Tab(60).Text("Store  Sold").LineEnd();
  out.Text("Number")
      .Tab(12)
      .Text("Description          Start  In  Out  Total Sold Count  YTD  Retail")
      .LineEnd();
  out.Text(Rule).LineEnd();
  r.lineCounter += 10;
}

void SummaryColumnHeadings(Program& p, ReportContext& r, HeadingForm form) {
  Console& con = p.con;
  if (form == HeadingForm::Screen) {
    con.LineEnd();
    Paint(con, Palette::Form);
    con.Tab(3).Text("Group ").Field(r.groupName, 20).Text("   For ").Text(StoreName(p, r.storeLine));
    con.Text("Sales For ").Text(StoreMonth(p, r.storeLine));
    con.Text(Rule).LineEnd();
    con.Text("Stock").Tab(53).Text("Store").Tab(60).Text("Sold").LineEnd();
    con.Text("Number").Tab(12).Text("Description").Tab(26);
    con.Text("Start  In Out  Total  Sold  Cnt   YTD    Retail  Cost").LineEnd();
    con.Text(Rule);
    r.lineCounter += 5;
    return;
  }
  Printer& out = p.printer;
  out.Text(Rule).LineEnd();
  out.Text("Stock").Tab(53).Text("Store").Tab(60).Text("Sold").LineEnd();
  out.Text("Number").Tab(12).Text("Description").Tab(26);
  out.Text("Start  In  Out Total  Sold  Cnt   YTD    Retail  Cost").LineEnd();
  out.Text(Rule).LineEnd();
  r.lineCounter += 6;
  Paint(con, Palette::Screen);
  con.At(15, 10).Text("SEARCHING FOR PRINTOUT RECORDS");
}

void SummaryColumnHeadings(Program& p, ReportContext& r) {
  SummaryColumnHeadings(p, r, r.output == ReportOutput::Screen ? HeadingForm::Screen : HeadingForm::Printer);
}

void SummaryItemLine(Program& p, ReportContext& r, const StockMasterRecord& master, const StoreStockRecord& s,
                     long total) {
  PrintLineOf(ReportTarget(p, r), [&](auto& out) {
    out.Field(master.stockNumber, 9).Tab(11).Field(master.description, 15);
    out.Tab(27).Number(long{s.beginInventory}).Tab(32).Number(long{s.quantityIn});
    out.Tab(36).Number(long{s.quantityOut}).Tab(41).Number(total);
    out.Tab(48).Number(long{s.soldThisMonth}).Tab(54).Number(long{s.countedQuantity});
    out.Tab(59).Number(long{s.soldYearToDate});
    out.Tab(64).Using(tmpl::Money5, s.retailPrice).Using(tmpl::Money5, master.costPrice).LineEnd();
  });
  ++r.lineCounter;
  PageCheck(p, r);
}
