// The print-out of the per-store movement invoice files, which the end-of-month menu
// and the main menu both offer.
#pragma once

#include "ui/program.h"

// Lists every movement record of each selected store's movement invoice file, on the
// printer or the screen.
void PrintMovementInvoices(Program& p);
