// Several copies on one data folder: a counter's lookup while the office posts, and a
// posting while other terminals read for their reports. Each row runs beside the same work
// with the other copies joined, their files open, and idle; the row's time is the one
// with them busy, its limit the one without, and its counter vs_alone their ratio.
//
// The copies live in a folder of their own (a copy of the largest data set), so that the
// other rows' data is not disturbed. The timed copy runs here; each other copy is a
// process of its own, started alike for both sides, as each terminal is one (a session of
// its own): nothing is shared with it but the files and their locks, not this process's
// memory, allocator or table of descriptors.
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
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

const std::string& Folder() {
  static const std::string dir = [] {
    std::string d = Largest().Scratch("terminals");
    std::filesystem::create_directories(d);
    WriteSample(d, LargestSample());
    return d;
  }();
  return dir;
}

// The office's postings on one copy: back and forth, so that the figures stay where they
// were.
struct Poster {
  explicit Poster(Copy& c) : copy(c), posting(BenchPosting(c.p())), logged(c.p().files.movementLog.Count()) {}
  // A posting as the stock movement screen makes it after its key: under the copy's
  // read. True when the log is to be cut back, which the caller leaves out of the time.
  bool PostOnce() {
    Program& p = copy.p();
    posting.quantity = (++postings % 2) ? 1 : -1;
    copy.locks.BeginRead();
    PostingOutcome outcome = PostMovement(p, posting).outcome;
    copy.locks.EndRead();
    if (outcome != PostingOutcome::Posted) throw std::runtime_error("the posting was refused");
    return p.MovementCount >= logged + 10000;
  }
  void CutLogBack() {
    Program& p = copy.p();
    copy.locks.BeginRead();
    p.files.movementLog.Truncate(logged);
    p.MovementCount = logged;
    copy.locks.EndRead();
  }
  Copy& copy;
  MovementPosting posting;
  int16_t logged = 0;
  long postings = 0;
};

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

// Other copies, each in a process of its own: joined and with their files open before the
// time starts, then busy with their work over and over, or idle, until they are stopped.
class Others {
 public:
  // What a busy copy does, once; and what it puts back before it ends.
  struct Work {
    std::function<void()> once;
    std::function<void()> end = [] {};
  };
  Others() {
    void* m = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::runtime_error("mmap failed");
    shared_ = new (m) Shared;
  }
  ~Others() {
    Stop();
    ::munmap(shared_, sizeof(Shared));
  }
  Others(const Others&) = delete;
  Others& operator=(const Others&) = delete;

  // `setUp` makes the process's copy its work needs; `work` runs when busy.
  void Start(bool readOnly, bool busy, std::function<Work(Copy&)> setUp) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      ::close(ready[0]);
      Run(readOnly, busy, setUp, ready[1]);
    }
    ::close(ready[1]);
    children_.push_back(pid);
    char c = 0;
    // One byte once the copy is joined and loaded; none when it failed.
    if (::read(ready[0], &c, 1) != 1) shared_->failed.store(true);
    ::close(ready[0]);
  }
  long Done() const { return shared_->done.load(); }
  // False with the first failure of one written out.
  bool Stop() {
    shared_->stop.store(true);
    for (pid_t pid : children_) {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) shared_->failed.store(true);
    }
    children_.clear();
    shared_->stop.store(false);
    if (!shared_->failed.exchange(false)) return true;
    std::fprintf(stderr, "inventory-bench: another copy failed: %s\n", shared_->failure);
    return false;
  }

 private:
  struct Shared {
    std::atomic<bool> stop{false};
    std::atomic<bool> failed{false};
    std::atomic<long> done{0};
    char failure[200] = "";
  };
  [[noreturn]] void Run(bool readOnly, bool busy, const std::function<Work(Copy&)>& setUp, int ready) {
    int status = 0;
    try {
      // Destroyed before the process ends, as a copy that is closed lets go of the folder.
      auto copy = std::make_unique<Copy>(Folder(), readOnly);
      Work work = setUp(*copy);
      char c = 1;
      if (::write(ready, &c, 1) != 1) throw std::runtime_error("the bench went away");
      ::close(ready);
      while (!shared_->stop.load(std::memory_order_relaxed)) {
        if (busy) {
          work.once();
          shared_->done.fetch_add(1, std::memory_order_relaxed);
        } else {
          struct timespec pause {
            0, 1000 * 1000
          };
          ::nanosleep(&pause, nullptr);
        }
      }
      work.end();
    } catch (const std::exception& e) {
      std::snprintf(shared_->failure, sizeof shared_->failure, "%s", e.what());
      status = 1;
    }
    // Not the bench's own exit: its objects belong to the process that made them.
    ::_exit(status);
  }
  Shared* shared_ = nullptr;
  std::vector<pid_t> children_;
};

// The two sides' times per operation in this run, for the counter. The summary's ratio
// is the same over the repetitions' means.
struct Beside {
  double busy = 0, alone = 0;
  void Record(benchmark::State& state, double seconds, bool withOthers) {
    if (state.iterations() == 0) return;
    (withOthers ? busy : alone) = seconds / static_cast<double>(state.iterations());
    if (busy <= 0 || alone <= 0) return;
    state.counters["vs_alone"] = busy / alone;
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
  static Copy reader(Folder(), true);
  static const std::string key = KeyAt(reader.p(), BenchPostingPosition);
  Others others;
  others.Start(false, withWriter, [](Copy& writer) {
    auto poster = std::make_shared<Poster>(writer);
    return Others::Work{[poster] {
                          if (poster->PostOnce()) poster->CutLogBack();
                        },
                        [poster] { poster->CutLogBack(); }};
  });
  LookUp(reader, key);
  long postedBefore = others.Done();
  Clock::time_point start = Clock::now();
  for (auto _ : state) LookUp(reader, key);
  double seconds = Since(start);
  long posted = others.Done() - postedBefore;
  if (!others.Stop()) return state.SkipWithError("the writer failed");
  // Each commit seen makes the next lookup catch up.
  if (withWriter && state.iterations() > 0)
    state.counters["commits_per_lookup"] =
        static_cast<double>(posted) / static_cast<double>(state.iterations());
  LookupBeside().Record(state, seconds, withWriter);
}

void LookupWithWriter(benchmark::State& state) { Lookups(state, true); }
void LookupAlone(benchmark::State& state) { Lookups(state, false); }

void Postings(benchmark::State& state, bool withReaders) {
  static Copy writer(Folder(), false);
  static Poster poster(writer);
  Others others;
  for (int k = 0; k < 2; ++k)
    others.Start(true, withReaders,
                 [](Copy& reader) { return Others::Work{[&reader] { ReadForReport(reader); }}; });
  double seconds = 0;
  Clock::time_point start = Clock::now();
  for (auto _ : state) {
    if (poster.PostOnce()) {
      seconds += Since(start);
      state.PauseTiming();
      poster.CutLogBack();
      state.ResumeTiming();
      start = Clock::now();
    }
  }
  seconds += Since(start);
  if (!others.Stop()) return state.SkipWithError("a reader failed");
  poster.CutLogBack();
  PostingBeside().Record(state, seconds, withReaders);
}

void PostingWithReaders(benchmark::State& state) { Postings(state, true); }
void PostingAlone(benchmark::State& state) { Postings(state, false); }

[[maybe_unused]] const int registered[] = {
    AddOperation("lookup on a reader while a writer posts", LookupWithWriter, LookupAlone,
                 {.note = "ratio = vs_alone; the target is at most 2x"}),
    AddOperation("posting while readers run reports", PostingWithReaders, PostingAlone,
                 {.note = "ratio = vs_alone; the target is at most 2x"}),
};

}  // namespace
