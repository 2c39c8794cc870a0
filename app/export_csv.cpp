#include "app/export_csv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/cp437.h"
#include "core/datafile.h"
#include "core/records.h"
#include "core/storage.h"
#include "core/transaction.h"
#include "model/file_names.h"
#include "model/file_reader.h"

namespace {

struct ExportFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A data file's bytes, never opened for writing (opening a DataFile would create a
// missing file); a missing file is empty.
std::vector<uint8_t> ReadData(const std::string& dir, std::string_view name, bool* found = nullptr) {
  FileContents file = ReadWholeFile(PosixStorage(), dir, std::string(name));
  if (file.error) throw ExportFailure(FailureText(file.error) + " reading " + file.name);
  if (found) *found = file.found;
  return std::move(file.bytes);
}

std::string Text(std::string_view field) { return Cp437ToUtf8(TrimRightSpacesAndZeros(field)); }

std::string Field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string q = "\"";
  for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string Row(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + Field(fields[i]);
  return line + "\r\n";
}

// The shortest decimal that reads back as the stored value: 19.99, not 19.9899998.
template <class T>
std::string Decimal(T value) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

// quantity x price, with the price's own decimals: exact for a whole quantity.
std::string Value(int quantity, const std::string& price) {
  size_t point = price.find('.');
  int decimals = point == std::string::npos ? 0 : static_cast<int>(price.size() - point - 1);
  double v = quantity * std::strtod(price.c_str(), nullptr);
  if (v == 0) v = 0;  // no "-0"
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::min(decimals, 12));
  return std::string(buf, r.ptr);
}

std::string StockCsv(const std::string& dir, long& rows) {
  bool haveIndex = false, haveMaster = false, haveStores = false;
  auto index = DecodeRecords<StockIndexEntry>(ReadData(dir, DataFileName::StockIndex, &haveIndex));
  auto masters = DecodeRecords<StockMasterRecord>(ReadData(dir, DataFileName::StockMaster, &haveMaster));
  auto stock = DecodeRecords<StoreStockRecord>(ReadData(dir, DataFileName::StoreStock, &haveStores));
  auto stores = DecodeRecords<StoreInfoRecord>(ReadData(dir, DataFileName::StoreInfo));
  if (!haveIndex && !haveMaster && !haveStores) throw ExportFailure("no inventory data files in " + dir);
  std::string out = Row({"stock number", "description", "category", "manufacturer", "cost", "store line",
                         "store", "store name", "retail price", "beginning", "in", "out", "total", "counted",
                         "sold this month", "sold year to date", "value at cost", "value at retail"});
  for (const StockIndexEntry& e : index) {
    if (e.masterRecord < 1 || e.masterRecord > static_cast<long>(masters.size())) continue;
    const StockMasterRecord& m = masters[e.masterRecord - 1];
    if (TrimRight(m.stockNumber) == "0") continue;
    for (int line = 1; line <= ItemStoreLineCount; ++line) {
      auto n = static_cast<size_t>(StoreRecordNumber(e.masterRecord, line));
      if (n > stock.size()) break;
      const StoreStockRecord& s = stock[n - 1];
      if (!(s.retailPrice > 0)) continue;
      StoreInfoRecord store = line <= static_cast<int>(stores.size()) ? stores[line - 1] : StoreInfoRecord{};
      // The total as the reports compute it, not the copy last stored.
      int total = s.beginInventory + s.quantityIn - s.quantityOut;
      std::string cost = Decimal(m.costPrice), retail = Decimal(s.retailPrice);
      out +=
          Row({Text(m.stockNumber), Text(m.description), Text(m.categoryCode), Text(m.manufacturerCode), cost,
               std::to_string(line), Text(store.abbreviation), Text(store.name), retail,
               std::to_string(s.beginInventory), std::to_string(s.quantityIn), std::to_string(s.quantityOut),
               std::to_string(total), std::to_string(s.countedQuantity), std::to_string(s.soldThisMonth),
               std::to_string(s.soldYearToDate), Value(total, cost), Value(total, retail)});
      ++rows;
    }
  }
  return out;
}

std::string MovementsCsv(const std::string& dir, long& rows) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    const std::string_view suffix = DataFileName::MovementFileSuffix;
    if (name.size() == 2 + suffix.size() && UpperCase(name.substr(2)) == suffix && entry.is_regular_file(ec))
      files.push_back(name);
  }
  if (ec) throw ExportFailure(FailureText(ec.value()) + " listing " + dir);
  std::sort(files.begin(), files.end());
  files.push_back(std::string(DataFileName::MovementLog));
  std::string out = Row(
      {"file", "record", "from", "to", "invoice number", "stock number", "description", "quantity", "date"});
  for (const std::string& file : files) {
    long n = 0;
    for (const MovementRecord& r : DecodeRecords<MovementRecord>(ReadData(dir, file))) {
      out += Row({Cp437ToUtf8(ResolveFileName(dir, file)), std::to_string(++n), Text(r.fromLocation),
                  Text(r.toLocation), std::to_string(r.invoiceNumber), Text(r.stockNumber),
                  Text(r.description), std::to_string(r.quantity), Text(r.invoiceDate)});
      ++rows;
    }
  }
  return out;
}

// Into a side file first, renamed when complete, so a failure leaves no half a CSV.
void WriteWhole(const std::string& path, const std::string& text) {
  std::string part = path + ".part";
  FILE* f = std::fopen(part.c_str(), "wb");
  if (!f) throw ExportFailure(FailureText(errno) + " writing " + path);
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  int err = errno;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(part.c_str(), path.c_str()) != 0) {
    if (ok) err = errno;
    std::remove(part.c_str());
    throw ExportFailure(FailureText(err) + " writing " + path);
  }
}

}  // namespace

bool ExportCsv(const std::string& dataDir, const std::string& outDir, std::string& message) {
  try {
    struct stat st;
    if (::stat(dataDir.c_str(), &st) != 0) throw ExportFailure(FailureText(errno) + ": " + dataDir);
    // An operation cut short by a crash is only whole once a start of the program has
    // finished it; figures exported before that would be half of it.
    if (Journal::HoldsChanges(dataDir))
      throw ExportFailure(std::string("An interrupted operation is waiting in ") + Journal::FileName +
                          ": start the program once to finish it, then export");
    long stockRows = 0, movementRows = 0;
    std::string stock = StockCsv(dataDir, stockRows);
    std::string movements = MovementsCsv(dataDir, movementRows);
    if (::mkdir(outDir.c_str(), 0777) != 0 && errno != EEXIST)
      throw ExportFailure(FailureText(errno) + ": " + outDir);
    WriteWhole(outDir + "/stock.csv", stock);
    WriteWhole(outDir + "/movements.csv", movements);
    message = "Wrote " + outDir + "/stock.csv (" + std::to_string(stockRows) + " rows) and " + outDir +
              "/movements.csv (" + std::to_string(movementRows) + " rows)";
    return true;
  } catch (const ExportFailure& e) {
    message = e.what();
    return false;
  }
}
