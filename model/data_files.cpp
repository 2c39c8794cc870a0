#include "model/data_files.h"

#include <algorithm>
#include <vector>

#include "model/stock_index.h"

void OpenDataFiles(Inventory& p, bool createMissing) {
  DataFiles& f = p.files;
  // The index, the masters and the store records describe one set of items. One of
  // them missing beside another that holds data is damage to be shown, not a first
  // run: created empty, it would let the next new item overwrite the items on file.
  // So the files that are there are opened first, and the missing ones created after.
  std::array<DataFile*, 3> itemFiles = {&f.stockIndex, &f.stockMaster, &f.storeStock};
  for (DataFile* file : f.all()) file->Open(false);
  if (createMissing) {
    bool itemsOnFile = false;
    for (DataFile* file : itemFiles) itemsOnFile |= file->Bytes() > 0;
    for (DataFile* file : f.all()) {
      bool isItemFile = std::find(itemFiles.begin(), itemFiles.end(), file) != itemFiles.end();
      if (file->absent() == "missing" && !(isItemFile && itemsOnFile)) file->Open();
    }
  }
  CountRecords(p);
  // Another copy's commit makes what was read from the files stale.
  p.journal.OnMoved([&p] { RefreshTables(p); });
}

void CountRecords(Inventory& p) {
  DataFiles& f = p.files;
  p.StockIndexCount = f.stockIndex.Count();
  if (p.StockIndexCount == 0) {
    p.StockIndexCount = 1;
    p.NextMasterRecord = 1;
  } else {
    p.NextMasterRecord = static_cast<int16_t>(p.StockIndexCount + 1);
  }
  p.StoreCount = std::max<int16_t>(f.storeInfo.Count(), 1);
  p.MovementCount = f.movementLog.Count();
  p.CategoryCount = std::max<int16_t>(f.categoryCodes.Count(), 1);
  p.ManufacturerCount = std::max<int16_t>(f.manufacturerCodes.Count(), 1);
  // Reopening keeps the tables, whose entries may now be fewer than the counts (an index
  // re-sorted from an empty file, a store file emptied by the editor): the entries
  // counted but not loaded are blank ones, as a load would give them.
  if (p.StockIndex.size() < static_cast<size_t>(p.NextMasterRecord) + 1)
    p.StockIndex.resize(static_cast<size_t>(p.NextMasterRecord) + 1);
  if (p.StoreTable.size() < static_cast<size_t>(p.StoreCount) + 1)
    p.StoreTable.resize(static_cast<size_t>(p.StoreCount) + 1);
}

void CloseDataFiles(Inventory& p) {
  // Closed, the files have no tables to keep fresh.
  p.journal.OnMoved(nullptr);
  for (DataFile* file : p.files.all()) file->Close();
  // Whole and current on disk, with no journal beside them, whoever reads them next.
  p.journal.Close();
}

namespace {

void DecodeTables(Inventory& p) {
  // Room for NextMasterRecord entries; the one after the loaded ones stays zero bytes.
  p.StockIndex = DecodeTable<StockIndexEntry>(
      p.LoadedIndexBytes, p.StockIndexCount,
      static_cast<size_t>(std::max<int>(p.NextMasterRecord, p.StockIndexCount)) + 1);
  IndexReplaced(p);
  CountFreeSlots(p);
  p.StoreTable =
      DecodeTable<StoreInfoRecord>(p.LoadedStoreBytes, p.StoreCount, static_cast<size_t>(p.StoreCount) + 1);
}

}  // namespace

void LoadTables(Inventory& p) {
  p.LoadedIndexBytes = ReadRecords(p.files.stockIndex, p.StockIndexCount);
  p.LoadedStoreBytes = ReadRecords(p.files.storeInfo, p.StoreCount);
  DecodeTables(p);
}

void RefreshTables(Inventory& p) {
  // A file another copy removed and made anew (the close-out does so with the log) is
  // opened again by name: the old descriptor would read and write a file that no longer
  // has one.
  bool unnamed = false;
  if (p.journal.NamesMoved())
    for (DataFile* file : p.files.all()) unnamed |= file->Unnamed();
  if (unnamed) {
    for (DataFile* file : p.files.all()) file->Close();
    OpenDataFiles(p, !p.ReadOnly);
  }
  CountRecords(p);
  const size_t room = static_cast<size_t>(std::max<int>(p.NextMasterRecord, p.StockIndexCount)) + 1;
  // Most commits (a posting) change neither file the tables come from: what was loaded
  // from them stands.
  if (!unnamed && !p.journal.Changed(p.files.stockIndex.name()) &&
      !p.journal.Changed(p.files.storeInfo.name()) && p.StockIndex.size() >= room) {
    p.TablesReloaded();
    return;
  }
  std::vector<uint8_t> index = ReadRecords(p.files.stockIndex, p.StockIndexCount);
  std::vector<uint8_t> stores = ReadRecords(p.files.storeInfo, p.StoreCount);
  if (index != p.LoadedIndexBytes || stores != p.LoadedStoreBytes || p.StockIndex.size() < room) {
    p.LoadedIndexBytes = std::move(index);
    p.LoadedStoreBytes = std::move(stores);
    DecodeTables(p);
    // The index in memory stands in the files' stock-number order again.
    p.CategoryOrderFlag = false;
  }
  p.TablesReloaded();
}
