// The month-end zero-out: the counted quantities become the new beginning inventories,
// the month's figures are cleared, each store gets its new accounting month and loses its
// movement invoice file.
#pragma once

#include "core/records.h"
#include "ui/program.h"

// Closes the month of each selected store, after a backup of the data files.
void ZeroOutMonth(Program& p);

// Starts the record's new month: the count becomes the beginning inventory and the
// month's figures 0. True when the record is to be written back, which is exactly when
// the item is carried (retail price above 0); otherwise it is left as it was.
bool ZeroStoreStock(StoreStockRecord& record);
