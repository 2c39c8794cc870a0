// The zero-out cannot be undone by the user: it clears the month's figures and removes
// the month's movement history. So, before it changes anything:
//   1. the data files and every movement invoice file are copied into
//      backup/<YYYY-MM-DD>-<HHMMSS>/ of the data directory, as the backup command does,
//      and nothing is zeroed when the copy cannot be made;
//   2. each store is one transaction: its zeroed store records, its record with the new
//      month and the removal of its movement invoice file reach the files together or
//      not at all. The month is asked while the transaction is still open, so the screens
//      come in their old order and an interruption anywhere (at the month question
//      included) leaves the store either wholly zeroed with its new month or untouched.
//      A store cannot be found half zeroed, and zeroing it again after an interruption
//      cannot turn its beginning inventories into the cleared counts.
#include "eom/zero_out.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/file_copy.h"
#include "core/record_view.h"
#include "eom/report_framework.h"
#include "model/file_names.h"
#include "model/stock_index.h"
#include "ui/damaged_files.h"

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
std::vector<std::string> FilesToKeep(Program& p) {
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

// The backup before the first store is touched; its folder, or "" after telling the user
// why there is none (then nothing is zeroed).
std::string TakeBackup(Program& p) {
  Console& con = p.con;
  con.Cls();
  con.At(15, 10).Text("SAVING THE DATA FILES BEFORE THE ZERO OUT");
  con.Refresh();
  FolderCopy copy = CopyIntoNewFolder(p.journal.storage(), p.dataDir, "backup", BackupFolderName(p.platform),
                                      FilesToKeep(p));
  if (copy.error.empty()) return copy.folder;
  con.Cls();
  con.Beep();
  con.At(10, 5).Text("***  ZERO OUT NOT DONE  ***   NOTHING WAS CHANGED").LineEnd();
  con.At(12, 5).Text("The backup of the data files could not be made:").LineEnd();
  con.At(13, 5).Text(copy.error).LineEnd();
  con.At(15, 5);
  con.WaitAnyKey();
  return "";
}

void ZeroOutStore(Program& p, int line, const std::string& backupFolder) {
  Console& con = p.con;
  const std::string name = StoreName(p, line);
  Transaction zeroOut(p.journal, "zero-out of " + TrimRight(name));

  con.Cls();
  con.At(15, 10).Text("ZEROING OUT ").Text(name);
  con.Refresh();
  if (line <= ItemStoreLineCount) {
    // A master record named twice in a damaged index is still zeroed once: a second
    // time would make its cleared count the beginning inventory.
    std::vector<bool> done(static_cast<size_t>(p.StockIndexCount) + 1);
    RecordView storeLines(p.files.storeStock);
    for (int i = 1; i <= p.StockIndexCount; ++i) {
      const int16_t m = p.StockIndex[i].masterRecord;
      if (m <= 0) continue;
      if (static_cast<size_t>(m) >= done.size()) done.resize(static_cast<size_t>(m) + 1);
      if (done[m]) continue;
      done[m] = true;
      const long n = StoreRecordNumber(m, line);
      auto record = storeLines.Read<StoreStockRecord>(n);
      if (ZeroStoreStock(record)) storeLines.Write(n, record);
    }
  }

  con.Cls();
  con.At(10, 15).Text("End of Month Zero Out Complete For ").Text(name);
  con.At(12, 15).Text("Enter New Current Accounting Month ").LineEnd();
  con.At(20, 15).Text("Backup taken before zeroing: ").Text(backupFolder);
  std::string month;
  con.At(14, 15).PromptInput("", month);

  StoreInfoRecord store = StoreInfo(p, line);
  store.currentMonth = FieldText(month, 10);
  p.files.storeInfo.Write(line, store);
  DataFile::Remove(p.journal, StoreMovementFileName(store.abbreviation), true);
  zeroOut.Commit();
  p.StoreTable[line] = store;
  // A merge of this store stopped part-way belongs to the month just closed: going on
  // with it would put last month's counts into the new one.
  if (p.MergeResume.position != 0 && p.MergeResume.storeLine == line) p.MergeResume = {};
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

void ZeroOutMonth(Program& p) {
  if (RefuseWrite(p)) return;
  Console& con = p.con;
  con.Cls();
  con.At(20, 34).Text("EOM Reset / Zero-out");
  StoreSelection selection = SelectStoreLines(p);
  if (selection.abandoned) return;

  con.Cls();
  con.At(5, 5).Text("EOM Reset / Zero-out").LineEnd();
  con.LineEnd();
  for (int i = 1; i <= selection.count; ++i) con.Text(StoreName(p, p.SelectedStoreLines[i])).LineEnd();
  con.At(10, 45).Text("<ENTER> To Continue");
  con.At(13, 45).Text("<SPACE BAR> To Abort Zero Out");
  if (con.WaitKey() == " ") return;
  if (selection.count == 0) return;

  const std::string backupFolder = TakeBackup(p);
  if (backupFolder.empty()) return;
  for (int i = 1; i <= selection.count; ++i) ZeroOutStore(p, p.SelectedStoreLines[i], backupFolder);
}
