/*
 * Adds up an inventory report at three levels and prints the totals on the screen or the printer.
 * Each listed item goes into the group's sums; at the end of a group these are averaged, printed,
 * rolled into the store's sums and set back to zero, and the store summary prints those and clears
 * them in turn. The ReportContext carries the sums and the line counter between the calls, so the
 * order item, group end, store end has to be kept. The counter decides where a page is turned or
 * the screen waits for a key.
 */
#include "eom/summary_totals.h"

#include "core/numfmt.h"
#include "core/print_line.h"
#include "eom/report_framework.h"
#include "eom/report_pages.h"
#include "ui/palette.h"

namespace {

const std::string Rule(80, '_');

bool EndOfMonth(const ReportContext& r) { return r.reportType == ReportContext::Type::EomSummary; }

}  // namespace

// Leaves the line counter, the output, the store and the report type as they are; callers reset
// the counter themselves where a new page or screen begins.
void ResetReportTotals(ReportContext& r) {
  r.itemCount = 0;
  r.marginSum = 0;
  r.groupAverage = 0;
  r.groupValue = 0;
  r.groupCostOfSales = 0;
  r.storeValue = 0;
  r.storeCostOfSales = 0;
  r.groupCount = 0;
  r.sumOfGroupAverages = 0;
}

// The sums are brought up to date first, so the context handed to SummaryItemLine already includes
// this item.
void SummaryItemStep(Program& p, ReportContext& r, const ItemFiles& files, int16_t m, const StoreFigures& s,
                     long total) {
  AddToGroup(r, s, total, files.CostPrice(m));
  SummaryItemLine(p, r, files, m, s, total);
}

void SummaryGroupEnd(Program& p, ReportContext& r) {
  // An empty group never reaches GroupTotals, so it does not raise groupCount and has no weight in
  // the store's average margin.
  if (r.itemCount == 0) return;
  // Has to be set before GroupTotals, which prints it and adds it to the store's sum of averages.
  r.groupAverage = AverageOf(r.marginSum, r.itemCount);
  if (r.output == ReportOutput::Screen) {
    // Makes room so that the block is not torn apart. On the printer, a counter of 58 still takes
    // the five lines and ends at 63, while 59 turns the page first.
    if (r.lineCounter > 18) {
      p.con.WaitAnyKey();
      p.con.Cls();
      r.lineCounter = 0;
    }
  } else if (r.lineCounter > 58) {
    p.printer.FormFeed();
    r.lineCounter = 0;
  }
  GroupTotals(p, r);
}

// Prints the screen's form, and the printer's whenever GroupTotalsQuickly has no result. The
// printer's form closes with an empty line that the screen's does not have.
void GroupTotalsItems(PrintTarget& out, const ReportContext& r, bool screen) {
  // Each line in one piece where it can (see PrintLineOf).
  out.LineEnd();
  PrintLineOf(out, [&](auto& line) {
    line.Tab(20)
        .Text("Group Total Value of Inventory on Hand  ")
        .Using(tmpl::Dollars, r.groupValue)
        .LineEnd();
  });
  if (EndOfMonth(r)) {
    // The screen's caption has two spaces before the figure, the printer's three.
    PrintLineOf(out, [&](auto& line) {
      line.Tab(33).Text(screen ? "Cost Value of Goods Sold  " : "Cost Value of Goods Sold   ");
      line.Using(tmpl::Dollars, r.groupCostOfSales).LineEnd();
    });
  }
  PrintLineOf(out, [&](auto& line) {
    line.Tab(39).Text("Margin of Profit  ").Number(static_cast<long>(r.groupAverage)).Text("%").LineEnd();
  });
  if (!screen) out.LineEnd();
}

// Has to give the same lines as GroupTotalsItems with `screen` false, since either may print a
// group. At most five lines come out (empty, value, cost of sales, margin, empty), which is the
// room GroupTotals asks for; a line added here needs more room there.
size_t GroupTotalsQuickly(char* room, const ReportContext& r) {
  ColumnLines lines(room);
  lines.Blank().Line([&](ColumnLine& line) {
    line.Text(20, "Group Total Value of Inventory on Hand  ").Using(tmpl::Dollars, r.groupValue);
  });
  if (EndOfMonth(r))
    lines.Line([&](ColumnLine& line) {
      line.Text(33, "Cost Value of Goods Sold   ").Using(tmpl::Dollars, r.groupCostOfSales);
    });
  return lines
      .Line([&](ColumnLine& line) {
        // The number's column is where the caption ends: 39 plus its 18 characters is 57.
        line.Text(39, "Margin of Profit  ").Number(57, static_cast<long>(r.groupAverage)).Text("%");
      })
      .Blank()
      .Length();
}

void GroupTotals(Program& p, ReportContext& r) {
  const bool screen = r.output == ReportOutput::Screen;
  PrintTarget& out = ReportTarget(p, r);
  if (screen) Paint(p.con, Palette::Form);
  // A store's summary ends a group every few lines: on the printer the lines go in one
  // piece where they can.
  char* room = screen ? nullptr : p.printer.LinesRoom(ColumnLines::RoomFor(5));
  // Without room, or with a length of 0, nothing is reported as written and the print items do the
  // whole block instead.
  if (const size_t length = room != nullptr ? GroupTotalsQuickly(room, r) : 0) {
    p.printer.LinesWritten(length);
  } else {
    GroupTotalsItems(out, r, screen);
  }
  // Five is the full end-of-month block on the printer; the shorter forms are counted the same.
  r.lineCounter += 5;
  if (screen) {
    if (r.lineCounter > 16) {
      r.lineCounter = 0;
      p.con.WaitAnyKey();
      p.con.Cls();
    }
  } else {
    if (r.lineCounter > 64) {
      p.printer.FormFeed();
      r.lineCounter = 0;
      SummaryColumnHeadings(p, r, HeadingForm::Printer);
    }
    out.LineEnd();
    ++r.lineCounter;
  }
  // The group's sums move to the store only after they were printed, and are then cleared because
  // AddToGroup only ever adds to them.
  r.storeValue += r.groupValue;
  r.groupValue = 0;
  if (EndOfMonth(r)) {
    r.storeCostOfSales += r.groupCostOfSales;
    r.groupCostOfSales = 0;
  }
  ++r.groupCount;
  // One average per group goes in, so a group of one item weighs as much in the store's margin as
  // a group of a hundred.
  r.sumOfGroupAverages += r.groupAverage;
  r.groupAverage = 0;
  r.marginSum = 0;
  r.itemCount = 0;
}

void StoreSummary(Program& p, ReportContext& r) {
  // Taken before ResetReportTotals below clears both figures.
  const long long average = AverageOf(r.sumOfGroupAverages, r.groupCount);
  const std::string name = StoreName(p, r.storeLine);
  const std::string month = StoreMonth(p, r.storeLine);
  PrintTarget& out = ReportTarget(p, r);
  if (r.output == ReportOutput::Screen) {
    Console& con = p.con;
    Paint(con, Palette::Form);
    con.Cls();
    con.LineEnd();
    con.Tab(10).Text("For ").Text(name).Text("Sales For ").Text(month);
    con.Text(Rule).LineEnd();
    con.LineEnd();
    con.Tab(33).Text("Report Summary").LineEnd();
  } else {
    // The block below takes eight lines on the printer, so from a counter of 50 it ends at 58;
    // beyond that it gets a new page.
    if (r.lineCounter > 50) p.printer.FormFeed();
    out.LineEnd();
    out.Tab(10).Text("Report Summary  For ").Text(name).Text("Sales For ").Text(month).LineEnd();
  }
  out.LineEnd();
  out.Tab(20).Text("Total Value of Inventory on Hand   ").Using(tmpl::Money5, r.storeValue).LineEnd();
  out.LineEnd();
  out.Tab(28).Text("Cost Value of Goods Sold   ").Using(tmpl::Dollars, r.storeCostOfSales).LineEnd();
  out.LineEnd();
  out.Tab(28).Text("Average Margon of Profit   ").Number(static_cast<long>(average)).Text(" %").LineEnd();
  ResetReportTotals(r);
  // Both ways out below leave an empty screen or a new page, so the next store counts from 0.
  r.lineCounter = 0;
  if (r.output == ReportOutput::Screen) {
    Console& con = p.con;
    con.WaitAnyKey();
    con.Cls();
    Paint(con, Palette::Form);
    con.Locate(1, 1);
  } else {
    p.printer.FormFeed();
  }
}

void SummaryReportHeading(Program& p, ReportContext& r) {
  if (r.output == ReportOutput::Screen) return;
  Printer& out = p.printer;
  out.Tab(25).Text("End Of Month Inventory Report").Tab(69).Text(p.platform.Today()).LineEnd();
  out.Tab(25).Text(EndOfMonth(r) ? "Summary Report for " : "Mid-Month Report for ");
  out.Text(StoreName(p, r.storeLine)).LineEnd();
  out.LineEnd();
  out.Tab(31).Text("Sales For ").Text(StoreMonth(p, r.storeLine)).LineEnd();
  out.LineEnd();
  r.lineCounter += 6;
  SummaryColumnHeadings(p, r, HeadingForm::Printer);
  // The report itself goes to the printer; the console only tells the user that it is being
  // prepared.
  Paint(p.con, Palette::Screen);
  p.con.At(15, 5).Text("SEARCHING FOR PRINTOUT RECORDS");
}
