#include "model/file_check.h"

#include <algorithm>
#include <map>

#include "core/file_copy.h"
#include "model/file_names.h"
#include "model/stock_index.h"

namespace {

std::string Plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// An entry the re-sort keeps only to hold the index's length: nothing in it.
bool BlankEntry(const StockIndexEntry& e) {
  return e.masterRecord == 0 && TrimRightSpacesAndZeros(e.stockNumber).empty();
}

std::string EntryName(const StockIndexEntry& e) {
  std::string number = TrimRightSpacesAndZeros(e.stockNumber);
  return number.empty() ? "with no stock number" : "(" + number + ")";
}

bool IsItemFile(DataFiles& f, const DataFile* file) {
  return file == &f.stockIndex || file == &f.stockMaster || file == &f.storeStock;
}

// A missing file is created once the check has passed, as on a first run; but not one
// of the item files beside another that holds data.
void AbsentFiles(DataFiles& f, std::vector<std::string>& out) {
  bool itemsOnFile = false;
  for (DataFile* file : f.all()) itemsOnFile |= IsItemFile(f, file) && file->Bytes() > 0;
  for (DataFile* file : f.all()) {
    if (file->absent().empty()) continue;
    if (file->absent() != "missing")
      out.push_back(file->name() + " is " + file->absent() + "; nothing was created");
    else if (IsItemFile(f, file) && itemsOnFile)
      out.push_back(file->name() + " is missing beside the other stock files; it was not created");
  }
}

// A file that ends in part of a record: the sentence that says so, or "".
std::string PartRecord(const std::string& name, long long bytes, size_t recordLength) {
  const auto length = static_cast<long long>(recordLength);
  if (bytes % length == 0) return "";
  return name + " is " + std::to_string(bytes) + " bytes, " +
         Plural(static_cast<long>(bytes / length), "record", "records") + " and " +
         std::to_string(bytes % length) + " bytes of a " + std::to_string(length) + "-byte record";
}

void PartRecords(DataFiles& f, std::vector<std::string>& out) {
  for (DataFile* file : f.all()) {
    std::string problem = PartRecord(file->name(), file->Bytes(), file->recordLength());
    if (!problem.empty()) out.push_back(problem);
  }
}

// What a cut append leaves: the last item short of its fifteen store records, or a
// store's movement file ending in part of a record.
void PartItemsAndMovementFiles(Inventory& p, std::vector<std::string>& out) {
  const DataFile& stores = p.files.storeStock;
  const long records = RecordCountFor(stores.Bytes(), stores.recordLength());
  if (stores.Bytes() % static_cast<long long>(stores.recordLength()) == 0 &&
      records % ItemStoreLineCount != 0)
    out.push_back(stores.name() + " holds " + Plural(records, "record", "records") + ": item " +
                  std::to_string(records / ItemStoreLineCount + 1) + " has " +
                  std::to_string(records % ItemStoreLineCount) + " of its " +
                  std::to_string(ItemStoreLineCount) + " store records");
  for (const std::string& name : FilesIn(p.dataDir)) {
    if (!IsStoreMovementFileName(name)) continue;
    std::string problem =
        PartRecord(name, std::max(0LL, FileBytesOnDisk(p.dataDir, name)), MovementRecord::Length);
    if (!problem.empty()) out.push_back(problem);
  }
}

void OversizedFiles(DataFiles& f, std::vector<std::string>& out) {
  for (DataFile* file : f.all())
    if (file->Oversized())
      out.push_back(file->name() + " holds " +
                    std::to_string(RecordCountFor(file->Bytes(), file->recordLength())) +
                    " records, more than the 32767 a data file can number");
}

void IndexAgainstMasters(Inventory& p, std::vector<std::string>& out) {
  DataFiles& f = p.files;
  const std::string& ix = f.stockIndex.name();
  const std::string& st = f.stockMaster.name();
  long masters = f.stockMaster.Count();
  long entries = f.stockIndex.Count();
  if (masters > 0 && entries == 0 && f.stockIndex.absent().empty()) {
    out.push_back(ix + " is empty, but " + st + " holds " + Plural(masters, "item", "items"));
  } else if (masters > entries && entries > 0) {
    out.push_back(st + " holds " + Plural(masters, "item", "items") + " but " + ix + " has only " +
                  Plural(entries, "entry", "entries") + ": a new item would overwrite item " +
                  std::to_string(entries + 1));
  }
  if (masters > MaxMasterRecord)
    out.push_back(st + " holds " + std::to_string(masters) + " items, more than the " +
                  std::to_string(MaxMasterRecord) + " the store records can number");
  if (entries > MaxMasterRecord)
    out.push_back(ix + " has " + std::to_string(entries) + " entries, more than the " +
                  std::to_string(MaxMasterRecord) + " items there can be");

  std::map<int16_t, int> firstNaming;
  for (int k = 1; k <= entries && k < static_cast<int>(p.StockIndex.size()); ++k) {
    const StockIndexEntry& e = p.StockIndex[k];
    if (BlankEntry(e)) continue;
    std::string record = ix + " record " + std::to_string(k) + " " + EntryName(e);
    if (e.masterRecord < 1 || e.masterRecord > masters || e.masterRecord > MaxMasterRecord) {
      out.push_back(record + " names item " + std::to_string(e.masterRecord) + ", which is not in " + st);
      continue;
    }
    auto [at, fresh] = firstNaming.emplace(e.masterRecord, k);
    if (!fresh)
      out.push_back(record + " names item " + std::to_string(e.masterRecord) + ", as record " +
                    std::to_string(at->second) + " " + EntryName(p.StockIndex[at->second]) + " does");
  }
}

}  // namespace

std::vector<std::string> FindFileProblems(Inventory& p) {
  std::vector<std::string> out;
  AbsentFiles(p.files, out);
  PartRecords(p.files, out);
  PartItemsAndMovementFiles(p, out);
  OversizedFiles(p.files, out);
  IndexAgainstMasters(p, out);
  return out;
}

void CreateMissingFiles(Inventory& p) {
  for (DataFile* file : p.files.all())
    if (!file->absent().empty()) file->Open();
}

void GoReadOnly(Inventory& p) {
  p.ReadOnly = true;
  for (DataFile* file : p.files.all()) file->SetReadOnly(true);
}
