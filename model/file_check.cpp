#include "model/file_check.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <utility>

#include "model/file_names.h"
#include "model/stock_index.h"

namespace {

std::string Plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// An entry the re-sort keeps only to hold the index's length: nothing in it.
bool BlankEntry(const StockIndexEntry& e) {
  return e.masterRecord == 0 &&
         e.stockNumber.find_first_not_of(std::string_view(" \0", 2)) == std::string::npos;
}

std::string EntryName(const StockIndexEntry& e) {
  std::string number = TrimRightSpacesAndZeros(e.stockNumber);
  return number.empty() ? "with no stock number" : "(" + number + ")";
}

bool IsItemFile(DataFiles& f, const DataFile* file) {
  return file == &f.stockIndex || file == &f.stockMaster || file == &f.storeStock;
}

// Each file's length, asked once: the check looks at every length more than once.
struct SizedFile {
  DataFile* file;
  long long bytes;
  long records() const { return RecordCountFor(bytes, file->recordLength()); }
  // Records by the counting rule, as DataFile::Count numbers them.
  long count() const { return std::min(records(), 32767L); }
};
using SizedFiles = std::array<SizedFile, 7>;

SizedFiles Sizes(DataFiles& f) {
  SizedFiles sized{};
  std::array<DataFile*, 7> all = f.all();
  for (size_t i = 0; i < all.size(); ++i) sized[i] = {all[i], all[i]->Bytes()};
  return sized;
}

const SizedFile& SizeOf(const SizedFiles& sized, const DataFile& file) {
  return *std::find_if(sized.begin(), sized.end(), [&](const SizedFile& s) { return s.file == &file; });
}

// A missing file is created once the check has passed, as on a first run; but not one
// of the item files beside another that holds data.
void AbsentFiles(DataFiles& f, const SizedFiles& sized, std::vector<std::string>& out) {
  bool itemsOnFile = false;
  for (const SizedFile& s : sized) itemsOnFile |= IsItemFile(f, s.file) && s.bytes > 0;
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

void PartRecords(const SizedFiles& sized, std::vector<std::string>& out) {
  for (const SizedFile& s : sized) {
    std::string problem = PartRecord(s.file->name(), s.bytes, s.file->recordLength());
    if (!problem.empty()) out.push_back(problem);
  }
}

// The stores' movement files in `dir` with their lengths, by name. Only regular files
// count, as in a listing of the folder's files; a link in such a name is none of them.
std::vector<std::pair<std::string, long long>> MovementFilesIn(const std::string& dir) {
  std::vector<std::pair<std::string, long long>> files;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return files;
  const int fd = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    if (!IsStoreMovementFileName(e->d_name)) continue;
    struct stat st;
    if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      files.emplace_back(e->d_name, st.st_size);
  }
  ::closedir(d);
  std::sort(files.begin(), files.end());
  return files;
}

// What a cut append leaves: the last item short of its fifteen store records, or a
// store's movement file ending in part of a record.
void PartItemsAndMovementFiles(Inventory& p, const SizedFiles& sized, std::vector<std::string>& out) {
  const SizedFile& stores = SizeOf(sized, p.files.storeStock);
  const long records = stores.records();
  if (stores.bytes % static_cast<long long>(stores.file->recordLength()) == 0 &&
      records % ItemStoreLineCount != 0)
    out.push_back(stores.file->name() + " holds " + Plural(records, "record", "records") + ": item " +
                  std::to_string(records / ItemStoreLineCount + 1) + " has " +
                  std::to_string(records % ItemStoreLineCount) + " of its " +
                  std::to_string(ItemStoreLineCount) + " store records");
  for (const auto& [name, bytes] : MovementFilesIn(p.dataDir)) {
    std::string problem = PartRecord(name, bytes, MovementRecord::Length);
    if (!problem.empty()) out.push_back(problem);
  }
}

void OversizedFiles(const SizedFiles& sized, std::vector<std::string>& out) {
  for (const SizedFile& s : sized)
    if (s.records() > 32767)
      out.push_back(s.file->name() + " holds " + std::to_string(s.records()) +
                    " records, more than the 32767 a data file can number");
}

void IndexAgainstMasters(Inventory& p, const SizedFiles& sized, std::vector<std::string>& out) {
  DataFiles& f = p.files;
  const std::string& ix = f.stockIndex.name();
  const std::string& st = f.stockMaster.name();
  long masters = SizeOf(sized, f.stockMaster).count();
  long entries = SizeOf(sized, f.stockIndex).count();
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

  // The first entry naming each master record; 0 for none yet.
  std::vector<int> firstNaming(static_cast<size_t>(MaxMasterRecord) + 1);
  auto record = [&](int k) { return ix + " record " + std::to_string(k) + " " + EntryName(p.StockIndex[k]); };
  for (int k = 1; k <= entries && k < static_cast<int>(p.StockIndex.size()); ++k) {
    const StockIndexEntry& e = p.StockIndex[k];
    // Only an entry naming no record can be blank.
    if (e.masterRecord >= 1 && e.masterRecord <= masters && e.masterRecord <= MaxMasterRecord) {
      int& first = firstNaming[static_cast<size_t>(e.masterRecord)];
      if (first == 0) {
        first = k;
      } else {
        out.push_back(record(k) + " names item " + std::to_string(e.masterRecord) + ", as record " +
                      std::to_string(first) + " " + EntryName(p.StockIndex[first]) + " does");
      }
    } else if (!BlankEntry(e)) {
      out.push_back(record(k) + " names item " + std::to_string(e.masterRecord) + ", which is not in " + st);
    }
  }
}

}  // namespace

std::vector<std::string> FindFileProblems(Inventory& p) {
  std::vector<std::string> out;
  const SizedFiles sized = Sizes(p.files);
  AbsentFiles(p.files, sized, out);
  PartRecords(sized, out);
  PartItemsAndMovementFiles(p, sized, out);
  OversizedFiles(sized, out);
  IndexAgainstMasters(p, sized, out);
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
