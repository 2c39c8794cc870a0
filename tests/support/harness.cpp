/*
 * Gives tests a throwaway data directory, small file helpers, builders for data files and a
 * program driven by scripted keys. A test fills the directory through Fixture, whose builders
 * return *this so that calls chain, then calls Start, then Run to play keys. Records the tables
 * are loaded from have to be written before Start.
 */
#include "support/harness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/dispatcher.h"
#include "app/startup.h"
#include "model/data_files.h"

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "inventory-test-XXXXXX").string();
  // mkdtemp fills in the six X's in place, so the template has to be a writable string, and path_
  // is taken only afterwards.
  if (!::mkdtemp(templ.data())) std::abort();
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may take permissions away; give them back so the directory can go.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  // An entry is visited before the iterator goes down into it, so a locked subdirectory is open
  // again by the time its contents are read.
  for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
    std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Whitespace separates the bytes: "00 00 48 41" gives four. A token that does not start as a hex
// number makes std::stoi throw.
std::vector<uint8_t> Hex(const std::string& hex) {
  std::vector<uint8_t> out;
  std::istringstream in(hex);
  std::string byte;
  while (in >> byte) out.push_back(static_cast<uint8_t>(std::stoi(byte, nullptr, 16)));
  return out;
}

Fixture& Fixture::Store(int line, const std::string& abbreviation, const std::string& name,
                        const std::string& currentMonth) {
  StoreInfoRecord r;
  r.abbreviation = FieldText(abbreviation, 2);
  r.name = FieldText(name, 25);
  r.currentMonth = FieldText(currentMonth, 10);
  Put("STRINF.DT2", line, r);
  return *this;
}

Fixture& Fixture::Category(int line, const std::string& code, const std::string& description) {
  CategoryCodeRecord r;
  r.code = FieldText(code, 2);
  r.description = FieldText(description, 25);
  Put("CATCD.DT2", line, r);
  return *this;
}

Fixture& Fixture::Manufacturer(int line, const std::string& code, const std::string& description) {
  ManufacturerCodeRecord r;
  r.code = FieldText(code, 3);
  r.description = FieldText(description, 25);
  Put("MANCD.DT2", line, r);
  return *this;
}

Fixture& Fixture::Item(int m, const std::string& stockNumber, const std::string& description,
                       const std::string& category, const std::string& manufacturer, double cost,
                       int indexRecord) {
  StockMasterRecord r;
  r.stockNumber = FieldText(stockNumber, 14);
  r.description = FieldText(description, 35);
  r.categoryCode = FieldText(category, 4);
  r.manufacturerCode = FieldText(manufacturer, 4);
  r.costPrice = cost;
  r.reservedText1 = std::string(10, ' ');
  r.reservedText2 = std::string(8, ' ');
  Put("ST-2.DT1", m, r);
  // Item m owns store records (m - 1) * 15 + 1 to m * 15, so item 2 has 16 to 30. Calling Item
  // again wipes figures that Line has set.
  for (int k = 1; k <= 15; ++k) {
    StoreStockRecord s;
    s.stockNumber = FieldText(stockNumber, 14) + " ";
    Put("STORE-3.DT1", (m - 1) * 15 + k, s);
  }
  // An indexRecord of 0 stands for m. Another value lets index order differ from master order: m 1
  // with indexRecord 3 writes index record 3, pointing to master record 1.
  return IndexEntry(indexRecord ? indexRecord : m, stockNumber, static_cast<int16_t>(m),
                    FieldText(category, 2));
}

StoreStockRecord Fixture::WithFigures(StoreStockRecord s, const Figures& f) {
  s.retailPrice = f.price;
  s.beginInventory = f.begin;
  s.quantityIn = f.in;
  s.quantityOut = f.out;
  s.totalInventory = f.total;
  s.countedQuantity = f.counted;
  s.soldThisMonth = f.sold;
  s.soldYearToDate = f.ytd;
  return s;
}

Fixture& Fixture::Line(int m, int storeLine, Figures f) {
  long n = (m - 1) * 15 + storeLine;
  Put("STORE-3.DT1", n, WithFigures(Get<StoreStockRecord>("STORE-3.DT1", n), f));
  return *this;
}

Fixture& Fixture::IndexEntry(int record, const std::string& stockNumber, int16_t masterRecord,
                             const std::string& category) {
  StockIndexEntry e;
  e.stockNumber = FieldText(stockNumber, 14);
  e.masterRecord = masterRecord;
  e.categoryCode = FieldText(category, 2);
  Put("st-1.DT1", record, e);
  return *this;
}

Fixture& Fixture::Movement(int record, const MovementRecord& r) {
  Put("MOVEMENT.DT2", record, r);
  return *this;
}

// program is the last data member, so it is destroyed before the console, printer, platform and
// directory it was given.
ScreenTest::ScreenTest() { program = std::make_unique<Program>(con, printer, platform, dir.path()); }

void ScreenTest::Start() {
  OpenDataFiles(p());
  LoadTables(p());
}

bool ScreenTest::Run(ScreenId first, const std::string& keys) {
  terminal.Type(keys);
  // Running out of keys ends the screen loop by an exception; con keeps the last screen for the
  // test to look at.
  try {
    RunScreens(p(), first);
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

std::string ScreenTest::Screen() const {
  std::string s;
  for (int r = 1; r <= 25; ++r) s += con.RowText(r) + "|\n";
  return s;
}
