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
#include <vector>

#include "core/cp437.h"
#include "core/datafile.h"
#include "core/records.h"

namespace {

struct ExportFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A data file's bytes read without opening it for writing (DataFile would create a
// missing file); a missing file is empty.
std::vector<uint8_t> ReadData(const std::string& dir, const std::string& name, bool* found = nullptr) {
  std::string resolved = ResolveFileName(dir, name);
  std::string path = dir + "/" + resolved;
  if (found) *found = false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (errno == ENOENT) return {};
    throw ExportFailure(FailureText(errno) + " reading " + resolved);
  }
  if (found) *found = true;
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  bool failed = std::ferror(f);
  int err = errno;
  std::fclose(f);
  if (failed) throw ExportFailure(FailureText(err) + " reading " + resolved);
  return bytes;
}

// Records by the counting rule; the part of a record beyond the end reads as zero bytes.
template <class R>
std::vector<R> Records(const std::vector<uint8_t>& bytes) {
  long count = RecordCountFor(static_cast<long long>(bytes.size()), R::Length);
  std::vector<R> out;
  for (long n = 0; n < count; ++n) {
    uint8_t rec[R::Length] = {};
    size_t from = static_cast<size_t>(n) * R::Length;
    size_t take = std::min(R::Length, bytes.size() - std::min(bytes.size(), from));
    std::copy_n(bytes.begin() + static_cast<long>(from), take, rec);
    out.push_back(R::decode(rec));
  }
  return out;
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
  auto index = Records<StockIndexEntry>(ReadData(dir, "st-1.DT1", &haveIndex));
  auto masters = Records<StockMasterRecord>(ReadData(dir, "ST-2.DT1", &haveMaster));
  auto stock = Records<StoreStockRecord>(ReadData(dir, "STORE-3.DT1", &haveStores));
  auto stores = Records<StoreInfoRecord>(ReadData(dir, "STRINF.DT2"));
  if (!haveIndex && !haveMaster && !haveStores) throw ExportFailure("no inventory data files in " + dir);
  std::string out = Row({"stock number", "description", "category", "manufacturer", "cost", "store line",
                         "store", "store name", "retail price", "beginning", "in", "out", "total", "counted",
                         "sold this month", "sold year to date", "value at cost", "value at retail"});
  for (const StockIndexEntry& e : index) {
    if (e.masterRecord < 1 || e.masterRecord > static_cast<long>(masters.size())) continue;
    const StockMasterRecord& m = masters[e.masterRecord - 1];
    if (TrimRight(m.stockNumber) == "0") continue;
    for (int line = 1; line <= 15; ++line) {
      size_t n = static_cast<size_t>(e.masterRecord - 1) * 15 + line;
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
    if (name.size() == 11 && UpperCase(name.substr(2)) == "MVMNT.DT2" && entry.is_regular_file(ec))
      files.push_back(name);
  }
  if (ec) throw ExportFailure(FailureText(ec.value()) + " listing " + dir);
  std::sort(files.begin(), files.end());
  files.push_back("MOVEMENT.DT2");
  std::string out = Row(
      {"file", "record", "from", "to", "invoice number", "stock number", "description", "quantity", "date"});
  for (const std::string& file : files) {
    long n = 0;
    for (const MovementRecord& r : Records<MovementRecord>(ReadData(dir, file))) {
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
