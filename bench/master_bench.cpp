// The stock master: start-up load, the re-sort, lookups, the search, saving, deleting.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string_view>

#include "bench/bench.h"
#include "core/transaction.h"
#include "model/data_files.h"
#include "model/delete_stock_number.h"
#include "model/file_names.h"
#include "model/save_stock_item.h"
#include "model/stock_index.h"
#include "st/screens.h"
#include "ui/damaged_files.h"
#include "ui/stock_index_screens.h"

namespace {

// ---- start-up: from the first open to the menu. The journal looked for (none is left
// by a clean end), the seven files opened and counted, the index and the stores read,
// the data-file check.

void Load(benchmark::State& state) {
  Program& p = Largest().p;
  for (auto _ : state) {
    state.PauseTiming();
    CloseDataFiles(p);
    state.ResumeTiming();
    benchmark::DoNotOptimize(p.journal.Recover());
    OpenDataFiles(p, false);
    LoadTables(p);
    if (!CheckDataFiles(p)) state.SkipWithError("the data files are damaged");
  }
}

// The journal looked for, the files opened and their lengths taken, the index and the
// stores read in one call each, every entry's item checked once, and the stores'
// movement files found in one listing and their lengths taken.
void LoadLimit(benchmark::State& state) {
  BenchData& d = Largest();
  std::vector<uint8_t> index(static_cast<size_t>(MaxMasterRecord) * StockIndexEntry::Length);
  std::vector<uint8_t> stores(30 * StoreInfoRecord::Length);
  std::vector<bool> named(static_cast<size_t>(MaxMasterRecord) + 1);
  for (auto _ : state) {
    if (int journal = ::open(d.Path("INVENTRY.JNL").c_str(), O_RDONLY | O_CLOEXEC); journal >= 0)
      ::close(journal);
    std::vector<std::unique_ptr<RawFile>> files;
    std::vector<off_t> sizes;
    for (std::string_view name : DataFileName::All) {
      files.push_back(std::make_unique<RawFile>(d.Path(std::string(name)), O_RDWR | O_CREAT));
      sizes.push_back(files.back()->Size());
    }
    files[0]->Read(0, index.data(), std::min<size_t>(index.size(), static_cast<size_t>(sizes[0])));
    files[3]->Read(0, stores.data(), stores.size());
    const long masters = sizes[1] / static_cast<off_t>(StockMasterRecord::Length);
    std::fill(named.begin(), named.end(), false);
    bool whole = true;
    for (off_t at = 0; at < sizes[0]; at += static_cast<off_t>(StockIndexEntry::Length)) {
      int16_t m;
      std::memcpy(&m, &index[static_cast<size_t>(at) + 14], sizeof m);
      if (m == 0) continue;
      whole = whole && m > 0 && m <= masters && !named[static_cast<size_t>(m)];
      if (whole) named[static_cast<size_t>(m)] = true;
    }
    if (DIR* dir = ::opendir(d.dir.c_str())) {
      while (dirent* e = ::readdir(dir)) {
        struct stat st;
        if (IsStoreMovementFileName(e->d_name) &&
            ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
          whole = whole && st.st_size % static_cast<off_t>(MovementRecord::Length) == 0;
      }
      ::closedir(dir);
    }
    benchmark::DoNotOptimize(whole);
  }
}

// ---- F8 re-sort

void ResortSorted(benchmark::State& state) {
  Program& p = Largest().p;
  for (auto _ : state) ResortStockIndex(p);
}

void ResortShuffled(benchmark::State& state) {
  Program& p = Largest().p;
  ResortStockIndex(p);
  std::vector<StockIndexEntry> shuffled(p.StockIndex.begin() + 1,
                                        p.StockIndex.begin() + p.StockIndexCount + 1);
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  for (auto _ : state) {
    state.PauseTiming();
    Transaction setup(p.journal, "bench setup");
    for (size_t i = 0; i < shuffled.size(); ++i)
      p.files.stockIndex.Write(static_cast<long>(i + 1), shuffled[i]);
    setup.Commit();
    state.ResumeTiming();
    ResortStockIndex(p);
  }
}

// One read of the index from the open file, one commit of it, one write of it.
void ResortLimit(benchmark::State& state) {
  BenchData& d = Largest();
  RawFile in(d.Path("st-1.DT1"), O_RDONLY), out(d.Scratch("st-1.DT1"), O_RDWR | O_CREAT);
  LimitJournal& journal = LimitCommit();
  for (auto _ : state) {
    const FileBytes bytes = ReadWhole(in);
    journal.Add(bytes.data(), bytes.size());
    journal.Commit({&out});
    out.Write(0, bytes.data(), bytes.size());
  }
  journal.Checkpoint();
}

// ---- lookups

// The halving over the same numbers as plain 14-byte fields.
int PlainSearch(const std::vector<std::array<char, 14>>& numbers, const std::string& key) {
  std::array<char, 14> k;
  k.fill(' ');
  std::memcpy(k.data(), key.data(), std::min<size_t>(key.size(), 14));
  auto at = std::lower_bound(numbers.begin(), numbers.end(), k, [](const auto& a, const auto& b) {
    return std::memcmp(a.data(), b.data(), 14) < 0;
  });
  return at != numbers.end() && *at == k ? static_cast<int>(at - numbers.begin()) + 1 : 0;
}

std::vector<std::array<char, 14>> PlainNumbers(const Program& p) {
  std::vector<std::array<char, 14>> numbers(static_cast<size_t>(p.StockIndexCount));
  for (int i = 1; i <= p.StockIndexCount; ++i)
    std::memcpy(numbers[i - 1].data(), p.StockIndex[i].stockNumber.data(), 14);
  return numbers;
}

// Between stock numbers of the set, on file nowhere.
const char* const Missing = "M-0000Q";

void Lookup(benchmark::State& state, const std::string& key) {
  Program& p = Largest().p;
  for (auto _ : state) {
    p.StockKey = key;
    LookUpStockKey(p);
    benchmark::DoNotOptimize(p.IndexPosition);
  }
}

void LookupLimit(benchmark::State& state, const std::string& key) {
  std::vector<std::array<char, 14>> numbers = PlainNumbers(Largest().p);
  for (auto _ : state) benchmark::DoNotOptimize(PlainSearch(numbers, key));
}

void LookupFound(benchmark::State& state) { Lookup(state, KeyAt(Largest().p, 1000)); }
void LookupFoundLimit(benchmark::State& state) { LookupLimit(state, KeyAt(Largest().p, 1000)); }
void LookupMissing(benchmark::State& state) { Lookup(state, Missing); }
void LookupMissingLimit(benchmark::State& state) { LookupLimit(state, Missing); }

// The same after an entry was written in place: the halving alone could now miss.
void LookupMissingAfterChange(benchmark::State& state) {
  Program& p = Largest().p;
  WriteIndexEntry(p, 700);
  Lookup(state, Missing);
  IndexReplaced(p);
}

// ---- segment search: "12", then F

void Search(benchmark::State& state) {
  BenchData& d = Largest();
  for (auto _ : state) {
    d.h.quiet.keys = {"1", "2", "\r", "F"};
    benchmark::DoNotOptimize(StockSearch(d.p));
  }
}

// What a key wait of a copy joined to its folder cannot leave out: the read it holds let
// go while the user thinks and taken again when the key comes, and the lock file's header
// (33 bytes at 128) read to see whether another copy committed meanwhile. Plain calls on
// a descriptor of the lock file of its own, holding a read as the copy does between keys.
class KeyWaits {
 public:
  explicit KeyWaits(const std::string& lockFile) : fd_(::open(lockFile.c_str(), O_RDWR | O_CLOEXEC)) {
    Lock(F_RDLCK);
  }
  ~KeyWaits() { ::close(fd_); }
  KeyWaits(const KeyWaits&) = delete;
  KeyWaits& operator=(const KeyWaits&) = delete;
  void Wait() {
    Lock(F_UNLCK);
    Lock(F_RDLCK);
    uint8_t header[33];
    benchmark::DoNotOptimize(::pread(fd_, header, sizeof header, 128));
    benchmark::DoNotOptimize(header);
  }

 private:
  void Lock(short type) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = FolderLocks::SharedByte;
    l.l_len = 1;
    benchmark::DoNotOptimize(::fcntl(fd_, F_OFD_SETLK, &l));
  }
  int fd_;
};

// The numbers scanned for the piece, the matches placed on a screen of cells, and the
// four key waits of "12", ENTER and F.
void SearchLimit(benchmark::State& state) {
  Program& p = Largest().p;
  std::vector<std::array<char, 14>> numbers = PlainNumbers(p);
  ScreenCells screen;
  KeyWaits keys(Largest().Path(FolderLocks::FileName));
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) keys.Wait();
    const SegmentMatch match("12");
    int n = 0;
    for (const auto& number : numbers) {
      if (!match.In(std::string_view(number.data(), 14))) continue;
      ++n;
      std::array<Cell, 80>& row = screen[static_cast<size_t>((n - 1) % 20)];
      for (int c = 0; c < 14; ++c)
        row[static_cast<size_t>(20 * ((n - 1) / 20) + c)].ch = static_cast<uint8_t>(number[c]);
      if (n == 80) break;
    }
    benchmark::DoNotOptimize(screen);
    keys.Wait();
  }
}

// ---- the item on the stock screen

// The item on the stock screen: its master record and fifteen lines as the inquiry reads
// them.
struct ShownItem {
  StockMasterRecord master;
  ItemStoreRecords lines{};
};

// Looks up the item at `position` as the inquiry does, and reads it.
ShownItem ShowItem(Program& p, int position) {
  p.StockKey = KeyAt(p, position);
  LookUpStockKey(p);
  p.IndexResortPending = false;
  ShownItem item;
  item.master = p.files.stockMaster.Read<StockMasterRecord>(p.CurrentMasterRecord);
  for (int k = 1; k <= ItemStoreLineCount; ++k)
    item.lines[k] = p.files.storeStock.Read<StoreStockRecord>(StoreRecordNumber(p.CurrentMasterRecord, k));
  return item;
}

void Save(benchmark::State& state) {
  Program& p = Largest().p;
  ShownItem item = ShowItem(p, 1200);
  for (auto _ : state) SaveStockItem(p, p.CurrentMasterRecord, p.IndexPosition, item.master, item.lines);
}

// One commit of the master record and the fifteen store lines, then one write each.
void SaveLimit(benchmark::State& state) {
  Program& p = Largest().p;
  BenchData& d = Largest();
  ShownItem item = ShowItem(p, 1200);
  uint8_t master[StockMasterRecord::Length], lines[ItemStoreLineCount * StoreStockRecord::Length];
  item.master.encode(master);
  for (int k = 1; k <= ItemStoreLineCount; ++k)
    item.lines[k].encode(lines + (k - 1) * StoreStockRecord::Length);
  off_t m = p.CurrentMasterRecord - 1;
  RawFile masters(d.Scratch("ST-2.DT1"), O_RDWR | O_CREAT),
      stores(d.Scratch("STORE-3.DT1"), O_RDWR | O_CREAT);
  LimitJournal& journal = LimitCommit();
  for (auto _ : state) {
    journal.Add(master, sizeof master);
    journal.Add(lines, sizeof lines);
    journal.Commit({&masters, &stores});
    masters.Write(m * StockMasterRecord::Length, master, sizeof master);
    stores.Write(m * 15 * StoreStockRecord::Length, lines, sizeof lines);
  }
  journal.Checkpoint();
}

// ---- F7 delete: an item no store carries

constexpr int DeletedPosition = 1500;

void Delete(benchmark::State& state) {
  Program& p = Largest().p;
  ShownItem item = ShowItem(p, DeletedPosition);
  int16_t m = p.CurrentMasterRecord;
  StockIndexEntry entry = p.StockIndex[DeletedPosition];
  StockMasterRecord master = item.master;
  auto carried = item.lines, uncarried = carried;
  for (auto& s : uncarried) s.retailPrice = 0;
  auto put = [&](const decltype(carried)& lines) {
    Transaction setup(p.journal, "bench setup");
    p.files.stockMaster.Write(m, master);
    for (int k = 1; k <= ItemStoreLineCount; ++k) p.files.storeStock.Write(StoreRecordNumber(m, k), lines[k]);
    p.StockIndex[DeletedPosition] = entry;
    WriteIndexEntry(p, DeletedPosition);
    setup.Commit();
  };
  for (auto _ : state) {
    state.PauseTiming();
    put(uncarried);
    state.ResumeTiming();
    DeleteStockItem(p, {DeletedPosition, m});
  }
  put(carried);
  IndexReplaced(p);
}

// The fifteen lines and the master read, one commit of master, entry and lines, then
// one write each.
void DeleteLimit(benchmark::State& state) {
  BenchData& d = Largest();
  Program& p = d.p;
  ShowItem(p, DeletedPosition);
  off_t m = p.CurrentMasterRecord - 1;
  RawFile masters(d.Path("ST-2.DT1"), O_RDONLY), stores(d.Path("STORE-3.DT1"), O_RDONLY);
  RawFile masterOut(d.Scratch("ST-2.DT1"), O_RDWR | O_CREAT),
      indexOut(d.Scratch("st-1.DT1"), O_RDWR | O_CREAT),
      storesOut(d.Scratch("STORE-3.DT1"), O_RDWR | O_CREAT);
  uint8_t master[StockMasterRecord::Length], entry[StockIndexEntry::Length] = {},
                                             lines[ItemStoreLineCount * StoreStockRecord::Length];
  LimitJournal& journal = LimitCommit();
  for (auto _ : state) {
    stores.Read(m * 15 * StoreStockRecord::Length, lines, sizeof lines);
    masters.Read(m * StockMasterRecord::Length, master, sizeof master);
    journal.Add(master, sizeof master);
    journal.Add(entry, sizeof entry);
    journal.Add(lines, sizeof lines);
    journal.Commit({&masterOut, &indexOut, &storesOut});
    masterOut.Write(m * StockMasterRecord::Length, master, sizeof master);
    indexOut.Write((DeletedPosition - 1) * StockIndexEntry::Length, entry, sizeof entry);
    storesOut.Write(m * 15 * StoreStockRecord::Length, lines, sizeof lines);
  }
  journal.Checkpoint();
}

const int registered[] = {
    AddOperation("start-up, first open to the menu", Load, LoadLimit),
    AddOperation("F8 re-sort, index in order", ResortSorted, ResortLimit),
    AddOperation("F8 re-sort, index shuffled", ResortShuffled, ResortLimit),
    AddOperation("lookup, found", LookupFound, LookupFoundLimit),
    AddOperation("lookup, not found", LookupMissing, LookupMissingLimit),
    AddOperation("lookup, not found, entry changed", LookupMissingAfterChange, LookupMissingLimit),
    AddOperation("segment search (12)", Search, SearchLimit),
    AddOperation("item save (F9)", Save, SaveLimit),
    AddOperation("delete (F7)", Delete, DeleteLimit),
};

}  // namespace
