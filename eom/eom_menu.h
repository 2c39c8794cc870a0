// What the end-of-month room offers the main menu: its own menu of reports and
// month-end procedures, which comes back when it is left with F10.
#pragma once

#include "eom/eom_state.h"
#include "ui/program.h"

// Runs the chosen procedures until F10; then the stock-number order of the index is
// restored (it may have been put in category order) and the caller's menu comes back.
void EomMenu(Program& p, EomState& eom);
