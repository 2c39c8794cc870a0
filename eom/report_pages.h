// The page furniture of the end-of-month listings: the page-break check every listed
// line passes through, the count sheet's page heading, and the summaries' column
// headings and item line. Everything reads and writes the report's context: the store line, the
// output, the line counter, the page number and the group name.
#pragma once

#include <string>

#include "core/numfmt.h"
#include "core/print_line.h"
#include "eom/eom_state.h"
#include "model/report_data.h"
#include "ui/program.h"

// Breaks the page when the line counter is past the output's limit (screen 21, printer
// 62) and starts the next page with the report's heading.
void PageCheck(Program& p, ReportContext& r);

// The count sheet's 10-line page heading, to the printer: page number + 1, counter + 10.
void CountSheetHeading(Program& p, ReportContext& r);

enum class HeadingForm { Screen, Printer };
// Screen form: the group and store line and the column titles (counter + 5). Printer
// form: the column titles (counter + 6), then the searching notice on the screen.
void SummaryColumnHeadings(Program& p, ReportContext& r, HeadingForm form);
// The form that matches r.output.
void SummaryColumnHeadings(Program& p, ReportContext& r);

// The item lines, as print items for either kind of target. `total` is beginning + in -
// out.
//
// The count sheet's: the item, its book figures, a blank column for the hand count, the
// year to date and the retail price.
template <class Out>
void CountSheetItems(Out& out, const StockMasterRecord& master, const StoreFigures& s, long total) {
  out.Field(master.stockNumber, 9).Tab(11).Field(master.description, 20);
  out.Tab(33).Number(long{s.beginInventory}).Tab(39).Number(long{s.quantityIn});
  out.Tab(44).Number(long{s.quantityOut}).Tab(49).Number(total);
  out.Tab(55).Number(long{s.soldThisMonth}).Tab(60).Text("_____");
  out.Tab(66).Number(long{s.soldYearToDate}).Tab(72).Using(tmpl::Money, s.retailPrice).LineEnd();
}
// The summaries': the item, its figures, retail price and cost.
template <class Out>
void SummaryItems(Out& out, const StockMasterRecord& master, const StoreFigures& s, long total) {
  out.Field(master.stockNumber, 9).Tab(11).Field(master.description, 15);
  out.Tab(27).Number(long{s.beginInventory}).Tab(32).Number(long{s.quantityIn});
  out.Tab(36).Number(long{s.quantityOut}).Tab(41).Number(total);
  out.Tab(48).Number(long{s.soldThisMonth}).Tab(54).Number(long{s.countedQuantity});
  out.Tab(59).Number(long{s.soldYearToDate});
  out.Tab(64).Using(tmpl::Money5, s.retailPrice).Using(tmpl::Money5, master.costPrice).LineEnd();
}
// The same lines at their columns from the item's head (see ColumnLine): false when
// they do not fit there, and the items decide.
bool CountSheetColumns(ColumnLine& line, const ItemHead& head, const StoreFigures& s, long total);
bool SummaryColumns(ColumnLine& line, const ItemHead& head, const StoreFigures& s, long total);

// One listed item of master record m to the report's target: the count sheet's line, or
// a summary's; then counter + 1 and PageCheck.
void CountSheetItemLine(Program& p, ReportContext& r, const ItemFiles& files, int16_t m,
                        const StoreFigures& s, long total);
void SummaryItemLine(Program& p, ReportContext& r, const ItemFiles& files, int16_t m, const StoreFigures& s,
                     long total);
