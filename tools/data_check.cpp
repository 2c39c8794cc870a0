/*
 * Reads a directory's data files into memory and checks that copy for agreement between the files.
 * The reader hands over a map from file name to bytes. The checker first makes sure each file is a
 * whole number of records, because the later steps find a record by multiplying its number by a
 * length. It then compares index with masters, masters with store records and store totals with
 * movements, gathering faults as text rather than stopping at the first.
 */
#include "tools/data_check.h"

#include <dirent.h>

#include "core/records.h"
#include "core/storage.h"
#include "model/file_names.h"
#include "model/file_reader.h"

namespace {

// The map's keys are std::string: name the seven by their constants.
std::string Name(std::string_view name) { return std::string(name); }

}  // namespace

DataFileBytes ReadDataFiles(const std::string& dir) {
  DataFileBytes files;
  // A directory that cannot be opened leaves d null: the loop ends at once and the map comes back
  // empty.
  DIR* d = ::opendir(dir.c_str());
  while (dirent* e = d ? ::readdir(d) : nullptr) {
    std::string name = e->d_name;
    // The size test comes first because size() - 4 would wrap round on a shorter name. Three
    // characters are compared, positions 8 to 10 in MOVEMENT.DT2.
    if (name.size() < 4 || name.compare(name.size() - 4, 3, ".DT") != 0) continue;
    FileContents file = ReadWholeFile(PosixStorage(), dir, name);
    if (!file.bytes.empty()) files[name] = std::move(file.bytes);
  }
  if (d) ::closedir(d);
  return files;
}

std::vector<std::string> CheckDataFiles(const DataFileBytes& given, bool numbersMatch) {
  // A copy, because files[name] below adds an empty entry for an absent file, which then counts as
  // zero records.
  DataFileBytes files = given;
  std::vector<std::string> faults;
  auto fault = [&](const std::string& text) { faults.push_back(text); };
  const std::string index = Name(DataFileName::StockIndex), master = Name(DataFileName::StockMaster),
                    store = Name(DataFileName::StoreStock), storeInfo = Name(DataFileName::StoreInfo);
  const std::map<std::string, size_t> lengths = {
      {index, StockIndexEntry::Length},
      {master, StockMasterRecord::Length},
      {store, StoreStockRecord::Length},
      {storeInfo, StoreInfoRecord::Length},
      {Name(DataFileName::CategoryCodes), CategoryCodeRecord::Length},
      {Name(DataFileName::ManufacturerCodes), ManufacturerCodeRecord::Length}};
  for (auto& [name, bytes] : files) {
    // A name outside the table is taken for a movement file, the log or a store's own.
    size_t l = lengths.count(name) ? lengths.at(name) : MovementRecord::Length;
    if (bytes.size() % l != 0) fault(name + " holds a part record");
  }
  if (!faults.empty()) return faults;
  auto count = [&](const std::string& name, size_t l) { return files[name].size() / l; };
  // The pointer argument only carries the record type; it is null and not read. Numbers start at
  // 1, so record 3 begins at byte 2 * Length. Nothing here tests n: callers keep it within
  // count().
  auto get = [&]<class R>(const std::string& name, size_t n, R*) {
    return R::decode(files[name].data() + (n - 1) * R::Length);
  };
  constexpr auto* Index = static_cast<StockIndexEntry*>(nullptr);
  constexpr auto* Master = static_cast<StockMasterRecord*>(nullptr);
  constexpr auto* Store = static_cast<StoreStockRecord*>(nullptr);
  constexpr auto* Movement = static_cast<MovementRecord*>(nullptr);

  size_t masters = count(master, StockMasterRecord::Length);
  if (count(store, StoreStockRecord::Length) != masters * ItemStoreLineCount)
    fault(store + " does not hold fifteen records per master record");
  // How often each master is named. Numbers out of range are skipped before they are counted, so
  // the size equals masters only when all are named: entries naming 1, 1 and 3 of three masters
  // give size 2. Testing for exactly 2 reports a master once, however often it recurs.
  std::map<int, int> named;
  for (size_t i = 1; i <= count(index, StockIndexEntry::Length); ++i) {
    StockIndexEntry e = get(index, i, Index);
    if (e.masterRecord == 0) continue;
    std::string at = "index entry " + std::to_string(i);
    // The sign is tested first, since a negative number cast to size_t would become a huge one.
    if (e.masterRecord < 0 || static_cast<size_t>(e.masterRecord) > masters) {
      fault(at + " names master record " + std::to_string(e.masterRecord) + ", which is not on file");
      continue;
    }
    if (numbersMatch && get(master, static_cast<size_t>(e.masterRecord), Master).stockNumber != e.stockNumber)
      fault(at + " and its master record have different stock numbers");
    if (++named[e.masterRecord] == 2)
      fault("master record " + std::to_string(e.masterRecord) + " is named twice");
  }
  if (named.size() != masters) fault("a master record is named by no index entry");

  // Store lines 1 to 15 by abbreviation, the first line of an abbreviation as posting finds it.
  std::map<std::string, int> lineOf;
  for (size_t k = 1; k <= std::min<size_t>(ItemStoreLineCount, count(storeInfo, StoreInfoRecord::Length));
       ++k) {
    std::string a = get(storeInfo, k, static_cast<StoreInfoRecord*>(nullptr)).abbreviation;
    if (!a.empty() && static_cast<unsigned char>(a[0]) > 32) lineOf.try_emplace(a, static_cast<int>(k));
  }
  std::map<int, long> in, out, movedIn, movedOut;
  // The second condition stops at the last master whose store records are all on file, so a short
  // store file, already reported above, is not read past its end.
  for (size_t m = 1; m <= masters && m * ItemStoreLineCount <= count(store, StoreStockRecord::Length); ++m) {
    StockMasterRecord item = get(master, m, Master);
    // A deleted item has the number "0" while its store records may keep the old one, so only the
    // comparison is skipped; its units still count in the totals.
    bool live = TrimRight(item.stockNumber) != "0";
    for (int k = 1; k <= ItemStoreLineCount; ++k) {
      long n = StoreRecordNumber(static_cast<long>(m), k);
      StoreStockRecord s = get(store, static_cast<size_t>(n), Store);
      if (live && s.stockNumber != item.stockNumber + " ")
        fault("store record " + std::to_string(n) + " does not carry its item's number");
      in[k] += s.quantityIn;
      out[k] += s.quantityOut;
    }
  }
  // Without `only`, both sides of a movement count: 5 units from A to B add 5 to A's out and B's
  // in. A store's own file also holds copies in which it is the other party, so there only the
  // side naming that store counts, or the 5 would be added twice.
  auto held = [&](const std::string& name, const std::string* only) {
    for (size_t i = 1; i <= count(name, MovementRecord::Length); ++i) {
      MovementRecord r = get(name, i, Movement);
      if ((!only || r.toLocation == *only) && lineOf.count(r.toLocation))
        movedIn[lineOf[r.toLocation]] += r.quantity;
      if ((!only || r.fromLocation == *only) && lineOf.count(r.fromLocation))
        movedOut[lineOf[r.fromLocation]] += r.quantity;
    }
  };
  held(Name(DataFileName::MovementLog), nullptr);
  for (auto& [abbreviation, line] : lineOf) held(StoreMovementFileName(abbreviation), &abbreviation);
  for (auto& [abbreviation, line] : lineOf) {
    if (in[line] != movedIn[line])
      fault(abbreviation + ": units in " + std::to_string(in[line]) + ", movements in " +
            std::to_string(movedIn[line]));
    if (out[line] != movedOut[line])
      fault(abbreviation + ": units out " + std::to_string(out[line]) + ", movements out " +
            std::to_string(movedOut[line]));
  }
  return faults;
}
