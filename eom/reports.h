// The procedures of the end-of-month menu, one file each. Each comes back to the menu.
#pragma once

#include "eom/eom_state.h"
#include "ui/program.h"

// F1: count sheets of the selected stores, to the printer.
void PrintCountSheets(Program& p);
// F2: the counted quantities of one store into its records, item by item; a merge
// stopped with 999 goes on from `resume` at the next F2.
void MergeStoreCounts(Program& p, MergeResumePoint& resume);
// F3 and F7: the end-of-month and the mid-month summary, to the printer or the screen.
void PrintEomSummary(Program& p);
void PrintMidMonthSummary(Program& p);
// F5: the summary of one category in one store.
void PrintGroupSummary(Program& p);
