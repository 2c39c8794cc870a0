/*
 * Sets up one run: a single journal is built over the data directory and handed to each data file,
 * and printer output is flushed before every wait for a key.
 */
#include "st/program.h"

DataFiles::DataFiles(Journal& journal)
    : stockIndex(journal, "st-1.DT1", StockIndexEntry::Length),
      stockMaster(journal, "ST-2.DT1", StockMasterRecord::Length),
      storeStock(journal, "STORE-3.DT1", StoreStockRecord::Length),
      storeInfo(journal, "STRINF.DT2", StoreInfoRecord::Length),
      movementLog(journal, "MOVEMENT.DT2", MovementRecord::Length),
      categoryCodes(journal, "CATCD.DT2", CategoryCodeRecord::Length),
      manufacturerCodes(journal, "MANCD.DT2", ManufacturerCodeRecord::Length) {}

std::array<DataFile*, 7> DataFiles::all() {
  return {&stockIndex,  &stockMaster,   &storeStock,       &storeInfo,
          &movementLog, &categoryCodes, &manufacturerCodes};
}

// The journal is built from dataDir and the files from the journal, so the members must be
// declared in that order.
Program::Program(Console& console, Printer& printer_, Platform& platform_, std::string dir, Storage& storage)
    : con(console),
      printer(printer_),
      platform(platform_),
      dataDir(std::move(dir)),
      journal(storage, dataDir),
      files(journal) {
  con.SetBeforeKeyWait([&out = printer_] { out.Flush(); });
}

// The hook holds a reference to the printer, which the console must not keep using after this
// object is gone.
Program::~Program() { con.SetBeforeKeyWait(nullptr); }
