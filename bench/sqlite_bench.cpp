// The writing operations beside the same logical work in SQLite, the embedded database a
// shop's developer would pick instead: WAL mode, synchronous=FULL, one table per record
// file with a column per field, the record number as the key. Each iteration runs both
// sides once, the order alternating; what each side needs put back is put back between
// them, untimed.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "bench/bench.h"
#include "core/transaction.h"
#include "model/category_order.h"
#include "model/file_names.h"
#include "model/movement_close_out.h"
#include "model/movement_posting.h"
#include "model/save_stock_item.h"
#include "model/stock_index.h"
#include "model/zero_out.h"
#include "tools/sample_data.h"
#include "ui/stock_index_screens.h"

namespace {

// Owns one prepared statement from construction to destruction. The binding methods return the
// statement itself so that calls chain into Run, and a failing SQLite call is thrown as a
// runtime_error. A Statement has to go before its connection does, because sqlite3_close refuses
// while a prepared statement is left.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // Only the first statement in sql is compiled, since no tail pointer is passed; several at
    // once go through Shop::Exec. On an error SQLite sets s_ to null, so the throw leaves nothing
    // to finalize, although the destructor does not run.
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) Fail(sql);
  }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Int(int at, long long v) { return Check(sqlite3_bind_int64(s_, at, v)); }
  Statement& Real(int at, double v) { return Check(sqlite3_bind_double(s_, at, v)); }
  Statement& Text(int at, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary or a record that goes out of
    // scope before Run may be bound.
    return Check(sqlite3_bind_text(s_, at, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  }
  Statement& Blob(int at, const void* v, size_t n) {
    return Check(sqlite3_bind_blob(s_, at, v, static_cast<int>(n), SQLITE_TRANSIENT));
  }
  // Steps to the end, discarding rows. Bound values outlive the reset, so a parameter not bound
  // again keeps its value from the run before.
  void Run() {
    int rc;
    while ((rc = sqlite3_step(s_)) == SQLITE_ROW) {
    }
    // The reset comes before the check so that a failed statement is reset as well; SQLite rejects
    // a new binding on a statement that has been stepped and not reset.
    sqlite3_reset(s_);
    if (rc != SQLITE_DONE) Fail("step");
  }

 private:
  [[noreturn]] void Fail(const char* what) const {
    throw std::runtime_error(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db_));
  }
  Statement& Check(int rc) {
    if (rc != SQLITE_OK) Fail("bind");
    return *this;
  }
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

// An INTEGER PRIMARY KEY is the row's own key in SQLite, so finding a row by rec needs no second
// index. The index on line serves the zero-out's update, and the one on store its delete. The
// tables are created unconditionally, so the database must not hold them already.
const char* const Schema = R"(
CREATE TABLE stock_master(rec INTEGER PRIMARY KEY, stock_number TEXT, description TEXT, cost_price REAL,
  manufacturer_code TEXT, category_code TEXT, reserved_numbers BLOB, reserved_text1 TEXT, reserved_text2 TEXT);
CREATE TABLE store_stock(rec INTEGER PRIMARY KEY, line INTEGER, reserved BLOB, retail_price REAL,
  begin_inventory INTEGER, quantity_in INTEGER, quantity_out INTEGER, total_inventory INTEGER,
  counted_quantity INTEGER, sold_this_month INTEGER, sold_year_to_date INTEGER, stock_number TEXT);
CREATE INDEX store_stock_line ON store_stock(line);
CREATE TABLE store_info(line INTEGER PRIMARY KEY, abbreviation TEXT, name TEXT, address1 TEXT, address2 TEXT,
  address3 TEXT, address4 TEXT, current_month TEXT, reserved BLOB);
CREATE TABLE movement(rec INTEGER PRIMARY KEY, to_location TEXT, from_location TEXT, invoice_number INTEGER,
  stock_number TEXT, description TEXT, quantity INTEGER, reserved BLOB, invoice_date TEXT);
CREATE TABLE store_movement(id INTEGER PRIMARY KEY, store TEXT, to_location TEXT, from_location TEXT,
  invoice_number INTEGER, stock_number TEXT, description TEXT, quantity INTEGER, reserved BLOB, invoice_date TEXT);
CREATE INDEX store_movement_store ON store_movement(store);
)";

// rec is left out, so SQLite numbers the row one past the largest, starting from 1 when the table
// is empty. CloseOut orders its copies by that number.
const char* const InsertMovement =
    "INSERT INTO movement(to_location, from_location, invoice_number, stock_number, description, quantity, "
    "reserved, invoice_date) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

// Fills eight consecutive parameters in the column order of InsertMovement: with first = 1 they
// are ?1 to ?8, which leaves ?9 free for the store in the zero-out's insert. The caller runs the
// statement.
void BindMovement(Statement& s, const MovementRecord& r, int first = 1) {
  s.Text(first, r.toLocation)
      .Text(first + 1, r.fromLocation)
      .Int(first + 2, r.invoiceNumber)
      .Text(first + 3, r.stockNumber)
      .Text(first + 4, r.description)
      .Int(first + 5, r.quantity)
      .Blob(first + 6, r.reserved.data(), r.reserved.size())
      .Text(first + 7, r.invoiceDate);
}

// Sets the fields of a row that already exists and leaves its line alone; a rec that is not there
// updates nothing and raises no error. The parameter numbers must stay in step with
// BindStoreStock.
const char* const UpdateStoreStock =
    "UPDATE store_stock SET reserved = ?2, retail_price = ?3, begin_inventory = ?4, quantity_in = ?5, "
    "quantity_out = ?6, total_inventory = ?7, counted_quantity = ?8, sold_this_month = ?9, "
    "sold_year_to_date = ?10, stock_number = ?11 WHERE rec = ?1";

void BindStoreStock(Statement& s, long rec, const StoreStockRecord& r) {
  s.Int(1, rec)
      .Blob(2, r.reserved.data(), r.reserved.size())
      .Real(3, r.retailPrice)
      .Int(4, r.beginInventory)
      .Int(5, r.quantityIn)
      .Int(6, r.quantityOut)
      .Int(7, r.totalInventory)
      .Int(8, r.countedQuantity)
      .Int(9, r.soldThisMonth)
      .Int(10, r.soldYearToDate)
      .Text(11, r.stockNumber);
}

// Calls each(record bytes, record number from 1) for every whole record of the file.
template <class Each>
void ForEachRecord(const std::string& path, size_t length, Each each) {
  // A short tail is skipped: with a length of 100, a file of 250 bytes gives record 1 at offset 0
  // and record 2 at offset 100. The pointer given to each leads into this local buffer and must
  // not be kept.
  const FileBytes bytes = Slurp(path);
  for (size_t at = 0; at + length <= bytes.size(); at += length) each(bytes.data() + at, at / length + 1);
}

// SQLite's own file calls, with its syncs counted: its default file system with each
// opened file's methods copied, xSync counting before it calls the real one.
struct CountedMethods {
  sqlite3_io_methods methods;  // first: a file's pMethods points here
  // The table SQLite's file system supplied, through which the actual sync is made.
  const sqlite3_io_methods* real;
};

// The total for the whole process. It is not set back to zero, so Beside takes the difference
// across each SQLite run.
long& SqliteSyncs() {
  static long syncs = 0;
  return syncs;
}

int CountedSync(sqlite3_file* f, int flags) {
  ++SqliteSyncs();
  // The cast from the method table back to the whole struct holds only because methods is its
  // first member and CountedOpen pointed this file at it.
  return reinterpret_cast<const CountedMethods*>(f->pMethods)->real->xSync(f, flags);
}

// Lets the default file system open the file, then swaps the file's method table for a copy that
// counts. The real file system is passed to its own xOpen, not the counted one, whose pAppData has
// been replaced.
int CountedOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  // One copy for each distinct method table, shared by the files that use it. The map is first
  // built while the Shop constructor is running, so at exit it is destroyed after the shop, whose
  // close still calls through these copies.
  static std::map<const sqlite3_io_methods*, std::unique_ptr<CountedMethods>> copies;
  auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
  int rc = real->xOpen(real, name, f, flags, outFlags);
  if (rc != SQLITE_OK || !f->pMethods) return rc;
  auto& copy = copies[f->pMethods];
  if (!copy) {
    // The other methods are copied as they are and go straight to the real file system; the key in
    // the map is the table's original address.
    copy = std::make_unique<CountedMethods>(CountedMethods{*f->pMethods, f->pMethods});
    copy->methods.xSync = CountedSync;
  }
  f->pMethods = &copy->methods;
  return rc;
}

// Has to run before sqlite3_open, which takes whichever file system is the default at that moment;
// the 1 in the registration makes this one the default. It must run once only: a second call would
// find the counted system as the default and make it its own real one. The struct is static
// because SQLite keeps the pointer.
void CountSqliteSyncs() {
  static sqlite3_vfs counted;
  sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
  counted = *real;
  counted.zName = "counted";
  counted.pAppData = real;
  counted.xOpen = CountedOpen;
  if (sqlite3_vfs_register(&counted, 1) != SQLITE_OK) throw std::runtime_error("sqlite: no counted files");
}

// The shop's data in SQLite: the records of the data set's files, row for row.
class Shop {
 public:
  // The load follows a fixed order: counting is installed before the database is opened, the
  // journal mode is set outside a transaction because SQLite cannot change to WAL inside one, and
  // the checkpoint waits until the load has been committed.
  explicit Shop(BenchData& d) {
    CountSqliteSyncs();
    std::filesystem::create_directories(d.dir + "/sqlite");
    const std::string path = d.dir + "/sqlite/shop.db";
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK)
      throw std::runtime_error("sqlite: cannot open " + path);
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    Exec(Schema);
    // A single transaction for the whole load, so that the rows do not each cost a synced commit.
    Exec("BEGIN");
    Statement master(db_, "INSERT INTO stock_master VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    ForEachRecord(d.Path("ST-2.DT1"), StockMasterRecord::Length, [&](const uint8_t* bytes, size_t rec) {
      StockMasterRecord r = StockMasterRecord::decode(bytes);
      master.Int(1, static_cast<long long>(rec))
          .Text(2, r.stockNumber)
          .Text(3, r.description)
          .Real(4, r.costPrice)
          .Text(5, r.manufacturerCode)
          .Text(6, r.categoryCode)
          .Blob(7, r.reservedNumbers.data(), r.reservedNumbers.size())
          .Text(8, r.reservedText1)
          .Text(9, r.reservedText2)
          .Run();
    });
    // Each row goes in with its number and line only, and UpdateStoreStock then fills in the rest,
    // so the field order is kept in one place, BindStoreStock.
    Statement store(db_, "INSERT INTO store_stock(rec, line) VALUES (?1, ?2)");
    Statement fill(db_, UpdateStoreStock);
    ForEachRecord(d.Path("STORE-3.DT1"), StoreStockRecord::Length, [&](const uint8_t* bytes, size_t rec) {
      store.Int(1, static_cast<long long>(rec)).Int(2, static_cast<long long>((rec - 1) % 15 + 1)).Run();
      BindStoreStock(fill, static_cast<long>(rec), StoreStockRecord::decode(bytes));
      fill.Run();
    });
    // Here the record number is itself the store line, which is how the zero-out finds a store's
    // abbreviation.
    Statement info(db_, "INSERT INTO store_info VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    ForEachRecord(d.Path("STRINF.DT2"), StoreInfoRecord::Length, [&](const uint8_t* bytes, size_t line) {
      StoreInfoRecord r = StoreInfoRecord::decode(bytes);
      info.Int(1, static_cast<long long>(line))
          .Text(2, r.abbreviation)
          .Text(3, r.name)
          .Text(4, r.address1)
          .Text(5, r.address2)
          .Text(6, r.address3)
          .Text(7, r.address4)
          .Text(8, r.currentMonth)
          .Blob(9, r.reserved.data(), r.reserved.size())
          .Run();
    });
    Exec("COMMIT");
    Settle();
  }
  ~Shop() { sqlite3_close(db_); }
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;

  // Runs several statements separated by semicolons and stops at the first that fails; a
  // transaction begun in the same text is then left open. The message is copied before SQLite's
  // buffer is freed.
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string text = error ? error : "?";
      sqlite3_free(error);
      throw std::runtime_error(std::string("sqlite: ") + sql + ": " + text);
    }
  }
  // Untimed: what set-up wrote is moved from the WAL into the database, so that no timed
  // commit pays for checkpointing it.
  void Settle() { Exec("PRAGMA wal_checkpoint(TRUNCATE)"); }
  sqlite3* db() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Built on the first call and shared by the benchmarks, so rows changed by one are what the next
// one finds. Being static, it outlives the statements the benchmarks hold as locals.
Shop& TheShop() {
  static Shop shop(Largest());
  return shop;
}

using Clock = std::chrono::steady_clock;

// The two versions of one operation. putBack prepares both of them and by default does nothing, so
// Beside can call it without a test.
struct Sides {
  std::function<void()> program, sqlite;
  std::function<void()> putBack = [] {};  // untimed, before each iteration
};

// Each iteration: both sides, alternating which goes first. The time is the program's;
// the counters give SQLite's, the ratio and what the program's side synced and wrote.
void Beside(benchmark::State& state, const Sides& sides) {
  BenchData& d = Largest();
  double programSeconds = 0, sqliteSeconds = 0;
  CountingStorage::Counts counted;
  long sqliteSyncs = 0;
  long n = 0;
  auto timed = [](const std::function<void()>& side) {
    auto start = Clock::now();
    side();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  for (auto _ : state) {
    sides.putBack();
    // The storage counts only grow as far as this loop is concerned, so what the program's side
    // did is the difference from this snapshot.
    CountingStorage::Counts before = d.storage.counts;
    double program = 0, sqlite = 0;
    auto runSqlite = [&] {
      long syncs = SqliteSyncs();
      sqlite = timed(sides.sqlite);
      sqliteSyncs += SqliteSyncs() - syncs;
    };
    // Iterations 0, 2, 4 and so on run the program first and the others SQLite first, so that
    // neither side regularly gains or loses from what the other has just left in caches or on the
    // disk.
    if (n++ % 2 == 0) {
      program = timed(sides.program);
      runSqlite();
    } else {
      runSqlite();
      // Taken afresh, so that the difference starts right where the program's side does.
      before = d.storage.counts;
      program = timed(sides.program);
    }
    counted.syncs += d.storage.counts.syncs - before.syncs;
    counted.written += d.storage.counts.written - before.written;
    // Only the program's seconds are handed over as the iteration's time; SQLite's are summed
    // apart and shown as a counter.
    state.SetIterationTime(program);
    programSeconds += program;
    sqliteSeconds += sqlite;
  }
  using benchmark::Counter;
  // kAvgIterations divides by the number of iterations: 0.002 seconds over 10 iterations shows as
  // 200 microseconds.
  state.counters["sqlite_us"] = Counter(sqliteSeconds * 1e6, Counter::kAvgIterations);
  // A ratio of the two totals, not a mean of ratios. Below 1 the program was faster; 0 stands for
  // no SQLite time measured.
  state.counters["vs_sqlite"] = sqliteSeconds > 0 ? programSeconds / sqliteSeconds : 0;
  state.counters["syncs"] = Counter(static_cast<double>(counted.syncs), Counter::kAvgIterations);
  state.counters["sqlite_syncs"] = Counter(static_cast<double>(sqliteSyncs), Counter::kAvgIterations);
  state.counters["bytes_written"] = Counter(static_cast<double>(counted.written), Counter::kAvgIterations);
}

// ---- posting: two store rows and one log row

void Posting(benchmark::State& state) {
  BenchData& d = Largest();
  Program& p = d.p;
  Shop& shop = TheShop();
  MovementPosting m = BenchPosting(p);
  // The log's length before the run, to which it is cut back during the run and at the end.
  const int16_t logged = p.files.movementLog.Count();
  // The same movement as m in the form of a log row; its quantity is set just before each insert.
  MovementRecord log{.toLocation = m.toLocation,
                     .fromLocation = m.fromLocation,
                     .invoiceNumber = m.invoiceNumber,
                     .stockNumber = m.item.stockNumber,
                     .description = m.item.description,
                     .invoiceDate = m.invoiceDate};
  Statement begin(shop.db(), "BEGIN"), commit(shop.db(), "COMMIT"),
      out(shop.db(),
          "UPDATE store_stock SET quantity_out = quantity_out + ?2, total_inventory = total_inventory - ?2 "
          "WHERE rec = ?1"),
      in(shop.db(),
         "UPDATE store_stock SET quantity_in = quantity_in + ?2, total_inventory = total_inventory + ?2 "
         "WHERE rec = ?1"),
      append(shop.db(), InsertMovement);
  long n = 0;
  int16_t quantity = 1;
  Sides sides;
  // The lambdas share quantity by reference, so both sides of an iteration post the same value: 1
  // on the first, -1 on the second, and so on.
  sides.putBack = [&] {
    // Back and forth, so the figures stay where they were.
    quantity = (++n % 2) ? 1 : -1;
    // Keeps the logs from growing without end: starting from 200 rows, both are cut back once the
    // count reaches 10,200. MovementCount is set along with the file because it is held apart from
    // it.
    if (p.MovementCount >= logged + 10000) {
      p.files.movementLog.Truncate(logged);
      p.MovementCount = logged;
      shop.Exec("DELETE FROM movement");
      shop.Settle();
    }
  };
  sides.program = [&] {
    m.quantity = quantity;
    PostMovement(p, m);
  };
  // Two updates and an insert in one transaction, so one commit. With a quantity of -1 the sending
  // row's quantity_out falls by 1 and its total rises by 1, and the receiving row goes the other
  // way, which undoes the iteration before.
  sides.sqlite = [&] {
    begin.Run();
    out.Int(1, StoreRecordNumber(m.masterRecord, BenchPostingFrom)).Int(2, quantity).Run();
    in.Int(1, StoreRecordNumber(m.masterRecord, BenchPostingTo)).Int(2, quantity).Run();
    log.quantity = quantity;
    BindMovement(append, log);
    append.Run();
    commit.Run();
  };
  Beside(state, sides);
  p.files.movementLog.Truncate(logged);
  p.MovementCount = logged;
}

// ---- one row in a commit of its own, as each typed count of the merge

void OneRow(benchmark::State& state) {
  BenchData& d = Largest();
  Program& p = d.p;
  Shop& shop = TheShop();
  const int16_t item = p.StockIndex[900].masterRecord;
  // Both sides use this number: it is the record's place in the program's file and the rec of the
  // row in SQLite.
  const long rec = StoreRecordNumber(item, 1);
  const StoreStockRecord original = p.files.storeStock.Read<StoreStockRecord>(rec);
  Statement count(shop.db(), "UPDATE store_stock SET counted_quantity = ?2 WHERE rec = ?1");
  int16_t counted = 0;
  Sides sides;
  // The count runs 1, 2, up to 9, then 0, so each iteration writes a value different from the one
  // before and neither side is handed an unchanged row.
  sides.putBack = [&] { counted = static_cast<int16_t>((counted + 1) % 10); };
  sides.program = [&] {
    // The whole record is read, changed and written, and the read is part of the program's time.
    StoreStockRecord r = p.files.storeStock.Read<StoreStockRecord>(rec);
    r.countedQuantity = counted;
    p.files.storeStock.Write(rec, r);
  };
  // With no BEGIN, SQLite commits the statement by itself, which gives the one-row commit being
  // measured.
  sides.sqlite = [&] { count.Int(1, rec).Int(2, counted).Run(); };
  Beside(state, sides);
  p.files.storeStock.Write(rec, original);
}

// ---- item save: the master row and fifteen store rows

void ItemSave(benchmark::State& state) {
  BenchData& d = Largest();
  Program& p = d.p;
  Shop& shop = TheShop();
  p.StockKey = KeyAt(p, 1200);
  LookUpStockKey(p);
  p.IndexResortPending = false;
  const int16_t m = p.CurrentMasterRecord;
  StockMasterRecord master = p.files.stockMaster.Read<StockMasterRecord>(m);
  ItemStoreRecords lines{};
  for (int k = 1; k <= ItemStoreLineCount; ++k)
    lines[k] = p.files.storeStock.Read<StoreStockRecord>(StoreRecordNumber(m, k));
  Statement begin(shop.db(), "BEGIN"), commit(shop.db(), "COMMIT"),
      saveMaster(shop.db(),
                 "UPDATE stock_master SET stock_number = ?2, description = ?3, cost_price = ?4, "
                 "manufacturer_code = ?5, category_code = ?6, reserved_numbers = ?7, reserved_text1 = ?8, "
                 "reserved_text2 = ?9 WHERE rec = ?1"),
      saveLine(shop.db(), UpdateStoreStock);
  // The cost is worked out from this copy each time, so it alternates between one above the
  // original and the original and does not drift. The copy is also what the last save writes back.
  const StockMasterRecord original = master;
  long n = 0;
  Sides sides;
  // A changed cost each time: SQLite leaves a row whose bytes did not change unwritten.
  sides.putBack = [&] { master.costPrice = original.costPrice + static_cast<double>(++n % 2); };
  sides.program = [&] { SaveStockItem(p, m, p.IndexPosition, master, lines); };
  // Sixteen updates, the master row and fifteen store rows, under one commit. The store rows are
  // bound with the values read at the start, so it is the master row that differs between
  // iterations.
  sides.sqlite = [&] {
    begin.Run();
    saveMaster.Int(1, m)
        .Text(2, master.stockNumber)
        .Text(3, master.description)
        .Real(4, master.costPrice)
        .Text(5, master.manufacturerCode)
        .Text(6, master.categoryCode)
        .Blob(7, master.reservedNumbers.data(), master.reservedNumbers.size())
        .Text(8, master.reservedText1)
        .Text(9, master.reservedText2)
        .Run();
    for (int k = 1; k <= ItemStoreLineCount; ++k) {
      BindStoreStock(saveLine, StoreRecordNumber(m, k), lines[k]);
      saveLine.Run();
    }
    commit.Run();
  };
  Beside(state, sides);
  SaveStockItem(p, m, p.IndexPosition, original, lines);
}

// ---- close-out of 30,000 movements: every movement copied to both stores, the log
// emptied

void CloseOut(benchmark::State& state) {
  BenchData& d = Largest();
  Program& p = d.p;
  Shop& shop = TheShop();
  // Made once, outside the timing, so every iteration closes out the same movements.
  const std::vector<MovementRecord> moves = SampleMovements(LargestSample(), 30000, 77);
  Statement append(shop.db(), InsertMovement);
  // UNION ALL yields two rows for each movement, side 0 for the receiving store and side 1 for the
  // sending one. Sorting by rec and side inserts them as movement 1 to, movement 1 from, movement
  // 2 to, and so on, so their ids follow the log's order.
  Statement begin(shop.db(), "BEGIN"), commit(shop.db(), "COMMIT"),
      copy(shop.db(),
           "INSERT INTO store_movement(store, to_location, from_location, invoice_number, stock_number, "
           "description, quantity, reserved, invoice_date) "
           "SELECT store, to_location, from_location, invoice_number, stock_number, description, quantity, "
           "reserved, invoice_date FROM (SELECT to_location AS store, rec, 0 AS side, * FROM movement "
           "UNION ALL SELECT from_location AS store, rec, 1 AS side, * FROM movement) ORDER BY rec, side"),
      empty(shop.db(), "DELETE FROM movement");
  Sides sides;
  // Refills both logs and empties SQLite's store lists. The checkpoint and the final sync push
  // this set-up work to disk beforehand, so that the timed syncs do not have to carry it.
  sides.putBack = [&] {
    PutLogBack(d, moves);
    shop.Exec("BEGIN; DELETE FROM store_movement; DELETE FROM movement;");
    for (const MovementRecord& r : moves) {
      BindMovement(append, r);
      append.Run();
    }
    shop.Exec("COMMIT");
    shop.Settle();
    ::sync();
  };
  sides.program = [&] { CloseOutMovements(p); };
  sides.sqlite = [&] {
    // The copy reads the movement table, so it must come before the delete; one transaction makes
    // the two take effect together.
    begin.Run();
    copy.Run();
    empty.Run();
    commit.Run();
  };
  Beside(state, sides);
}

// ---- the zero-out of stores 1 to 15 (the backup before it is a row of its own)

void ZeroOut(benchmark::State& state) {
  BenchData& d = Largest();
  Program& p = d.p;
  Shop& shop = TheShop();
  RestoreIndexOrder(p);
  // The stores' movement lists as the program's files hold them now.
  shop.Exec("BEGIN; DELETE FROM store_movement;");
  {
    Statement list(
        shop.db(),
        "INSERT INTO store_movement(store, to_location, from_location, invoice_number, stock_number, "
        "description, quantity, reserved, invoice_date) VALUES (?9, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    for (int k = 1; k <= p.StoreCount; ++k) {
      const std::string& a = p.StoreTable[k].abbreviation;
      const std::string name = d.Path(StoreMovementFileName(a));
      // A store without a movement file simply has no rows in the list.
      if (!std::filesystem::exists(name)) continue;
      const FileBytes bytes = Slurp(name);
      for (size_t at = 0; at + MovementRecord::Length <= bytes.size(); at += MovementRecord::Length) {
        // Binds ?1 to ?8; the store's abbreviation then goes into ?9 and the row is inserted.
        BindMovement(list, MovementRecord::decode(bytes.data() + at));
        list.Text(9, a).Run();
      }
    }
  }
  // Closes the transaction opened above and keeps a copy of the three tables the zero-out changes.
  // The drops are there because the benchmark function may be called more than once on the same
  // database.
  shop.Exec(
      "COMMIT; DROP TABLE IF EXISTS saved_stock; DROP TABLE IF EXISTS saved_info; DROP TABLE IF EXISTS "
      "saved_movement; CREATE TABLE saved_stock AS SELECT * FROM store_stock; CREATE TABLE saved_info AS "
      "SELECT * FROM store_info; CREATE TABLE saved_movement AS SELECT * FROM store_movement;");
  SavedFiles saved(d);
  // SQLite works out the right-hand sides from the row as it was, so begin_inventory receives the
  // count even though the same statement clears it: a counted 7 becomes a beginning 7 and a count
  // of 0. Rows with no retail price are left as they are.
  Statement begin(shop.db(), "BEGIN"), commit(shop.db(), "COMMIT"),
      zero(shop.db(),
           "UPDATE store_stock SET begin_inventory = counted_quantity, counted_quantity = 0, sold_this_month "
           "= 0, "
           "quantity_in = 0, quantity_out = 0, total_inventory = 0 WHERE line = ?1 AND retail_price > 0"),
      month(shop.db(), "UPDATE store_info SET current_month = ?2 WHERE line = ?1"),
      forget(
          shop.db(),
          "DELETE FROM store_movement WHERE store = (SELECT abbreviation FROM store_info WHERE line = ?1)");
  Sides sides;
  // A zero-out clears the counts it starts from, so without this the second iteration would have
  // different work to do. SELECT * relies on the saved tables having the same column order as the
  // ones they were copied from.
  sides.putBack = [&] {
    saved.PutBack();
    shop.Exec(
        "BEGIN; DELETE FROM store_stock; INSERT INTO store_stock SELECT * FROM saved_stock; DELETE FROM "
        "store_info; INSERT INTO store_info SELECT * FROM saved_info; DELETE FROM store_movement; INSERT "
        "INTO "
        "store_movement SELECT * FROM saved_movement; COMMIT;");
    shop.Settle();
  };
  sides.program = [&] {
    for (int line = 1; line <= 15; ++line) StoreZeroOut(p, line).Complete("APRIL");
  };
  sides.sqlite = [&] {
    const std::string april = FieldText("APRIL", 10);
    // Each store has a transaction of its own, so this side makes fifteen commits, not one.
    for (int line = 1; line <= 15; ++line) {
      begin.Run();
      zero.Int(1, line).Run();
      month.Int(1, line).Text(2, april).Run();
      forget.Int(1, line).Run();
      commit.Run();
    }
  };
  Beside(state, sides);
  // The last iteration leaves the stores zeroed; this returns the program's files to their saved
  // state for whatever runs next.
  saved.PutBack();
}

// The array exists for its initialisers, which call AddBeside in this order during static
// initialisation. Only the functions are passed here, so the shop is not built until a benchmark
// runs.
const int registered[] = {
    AddBeside("posting (F9), sqlite", Posting),
    AddBeside("one-row commit, sqlite", OneRow),
    AddBeside("item save (F9), sqlite", ItemSave),
    AddBeside("close-out, 30,000 movements, sqlite", CloseOut),
    AddBeside("zero-out, 15 stores, sqlite", ZeroOut),
};

}  // namespace
