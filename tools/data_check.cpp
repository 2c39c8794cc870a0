#include "tools/data_check.h"

#include <dirent.h>

#include <fstream>
#include <iterator>

#include "core/records.h"

DataFileBytes ReadDataFiles(const std::string& dir) {
  DataFileBytes files;
  DIR* d = ::opendir(dir.c_str());
  while (dirent* e = d ? ::readdir(d) : nullptr) {
    std::string name = e->d_name;
    if (name.size() < 4 || name.compare(name.size() - 4, 3, ".DT") != 0) continue;
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!bytes.empty()) files[name] = std::move(bytes);
  }
  if (d) ::closedir(d);
  return files;
}

std::vector<std::string> CheckDataFiles(const DataFileBytes& given, bool numbersMatch) {
  DataFileBytes files = given;
  std::vector<std::string> faults;
  auto fault = [&](const std::string& text) { faults.push_back(text); };
  const std::map<std::string, size_t> lengths = {
      {"st-1.DT1", StockIndexEntry::Length},     {"ST-2.DT1", StockMasterRecord::Length},
      {"STORE-3.DT1", StoreStockRecord::Length}, {"STRINF.DT2", StoreInfoRecord::Length},
      {"CATCD.DT2", CategoryCodeRecord::Length}, {"MANCD.DT2", ManufacturerCodeRecord::Length}};
  for (auto& [name, bytes] : files) {
    size_t l = lengths.count(name) ? lengths.at(name) : MovementRecord::Length;
    if (bytes.size() % l != 0) fault(name + " holds a part record");
  }
  if (!faults.empty()) return faults;
  auto count = [&](const std::string& name, size_t l) { return files[name].size() / l; };
  auto get = [&]<class R>(const std::string& name, size_t n, R*) {
    return R::decode(files[name].data() + (n - 1) * R::Length);
  };
  constexpr auto* Index = static_cast<StockIndexEntry*>(nullptr);
  constexpr auto* Master = static_cast<StockMasterRecord*>(nullptr);
  constexpr auto* Store = static_cast<StoreStockRecord*>(nullptr);
  constexpr auto* Movement = static_cast<MovementRecord*>(nullptr);

  size_t masters = count("ST-2.DT1", StockMasterRecord::Length);
  if (count("STORE-3.DT1", StoreStockRecord::Length) != masters * 15)
    fault("STORE-3.DT1 does not hold fifteen records per master record");
  std::map<int, int> named;
  for (size_t i = 1; i <= count("st-1.DT1", StockIndexEntry::Length); ++i) {
    StockIndexEntry e = get("st-1.DT1", i, Index);
    if (e.masterRecord == 0) continue;
    std::string at = "index entry " + std::to_string(i);
    if (e.masterRecord < 0 || static_cast<size_t>(e.masterRecord) > masters) {
      fault(at + " names master record " + std::to_string(e.masterRecord) + ", which is not on file");
      continue;
    }
    if (numbersMatch &&
        get("ST-2.DT1", static_cast<size_t>(e.masterRecord), Master).stockNumber != e.stockNumber)
      fault(at + " and its master record have different stock numbers");
    if (++named[e.masterRecord] == 2)
      fault("master record " + std::to_string(e.masterRecord) + " is named twice");
  }
  if (named.size() != masters) fault("a master record is named by no index entry");

  // Store lines 1 to 15 by abbreviation, the first line of an abbreviation as posting finds it.
  std::map<std::string, int> lineOf;
  for (size_t k = 1; k <= std::min<size_t>(15, count("STRINF.DT2", StoreInfoRecord::Length)); ++k) {
    std::string a = get("STRINF.DT2", k, static_cast<StoreInfoRecord*>(nullptr)).abbreviation;
    if (!a.empty() && static_cast<unsigned char>(a[0]) > 32) lineOf.try_emplace(a, static_cast<int>(k));
  }
  std::map<int, long> in, out, movedIn, movedOut;
  for (size_t m = 1; m <= masters && m * 15 <= count("STORE-3.DT1", StoreStockRecord::Length); ++m) {
    StockMasterRecord master = get("ST-2.DT1", m, Master);
    bool live = TrimRight(master.stockNumber) != "0";
    for (int k = 1; k <= 15; ++k) {
      StoreStockRecord s = get("STORE-3.DT1", (m - 1) * 15 + static_cast<size_t>(k), Store);
      if (live && s.stockNumber != master.stockNumber + " ")
        fault("store record " + std::to_string((m - 1) * 15 + k) + " does not carry its item's number");
      in[k] += s.quantityIn;
      out[k] += s.quantityOut;
    }
  }
  auto held = [&](const std::string& name, const std::string* only) {
    for (size_t i = 1; i <= count(name, MovementRecord::Length); ++i) {
      MovementRecord r = get(name, i, Movement);
      if ((!only || r.toLocation == *only) && lineOf.count(r.toLocation))
        movedIn[lineOf[r.toLocation]] += r.quantity;
      if ((!only || r.fromLocation == *only) && lineOf.count(r.fromLocation))
        movedOut[lineOf[r.fromLocation]] += r.quantity;
    }
  };
  held("MOVEMENT.DT2", nullptr);
  for (auto& [abbreviation, line] : lineOf) held(abbreviation + "MVMNT.DT2", &abbreviation);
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
