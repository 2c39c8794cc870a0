#include "app/export_csv.h"

#include <fcntl.h>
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
#include "core/folder_lock.h"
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

// A text cell a spreadsheet would take for a formula (= + - @, or a tab or a carriage
// return in front) gets an apostrophe in front, which the spreadsheet shows as text; so
// does one that already begins with an apostrophe, so that the import, which takes one
// off, gives back exactly what was stored.
std::string Neutral(std::string text) {
  if (!text.empty() && std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos)
    text.insert(0, 1, '\'');
  return text;
}

std::string Text(std::string_view field) { return Neutral(Cp437ToUtf8(TrimRightSpacesAndZeros(field))); }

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

// The shortest decimal that reads back as the stored value (19.99, not 19.9899998),
// with at least `decimals` decimals: 2.50.
template <class T>
std::string Decimal(T value, size_t decimals) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string text(buf, r.ptr);
  size_t point = text.find('.');
  if (point == std::string::npos) point = text.size(), text += '.';
  if (text.size() - point - 1 < decimals) text.append(decimals - (text.size() - point - 1), '0');
  return text;
}

// Money: exactly two decimals, the shortest decimal of the value rounded half away
// from zero (0.125 is 0.13, as a till rounds it).
template <class T>
std::string Money(T value) {
  std::string text = Decimal(value, 2);
  bool negative = text.front() == '-';
  if (negative) text.erase(0, 1);
  size_t point = text.find('.');
  bool up = text.size() > point + 3 && text[point + 3] >= '5';
  text.resize(point + 3);
  std::string digits = text.substr(0, point) + text.substr(point + 1);
  for (size_t i = digits.size(); up && i-- > 0;) {
    up = digits[i] == '9';
    digits[i] = up ? '0' : static_cast<char>(digits[i] + 1);
  }
  if (up) digits.insert(0, 1, '1');
  text = digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
  if (negative && text.find_first_not_of("0.") != std::string::npos) text.insert(0, 1, '-');
  return text;
}

// quantity x price from the price's shortest decimal: exact for a whole quantity.
std::string Value(int quantity, const std::string& price) {
  return Money(quantity * std::strtod(price.c_str(), nullptr));
}

std::string StockCsv(const std::string& dir, long& rows) {
  bool haveIndex = false, haveMaster = false, haveStores = false;
  auto index = DecodeRecords<StockIndexEntry>(ReadData(dir, DataFileName::StockIndex, &haveIndex));
  auto masters = DecodeRecords<StockMasterRecord>(ReadData(dir, DataFileName::StockMaster, &haveMaster));
  auto stock = DecodeRecords<StoreStockRecord>(ReadData(dir, DataFileName::StoreStock, &haveStores));
  auto stores = DecodeRecords<StoreInfoRecord>(ReadData(dir, DataFileName::StoreInfo));
  if (!haveIndex && !haveMaster && !haveStores) throw ExportFailure("no inventory data files in " + dir);
  std::string out =
      Row({"stock number", "description", "category", "manufacturer", "cost", "store line", "store",
           "store name", "retail price", "beginning", "in", "out", "total", "counted", "sold this month",
           "sold year to date", "value at cost", "counted value at cost", "value at retail"});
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
      std::string cost = Decimal(m.costPrice, 2);
      out += Row({Text(m.stockNumber), Text(m.description), Text(m.categoryCode), Text(m.manufacturerCode),
                  cost, std::to_string(line), Text(store.abbreviation), Text(store.name),
                  Money(s.retailPrice), std::to_string(s.beginInventory), std::to_string(s.quantityIn),
                  std::to_string(s.quantityOut), std::to_string(total), std::to_string(s.countedQuantity),
                  std::to_string(s.soldThisMonth), std::to_string(s.soldYearToDate), Value(total, cost),
                  Value(s.countedQuantity, cost), Value(total, Decimal(s.retailPrice, 0))});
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
    if (IsStoreMovementFileName(name) && entry.is_regular_file(ec)) files.push_back(name);
  }
  if (ec) throw ExportFailure(FailureText(ec.value()) + " listing " + dir);
  std::sort(files.begin(), files.end());
  files.push_back(std::string(DataFileName::MovementLog));
  std::string out = Row(
      {"file", "record", "from", "to", "invoice number", "stock number", "description", "quantity", "date"});
  for (const std::string& file : files) {
    long n = 0;
    for (const MovementRecord& r : DecodeRecords<MovementRecord>(ReadData(dir, file))) {
      out += Row({Neutral(Cp437ToUtf8(ResolveFileName(dir, file))), std::to_string(++n), Text(r.fromLocation),
                  Text(r.toLocation), std::to_string(r.invoiceNumber), Text(r.stockNumber),
                  Text(r.description), std::to_string(r.quantity), Text(r.invoiceDate)});
      ++rows;
    }
  }
  return out;
}

// What stands at `path`: nothing, a regular file, or something else (a link, a
// directory, a device) that an export must not write through or replace.
enum class Standing { Absent, File, Other };

Standing At(const std::string& path, const std::string& writing) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return Standing::Absent;
    throw ExportFailure(FailureText(errno) + " writing " + writing);
  }
  return S_ISREG(st.st_mode) ? Standing::File : Standing::Other;
}

void Refuse(const std::string& path) {
  throw ExportFailure(path + " is not a regular file: the export does not write through it");
}

// Into a side file first, renamed when complete, so a failure leaves no half a CSV. The
// side file is made new (never through a link planted in its place), and the rename
// replaces only a regular file.
void WriteWhole(const std::string& path, const std::string& text) {
  std::string part = path + ".part";
  Standing was = At(part, path);
  if (was == Standing::Other) Refuse(part);
  // A side file a crash of an earlier export left.
  if (was == Standing::File && ::unlink(part.c_str()) != 0 && errno != ENOENT)
    throw ExportFailure(FailureText(errno) + " writing " + path);
  if (At(path, path) == Standing::Other) Refuse(path);
  int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) throw ExportFailure(FailureText(errno) + " writing " + path);
  size_t done = 0;
  int err = 0;
  while (done < text.size()) {
    ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      err = put < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(put);
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  // Checked again just before the rename: what stands there now is what it replaces.
  if (err == 0 && At(path, path) == Standing::Other) {
    ::unlink(part.c_str());
    Refuse(path);
  }
  if (err == 0 && std::rename(part.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(part.c_str());
    throw ExportFailure(FailureText(err) + " writing " + path);
  }
}

}  // namespace

bool ExportCsv(const std::string& dataDir, const std::string& outDir, std::string& message) {
  try {
    struct stat st;
    if (::stat(dataDir.c_str(), &st) != 0) throw ExportFailure(FailureText(errno) + ": " + dataDir);
    // No writer at work while the files are read: the figures are of one moment.
    ReaderLock lock;
    std::string refusal;
    if (!lock.Take(dataDir, refusal)) throw ExportFailure(refusal + ": export when it has finished");
    // An operation cut short by a crash is only whole once a start of the program has
    // finished it; figures exported before that would be half of it.
    if (lock.Interrupted(Journal::HoldsChanges(dataDir)))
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
