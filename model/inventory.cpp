/*
 * Ties the seven data files to one journal, each with its record length, and gives that journal a
 * size limit for every file name it may meet. The limit follows from the record length, so the
 * length table here must agree with the constructor of the files.
 */
#include "model/inventory.h"

#include <strings.h>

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

// The members are initialised in the order they are declared: the journal takes dataDir because
// dir has already been moved from, and the files need the journal.
Inventory::Inventory(std::string dir, Storage& storage)
    : dataDir(std::move(dir)), journal(storage, dataDir), files(journal) {
  journal.TakeModeFrom(files.stockMaster.name());
  // A journal entry that would make a file longer than its records can number is damage.
  journal.LimitFiles([](const std::string& name) -> off_t {
    // Matched by position with DataFileName::All; reordering one without the other would give
    // files the wrong limit.
    static constexpr std::array<size_t, 7> lengths = {
        StockIndexEntry::Length,       StockMasterRecord::Length, StoreStockRecord::Length,
        StoreInfoRecord::Length,       MovementRecord::Length,    CategoryCodeRecord::Length,
        ManufacturerCodeRecord::Length};
    // Applies to a name that is neither one of the seven nor a movement file.
    size_t length = StockMasterRecord::Length;
    for (size_t i = 0; i < DataFileName::All.size(); ++i)
      if (::strcasecmp(name.c_str(), std::string(DataFileName::All[i]).c_str()) == 0) length = lengths[i];
    const std::string_view suffix = DataFileName::MovementFileSuffix;
    if (name.size() > suffix.size() &&
        ::strcasecmp(name.c_str() + name.size() - suffix.size(), std::string(suffix).c_str()) == 0)
      length = MovementRecord::Length;
    // Records of 100 bytes, for example, would give a limit of 3276700 bytes.
    return static_cast<off_t>(32767) * static_cast<off_t>(length);
  });
}
