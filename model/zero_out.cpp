#include "model/zero_out.h"

#include <cstdio>
#include <vector>

#include "core/record_view.h"
#include "model/file_names.h"
#include "model/report_data.h"

namespace {

// YYYY-MM-DD-HHMMSS, the backup command's folder name.
std::string BackupFolderName(Platform& platform) {
  double seconds = platform.SecondsSinceMidnight();
  std::string today = platform.Today();  // MM-DD-YYYY
  // Midnight may pass between the two readings: then the date is the new day's.
  if (platform.SecondsSinceMidnight() < seconds) {
    seconds = 0;
    today = platform.Today();
  }
  long s = static_cast<long>(seconds);
  char name[32];
  std::snprintf(name, sizeof name, "%s-%s-%s-%02ld%02ld%02ld", today.substr(6, 4).c_str(),
                today.substr(0, 2).c_str(), today.substr(3, 2).c_str(), s / 3600 % 24, s / 60 % 60, s % 60);
  return name;
}

// The seven data files and every movement invoice file in the data directory, whatever
// store they belong to, under the names they have there.
std::vector<std::string> FilesToKeep(Inventory& p) {
  std::vector<std::string> wanted;
  for (DataFile* f : p.files.all()) wanted.push_back(UpperCase(f->name()));
  const std::string invoiceFile = UpperCase(StoreMovementFileName(""));
  std::vector<std::string> keep;
  for (const std::string& name : FilesIn(p.dataDir)) {
    std::string upper = UpperCase(name);
    bool isInvoiceFile =
        upper.size() >= invoiceFile.size() &&
        upper.compare(upper.size() - invoiceFile.size(), invoiceFile.size(), invoiceFile) == 0;
    bool isDataFile = false;
    for (const std::string& w : wanted) isDataFile = isDataFile || upper == w;
    if (isDataFile || isInvoiceFile) keep.push_back(name);
  }
  return keep;
}

}  // namespace

bool ZeroStoreStock(StoreStockRecord& record) {
  if (!(record.retailPrice > 0)) return false;
  record.beginInventory = record.countedQuantity;
  record.countedQuantity = 0;
  record.soldThisMonth = 0;
  record.quantityIn = 0;
  record.quantityOut = 0;
  record.totalInventory = 0;
  return true;
}

FolderCopy BackUpBeforeZeroOut(Inventory& p, Platform& platform) {
  // No copy commits while the files are copied: the backup is one committed state.
  WriteTurn turn(p);
  // The copy is of the files alone: they hold every commit before it.
  p.journal.Checkpoint();
  return CopyIntoNewFolder(p.journal.storage(), p.dataDir, "backup", BackupFolderName(platform),
                           FilesToKeep(p));
}

StoreZeroOut::StoreZeroOut(Inventory& p, int line)
    : p_(p), line_(line), turn_(p), transaction_(p.journal, "zero-out of " + TrimRight(StoreName(p, line))) {
  if (line <= ItemStoreLineCount) {
    // A master record named twice in a damaged index is still zeroed once: a second
    // time would make its cleared count the beginning inventory.
    std::vector<bool> done(static_cast<size_t>(p.StockIndexCount) + 1);
    RecordView storeLines(p.files.storeStock);
    for (int i = 1; i <= p.StockIndexCount; ++i) {
      const int16_t m = p.StockIndex[i].masterRecord;
      if (m <= 0) continue;
      if (static_cast<size_t>(m) >= done.size()) done.resize(static_cast<size_t>(m) + 1);
      if (done[static_cast<size_t>(m)]) continue;
      done[static_cast<size_t>(m)] = true;
      const long n = StoreRecordNumber(m, line);
      auto record = storeLines.Read<StoreStockRecord>(n);
      if (ZeroStoreStock(record)) storeLines.Write(n, record);
    }
  }
}

StoreInfoRecord StoreZeroOut::Complete(const std::string& newMonth) {
  store_ = StoreInfo(p_, line_);
  store_.currentMonth = FieldText(newMonth, 10);
  p_.files.storeInfo.Write(line_, store_);
  DataFile::Remove(p_.journal, StoreMovementFileName(store_.abbreviation), true);
  transaction_.Commit();
  p_.StoreTable[static_cast<size_t>(line_)] = store_;
  return store_;
}
