// Invoicing: each selected store is billed for the month's sales, with a cost copy and
// an envelope.
#pragma once

#include "ui/program.h"

// The terms dialogue, the invoice pages, the cost lines of the yellow copy and the
// envelope offer, for each selected store in turn.
void PrintStoreInvoices(Program& p);
