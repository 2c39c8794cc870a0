// The walk every end-of-month listing of a store makes: the whole index in category
// order, group by group, the items the store carries.
#pragma once

#include "eom/report_framework.h"
#include "ui/program.h"

// Lists store line r.storeLine for r.reportType and output: a "GROUP: "
// heading (or, for a summary on the screen, the column headings) before a group's first
// listed item, the count-sheet line or the summary item step for each carried item, and
// the summary group end after each group. Expects the index in category order and the
// line counter as the caller left it.
void ListStoreByGroup(Program& p, ReportContext& r, const ItemFiles& files);
