#include "model/inventory.h"

#include "model/file_names.h"

DataFiles::DataFiles(Journal& journal)
    : stockIndex(journal, std::string(DataFileName::StockIndex), StockIndexEntry::Length),
      stockMaster(journal, std::string(DataFileName::StockMaster), StockMasterRecord::Length),
      storeStock(journal, std::string(DataFileName::StoreStock), StoreStockRecord::Length),
      storeInfo(journal, std::string(DataFileName::StoreInfo), StoreInfoRecord::Length),
      movementLog(journal, std::string(DataFileName::MovementLog), MovementRecord::Length),
      categoryCodes(journal, std::string(DataFileName::CategoryCodes), CategoryCodeRecord::Length),
      manufacturerCodes(journal, std::string(DataFileName::ManufacturerCodes),
                        ManufacturerCodeRecord::Length) {}

std::array<DataFile*, 7> DataFiles::all() {
  return {&stockIndex,  &stockMaster,   &storeStock,       &storeInfo,
          &movementLog, &categoryCodes, &manufacturerCodes};
}

Inventory::Inventory(std::string dir, Storage& storage)
    : dataDir(std::move(dir)), journal(storage, dataDir), files(journal) {}
