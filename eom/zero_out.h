// The month-end zero-out: the counted quantities become the new beginning inventories,
// the month's figures are cleared, each store gets its new accounting month and loses its
// movement invoice file.
#pragma once

#include "eom/eom_state.h"
#include "ui/program.h"

// Closes the month of each selected store, after a backup of the data files. A stopped
// count merge of a store closed here is forgotten.
void ZeroOutMonth(Program& p, MergeResumePoint& resume);
