// inventory-soak PROGRAM DIR [SECONDS [COPIES...]]: copies of the program's model on one data
// folder at once. For each number of copies (2, 4 and 8 unless given) a fresh largest
// sample in DIR/N is worked on for SECONDS (10 unless given) by that many processes, each
// joined to the folder's locks as the program joins them, doing a random mix of postings,
// item saves, lookups, a report's reads and CSV exports (PROGRAM --export-csv, the real
// binary). Now and then one is killed
// (SIGKILL) and another started in its place. Each process writes a posting or a save to
// its log only after the operation returned: what the log holds was acknowledged.
//
// Afterwards, with every process gone: the journal is finished as a start would finish it
// and the files pass the record-layout check; every acknowledged posting is in
// MOVEMENT.DT2 exactly once and no posting twice; every store's units in and out equal
// the postings; each acknowledged save is on disk (or a later one of the same process).
// Every read and every export a process took must show one committed state: the units in
// and out of all stores less the quantities logged are what they were at the start.
// Exit 0 when all of it held, 1 otherwise.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/folder_lock.h"
#include "core/records.h"
#include "core/storage.h"
#include "core/transaction.h"
#include "model/data_files.h"
#include "model/inventory.h"
#include "model/movement_posting.h"
#include "model/save_stock_item.h"
#include "model/write_turn.h"
#include "tools/data_check.h"
#include "tools/sample_data.h"

namespace {

namespace fs = std::filesystem;

// Invoice numbers of the soak's postings: generation * Stride + sequence, above every
// sample invoice.
constexpr int32_t InvoiceBase = 100000000;
constexpr int32_t Stride = 100000;
constexpr int FigureLines = 15;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// Units in, units out (lines 1 to 15 of every item) and the quantities of MOVEMENT.DT2.
struct Totals {
  long in = 0, out = 0, logged = 0;
  long InLessLogged() const { return in - logged; }
  long OutLessLogged() const { return out - logged; }
};

Totals ReadTotals(const Inventory& inv) {
  Totals t;
  const DataFile& stores = inv.files.storeStock;
  long n = stores.Count();
  std::vector<uint8_t> bytes(static_cast<size_t>(n) * StoreStockRecord::Length);
  stores.ReadBytes(1, n, bytes.data());
  for (long k = 0; k < n; ++k) {
    StoreStockRecord r =
        StoreStockRecord::decode(bytes.data() + static_cast<size_t>(k) * StoreStockRecord::Length);
    t.in += r.quantityIn;
    t.out += r.quantityOut;
  }
  const DataFile& log = inv.files.movementLog;
  long m = log.Count();
  bytes.assign(static_cast<size_t>(m) * MovementRecord::Length, 0);
  log.ReadBytes(1, m, bytes.data());
  for (long k = 0; k < m; ++k)
    t.logged +=
        MovementRecord::decode(bytes.data() + static_cast<size_t>(k) * MovementRecord::Length).quantity;
  return t;
}

std::vector<std::string> CsvRow(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  return fields;
}

// The same totals from an export: the in and out columns of stock.csv, the quantities
// of the movements that are still in the log.
Totals ExportTotals(const std::string& outDir) {
  Totals t;
  std::ifstream stock(outDir + "/stock.csv");
  std::string line;
  std::getline(stock, line);
  while (std::getline(stock, line)) {
    std::vector<std::string> f = CsvRow(line);
    if (f.size() < 12) continue;
    t.in += std::atol(f[10].c_str());
    t.out += std::atol(f[11].c_str());
  }
  std::ifstream moves(outDir + "/movements.csv");
  std::getline(moves, line);
  while (std::getline(moves, line)) {
    std::vector<std::string> f = CsvRow(line);
    if (f.size() >= 8 && f[0] == "MOVEMENT.DT2") t.logged += std::atol(f[7].c_str());
  }
  return t;
}

// Each store's units in less the quantities logged to it, and units out less those
// logged from it, by store line.
using StoreFigures = std::map<int, std::pair<long, long>>;

StoreFigures ReadStoreFigures(const Inventory& inv) {
  StoreFigures figures;
  for (long k = 1; k <= inv.files.storeStock.Count(); ++k) {
    StoreStockRecord r = inv.files.storeStock.Read<StoreStockRecord>(k);
    auto& f = figures[static_cast<int>((k - 1) % FigureLines + 1)];
    f.first += r.quantityIn;
    f.second += r.quantityOut;
  }
  for (long k = 1; k <= inv.files.movementLog.Count(); ++k) {
    MovementRecord m = inv.files.movementLog.Read<MovementRecord>(k);
    if (int to = FindStoreLine(inv, m.toLocation); to >= 1 && to <= FigureLines)
      figures[to].first -= m.quantity;
    if (int from = FindStoreLine(inv, m.fromLocation); from >= 1 && from <= FigureLines)
      figures[from].second -= m.quantity;
  }
  return figures;
}

struct Baseline {
  long inLessLogged = 0, outLessLogged = 0;
  StoreFigures stores;
};

struct Worker {
  std::string program, dir;
  int slot = 0, slots = 1, generation = 0;
  Baseline baseline;
  double until = 0;
};

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "soak process %d: %s\n", static_cast<int>(::getpid()), what.c_str());
  std::_Exit(1);
}

// One process: joins the folder as the program does, then works until the time is up.
void Work(const Worker& w) {
  FolderLocks locks;
  bool alone = false;
  std::string refusal;
  char since[32];
  std::time_t now = std::time(nullptr);
  std::strftime(since, sizeof since, "%m-%d-%Y %H:%M", std::localtime(&now));
  if (!locks.Join(PosixStorage(), w.dir, since, alone, refusal)) Die("refused: " + refusal);
  Inventory inv(w.dir);
  inv.journal.JoinCopies(locks, alone);
  locks.BeginRead();
  OpenDataFiles(inv, false);
  LoadTables(inv);
  locks.EndRead();

  std::FILE* ack = std::fopen((w.dir + "/ack-" + std::to_string(w.slot)).c_str(), "a");
  if (!ack) Die("no log");
  std::setvbuf(ack, nullptr, _IONBF, 0);
  std::string outDir = w.dir + "/export-" + std::to_string(w.generation);
  fs::create_directories(outDir);
  std::mt19937 random(static_cast<unsigned>(::getpid()));
  auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
  const int items = inv.StockIndexCount;
  int32_t sequence = 0;
  auto check = [&](const Totals& t, const char* what) {
    if (t.InLessLogged() != w.baseline.inLessLogged || t.OutLessLogged() != w.baseline.outLessLogged)
      Die(std::string(what) + " saw no committed state: in " + std::to_string(t.in) + " out " +
          std::to_string(t.out) + " logged " + std::to_string(t.logged));
  };

  while (Now() < w.until) {
    int what = pick(0, 99);
    if (what < 45) {
      // A posting between two stores with figures; both sides raise one.
      WriteTurn turn(inv);
      MovementPosting m;
      m.masterRecord = static_cast<int16_t>(pick(1, items));
      m.item = inv.files.stockMaster.Read<StockMasterRecord>(m.masterRecord);
      int from = pick(1, FigureLines), to = pick(1, FigureLines - 1);
      if (to >= from) ++to;
      m.fromLocation = inv.StoreTable[static_cast<size_t>(from)].abbreviation;
      m.toLocation = inv.StoreTable[static_cast<size_t>(to)].abbreviation;
      m.quantity = static_cast<int16_t>(pick(1, 3));
      m.invoiceNumber = InvoiceBase + w.generation * Stride + sequence++;
      m.invoiceDate = "01-02-26";
      PostingResult r = PostMovement(inv, m);
      if (r.outcome != PostingOutcome::Posted) continue;
      std::fprintf(ack, "P %d\n", static_cast<int>(m.invoiceNumber));
    } else if (what < 60) {
      // A save of one of this slot's items, its description naming the save.
      WriteTurn turn(inv);
      int16_t position = static_cast<int16_t>(pick(1, items));
      StockIndexEntry entry = inv.StockIndex[static_cast<size_t>(position)];
      if (entry.masterRecord % w.slots != w.slot) continue;
      int16_t m = entry.masterRecord;
      StockMasterRecord master = inv.files.stockMaster.Read<StockMasterRecord>(m);
      ItemStoreRecords lines{};
      for (int k = 1; k <= FigureLines; ++k)
        lines[static_cast<size_t>(k)] =
            inv.files.storeStock.Read<StoreStockRecord>((m - 1) * FigureLines + k);
      long save = static_cast<long>(w.generation) * Stride + sequence++;
      master.description = "SOAK " + std::to_string(save);
      master.description.resize(35, ' ');
      SaveStockItem(inv, m, position, master, lines);
      std::fprintf(ack, "S %d %ld\n", static_cast<int>(m), save);
    } else if (what < 85) {
      // A lookup: the index entry and its master agree.
      locks.BeginRead();
      CatchUp(inv);
      StockIndexEntry entry = inv.StockIndex[static_cast<size_t>(pick(1, items))];
      StockMasterRecord master = inv.files.stockMaster.Read<StockMasterRecord>(entry.masterRecord);
      if (Trim(master.stockNumber) != Trim(entry.stockNumber))
        Die("lookup of " + Trim(entry.stockNumber) + " found " + Trim(master.stockNumber));
      locks.EndRead();
    } else if (what < 95) {
      // A report's reads: every store record and the whole log, as one state.
      locks.BeginRead();
      CatchUp(inv);
      check(ReadTotals(inv), "a report");
      locks.EndRead();
    } else {
      pid_t pid = ::fork();
      if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execl(w.program.c_str(), w.program.c_str(), "--data", w.dir.c_str(), "--export-csv", outDir.c_str(),
                static_cast<char*>(nullptr));
        std::_Exit(127);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      // A commit whose process was killed half-way is finished by the next copy that
      // catches up; until then the export, which is no copy, refuses (and says so).
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) continue;
      check(ExportTotals(outDir), "an export");
    }
  }
  std::fclose(ack);
}

struct Figures {
  long postings = 0, saves = 0, kills = 0, started = 0, logged = 0;
};

// The checks once every process is gone; prints each fault.
bool Verify(const std::string& dir, int slots, const Baseline& baseline, Figures& figures) {
  bool whole = true;
  auto fault = [&](const std::string& what) {
    std::printf("  FAULT: %s\n", what.c_str());
    whole = false;
  };
  {
    WriterLock lock;
    std::string refusal;
    if (!lock.Take(PosixStorage(), dir, "soak check", refusal)) {
      fault("the folder is still in use: " + refusal);
      return false;
    }
    Journal journal(PosixStorage(), dir);
    journal.Recover();
  }
  // The sample's figures do not come from its movements: each store's are compared with
  // what they were at the start instead.
  for (const std::string& f : CheckDataFiles(ReadDataFiles(dir)))
    if (f.find(": units in ") == std::string::npos && f.find(": units out ") == std::string::npos) fault(f);

  Inventory inv(dir);
  OpenDataFiles(inv, false);
  LoadTables(inv);
  Totals t = ReadTotals(inv);
  if (t.InLessLogged() != baseline.inLessLogged || t.OutLessLogged() != baseline.outLessLogged)
    fault("units in and out do not equal the postings");
  StoreFigures stores = ReadStoreFigures(inv);
  for (auto [line, f] : baseline.stores)
    if (stores[line] != f)
      fault("store line " + std::to_string(line) + ": units in and out do not equal its postings");
  std::map<int32_t, int> logged;
  for (long k = 1; k <= inv.files.movementLog.Count(); ++k) {
    int32_t invoice = inv.files.movementLog.Read<MovementRecord>(k).invoiceNumber;
    if (invoice >= InvoiceBase && ++logged[invoice] == 2)
      fault("invoice " + std::to_string(invoice) + " twice");
  }
  figures.logged = static_cast<long>(logged.size());
  std::map<int, long> lastSave;
  for (int slot = 0; slot < slots; ++slot) {
    std::ifstream ack(dir + "/ack-" + std::to_string(slot));
    std::string line;
    while (std::getline(ack, line)) {
      std::istringstream in(line);
      char kind = 0;
      in >> kind;
      if (kind == 'P') {
        int32_t invoice = 0;
        in >> invoice;
        ++figures.postings;
        if (logged[invoice] != 1)
          fault("acknowledged invoice " + std::to_string(invoice) + " is not logged once");
      } else if (kind == 'S') {
        int m = 0;
        long save = 0;
        in >> m >> save;
        ++figures.saves;
        lastSave[m] = save;
      }
    }
  }
  for (auto [m, save] : lastSave) {
    std::string d = Trim(inv.files.stockMaster.Read<StockMasterRecord>(m).description);
    long onDisk = d.rfind("SOAK ", 0) == 0 ? std::atol(d.c_str() + 5) : -1;
    // A later save of the same process may have committed before it was killed.
    if (onDisk < save) fault("the save of item " + std::to_string(m) + " is lost: " + d);
  }
  CloseDataFiles(inv);
  return whole;
}

bool Soak(const std::string& program, const std::string& dir, int copies, double seconds) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  WriteSample(dir, LargestSample());
  Baseline baseline;
  {
    Inventory inv(dir);
    OpenDataFiles(inv, false);
    LoadTables(inv);
    Totals t = ReadTotals(inv);
    baseline = {t.InLessLogged(), t.OutLessLogged(), ReadStoreFigures(inv)};
    CloseDataFiles(inv);
  }
  Worker w;
  w.program = program;
  w.dir = dir;
  w.slots = copies;
  w.baseline = baseline;
  w.until = Now() + seconds;
  Figures figures;
  std::vector<pid_t> running(static_cast<size_t>(copies));
  std::map<pid_t, int> slotOf;
  bool failed = false;
  auto start = [&](int slot) {
    w.slot = slot;
    ++w.generation;
    ++figures.started;
    std::fflush(stdout);
    pid_t pid = ::fork();
    if (pid == 0) {
      Work(w);
      std::_Exit(0);
    }
    running[static_cast<size_t>(slot)] = pid;
    slotOf[pid] = slot;
  };
  for (int slot = 0; slot < copies; ++slot) start(slot);
  std::mt19937 random(static_cast<unsigned>(copies));
  while (Now() < w.until - 0.5) {
    ::usleep(300000);
    int slot = std::uniform_int_distribution<int>(0, copies - 1)(random);
    ::kill(running[static_cast<size_t>(slot)], SIGKILL);
    ++figures.kills;
    int status = 0;
    ::waitpid(running[static_cast<size_t>(slot)], &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) failed = true;
    start(slot);
  }
  for (pid_t pid : running) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::printf("  a process ended with status %d\n", status);
      failed = true;
    }
  }
  if (failed) std::printf("  FAULT: a process saw a fault (above)\n");
  bool whole = Verify(dir, copies, baseline, figures) && !failed;
  std::printf(
      "%d copies, %.0f s: %ld started, %ld killed; %ld postings and %ld saves acknowledged, %ld postings "
      "logged: %s\n",
      copies, seconds, figures.started, figures.kills, figures.postings, figures.saves, figures.logged,
      whole ? "whole" : "FAULTS");
  return whole;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: inventory-soak PROGRAM DIR [SECONDS [COPIES...]]\n");
    return 2;
  }
  std::string program = fs::absolute(argv[1]).string();
  double seconds = argc > 3 ? std::atof(argv[3]) : 10;
  std::vector<int> counts;
  for (int i = 4; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {2, 4, 8};
  bool whole = true;
  for (int copies : counts)
    whole &= Soak(program, std::string(argv[2]) + "/" + std::to_string(copies), copies, seconds);
  return whole ? 0 : 1;
}
