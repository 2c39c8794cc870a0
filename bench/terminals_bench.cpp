// Several copies on one data folder: a counter's lookup while the office posts, and a
// posting while other terminals read for their reports. Each row runs beside the same work
// with the other copies joined, their files open, and idle; the row's time is the one
// with them busy, its limit the one without, and its counter vs_alone their ratio.
//
// The copies live in a folder of their own (a copy of the largest data set), so that the
// other rows' data is not disturbed; each joins the folder's locks as a run does, as
// threads of this process (the locks keep two copies in one process apart as well).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench.h"
#include "model/data_files.h"
#include "model/file_names.h"
#include "model/movement_posting.h"
#include "model/report_data.h"
#include "model/stock_index.h"
#include "model/write_turn.h"
#include "tools/sample_data.h"

namespace {

// One copy of the program on the shared folder: its locks outlive it.
struct Copy {
  Copy(const std::string& dir, bool readOnly) {
    bool alone = false;
    std::string refusal;
    if (!locks.Join(PosixStorage(), dir, "12-25-2026 09:00", alone, refusal))
      throw std::runtime_error(refusal);
    h = std::make_unique<HeadlessProgram>(dir);
    Program& p = h->p;
    p.journal.JoinCopies(locks, alone);
    locks.BeginRead();
    OpenDataFiles(p);
    LoadTables(p);
    locks.EndRead();
    if (readOnly) {
      p.ReadOnlyTerminal = true;
      p.journal.NeverWrites();
    }
  }
  FolderLocks locks;
  std::unique_ptr<HeadlessProgram> h;
  Program& p() { return h->p; }
};

// The office's writer and two counters that only read, on one folder.
struct Terminals {
  explicit Terminals(const std::string& folder)
      : dir(MakeFolder(folder)), writer(dir, false), reader(dir, true), second(dir, true) {
    posting = BenchPosting(writer.p());
    logged = writer.p().files.movementLog.Count();
    key = KeyAt(reader.p(), BenchPostingPosition);
  }
  static std::string MakeFolder(const std::string& dir) {
    std::filesystem::create_directories(dir);
    WriteSample(dir, LargestSample());
    return dir;
  }
  std::string dir;
  Copy writer, reader, second;
  MovementPosting posting;
  int16_t logged = 0;
  std::atomic<long> postings{0};
  std::string key;
};

Terminals& Shared() {
  static Terminals t(Largest().Scratch("terminals"));
  return t;
}

// A posting as the stock movement screen makes it after its key: under the copy's read,
// back and forth so that the figures stay where they were. The log is cut back now and
// then, and that cut is the caller's to leave out of the time.
bool PostOnce(Terminals& t) {
  Program& p = t.writer.p();
  t.posting.quantity = (++t.postings % 2) ? 1 : -1;
  t.writer.locks.BeginRead();
  PostingOutcome outcome = PostMovement(p, t.posting).outcome;
  t.writer.locks.EndRead();
  if (outcome != PostingOutcome::Posted) throw std::runtime_error("the posting was refused");
  return p.MovementCount >= t.logged + 10000;
}

void CutLogBack(Terminals& t) {
  Program& p = t.writer.p();
  t.writer.locks.BeginRead();
  p.files.movementLog.Truncate(t.logged);
  p.MovementCount = t.logged;
  t.writer.locks.EndRead();
}

// The counter's lookup as the stock screen makes it: the read taken after the key, the
// tables brought up to date, the number found, the item's master and its stores' records
// read.
void LookUp(Copy& c, const std::string& key) {
  Program& p = c.p();
  c.locks.BeginRead();
  CatchUp(p);
  std::optional<StockMatch> match = FindStockNumber(p, key);
  if (!match) throw std::runtime_error("the lookup found nothing");
  StockMasterRecord master = p.files.stockMaster.Read<StockMasterRecord>(match->masterRecord);
  uint8_t lines[ItemStoreLineCount * StoreStockRecord::Length];
  p.files.storeStock.ReadBytes(StoreRecordNumber(match->masterRecord, 1), ItemStoreLineCount, lines);
  benchmark::DoNotOptimize(master);
  benchmark::DoNotOptimize(lines);
  c.locks.EndRead();
}

// A report's reads: the stock master and the store file whole, one committed state.
void ReadForReport(Copy& c) {
  Program& p = c.p();
  c.locks.BeginRead();
  CatchUp(p);
  ItemFiles files(p);
  benchmark::DoNotOptimize(files);
  c.locks.EndRead();
}

// Other copies busy on their own threads until it goes; the first failure of one is kept.
class Busy {
 public:
  template <class Work>
  void Start(Work work) {
    threads_.emplace_back([this, work] {
      try {
        while (!stop_.load(std::memory_order_relaxed)) work();
      } catch (const std::exception& e) {
        failed_.store(true);
        stop_.store(true);
        std::fprintf(stderr, "inventory-bench: another copy failed: %s\n", e.what());
      }
    });
  }
  bool Stop() {
    stop_.store(true);
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    stop_.store(false);
    return !failed_.exchange(false);
  }

 private:
  std::vector<std::thread> threads_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
};

// The two sides' times per operation in this run, for the counter and the note.
struct Beside {
  double busy = 0, alone = 0;
  char note[96] = "";
  void Record(benchmark::State& state, double seconds, bool withOthers) {
    if (state.iterations() == 0) return;
    (withOthers ? busy : alone) = seconds / static_cast<double>(state.iterations());
    if (busy <= 0 || alone <= 0) return;
    state.counters["vs_alone"] = busy / alone;
    std::snprintf(note, sizeof note, "vs_alone %.2fx; the target is at most 2x", busy / alone);
  }
};

Beside& LookupBeside() {
  static Beside b;
  return b;
}
Beside& PostingBeside() {
  static Beside b;
  return b;
}

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Lookups(benchmark::State& state, bool withWriter) {
  Terminals& t = Shared();
  Busy others;
  if (withWriter)
    others.Start([&t] {
      if (PostOnce(t)) CutLogBack(t);
    });
  LookUp(t.reader, t.key);
  long postedBefore = t.postings;
  Clock::time_point start = Clock::now();
  for (auto _ : state) LookUp(t.reader, t.key);
  double seconds = Since(start);
  long posted = t.postings - postedBefore;
  if (!others.Stop()) return state.SkipWithError("the writer failed");
  // Each commit seen makes the next lookup read the tables again.
  if (withWriter && state.iterations() > 0)
    state.counters["commits_per_lookup"] =
        static_cast<double>(posted) / static_cast<double>(state.iterations());
  if (withWriter) CutLogBack(t);
  LookupBeside().Record(state, seconds, withWriter);
}

void LookupWithWriter(benchmark::State& state) { Lookups(state, true); }
void LookupAlone(benchmark::State& state) { Lookups(state, false); }

void Postings(benchmark::State& state, bool withReaders) {
  Terminals& t = Shared();
  Busy others;
  if (withReaders)
    for (Copy* c : {&t.reader, &t.second}) others.Start([c] { ReadForReport(*c); });
  double seconds = 0;
  Clock::time_point start = Clock::now();
  for (auto _ : state) {
    if (PostOnce(t)) {
      seconds += Since(start);
      state.PauseTiming();
      CutLogBack(t);
      state.ResumeTiming();
      start = Clock::now();
    }
  }
  seconds += Since(start);
  if (!others.Stop()) return state.SkipWithError("a reader failed");
  CutLogBack(t);
  PostingBeside().Record(state, seconds, withReaders);
}

void PostingWithReaders(benchmark::State& state) { Postings(state, true); }
void PostingAlone(benchmark::State& state) { Postings(state, false); }

[[maybe_unused]] const int registered[] = {
    AddOperation("lookup on a reader while a writer posts", LookupWithWriter, LookupAlone,
                 {.note = LookupBeside().note}),
    AddOperation("posting while readers run reports", PostingWithReaders, PostingAlone,
                 {.note = PostingBeside().note}),
};

}  // namespace
