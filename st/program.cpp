#include "st/program.h"

DataFiles::DataFiles(const std::string& dir)
    : stockIndex(dir, "st-1.DT1", StockIndexEntry::Length),
      stockMaster(dir, "ST-2.DT1", StockMasterRecord::Length),
      storeStock(dir, "STORE-3.DT1", StoreStockRecord::Length),
      storeInfo(dir, "STRINF.DT2", StoreInfoRecord::Length),
      movementLog(dir, "MOVEMENT.DT2", MovementRecord::Length),
      categoryCodes(dir, "CATCD.DT2", CategoryCodeRecord::Length),
      manufacturerCodes(dir, "MANCD.DT2", ManufacturerCodeRecord::Length) {}

std::array<DataFile*, 7> DataFiles::all() {
  return {&stockIndex,  &stockMaster,   &storeStock,       &storeInfo,
          &movementLog, &categoryCodes, &manufacturerCodes};
}

Program::Program(Console& console, Printer& printer_, Platform& platform_, std::string dir)
    : con(console), printer(printer_), platform(platform_), dataDir(std::move(dir)), files(dataDir) {}
