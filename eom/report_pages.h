// The page furniture of the end-of-month listings: the page-break check every listed
// line passes through, the count sheet's page heading, and the summaries' column
// headings and item line. Everything reads and writes the report's context: the store line, the
// output, the line counter, the page number and the group name.
#pragma once

#include <string>

#include "eom/eom_state.h"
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

// One item of a summary: its figures, retail price and cost; then counter + 1 and
// PageCheck. `total` is beginning + in - out.
void SummaryItemLine(Program& p, ReportContext& r, const StockMasterRecord& master,
                     const StoreStockRecord& store, long total);
