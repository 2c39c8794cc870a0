// End-of-month procedures that write: the count merge of one store and the zero-out.
// Each run puts the data set back as it was (outside the timing).
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "bench/bench.h"
#include "core/transaction.h"
#include "model/category_order.h"
#include "model/count_merge.h"
#include "model/data_files.h"
#include "model/file_names.h"
#include "model/report_data.h"
#include "model/stock_index.h"
#include "model/zero_out.h"

namespace {

// The data files and the stores' movement invoice files as they are now, put back
// byte for byte with the program's files closed and loaded again.
class SavedFiles {
 public:
  explicit SavedFiles(BenchData& d) : d_(d) {
    for (const auto& e : std::filesystem::directory_iterator(d.dir))
      if (e.is_regular_file()) bytes_[e.path().filename().string()] = Slurp(e.path().string());
  }
  void PutBack() {
    CloseDataFiles(d_.p);
    for (const auto& e : std::filesystem::directory_iterator(d_.dir)) {
      std::string name = e.path().filename().string();
      if (name == "backup") std::filesystem::remove_all(e.path());
      if (e.is_regular_file() && !bytes_.count(name)) std::filesystem::remove(e.path());
    }
    for (const auto& [name, bytes] : bytes_) {
      RawFile f(d_.Path(name), O_RDWR | O_CREAT | O_TRUNC);
      f.Write(0, bytes.data(), bytes.size());
    }
    OpenDataFiles(d_.p);
    LoadTables(d_.p);
  }
  const std::map<std::string, std::vector<uint8_t>>& bytes() const { return bytes_; }

 private:
  BenchData& d_;
  std::map<std::string, std::vector<uint8_t>> bytes_;
};

// ---- the count merge of store 1: a count typed for every carried item

constexpr int MergedLine = 1;

// The carried items of the store in category order, as the merge meets them.
std::vector<int16_t> MergedItems(Program& p) {
  EnsureCategoryOrder(p);
  const ItemFiles files(p);
  std::vector<int16_t> items;
  for (int i = 1; i <= p.StockIndexCount; ++i) {
    int16_t m = p.StockIndex[i].masterRecord;
    if (m != 0 && Carried(files.StoreLine(m, MergedLine))) items.push_back(m);
  }
  return items;
}

void CountMerge(benchmark::State& state) {
  BenchData& d = Largest();
  SavedFiles saved(d);
  const std::vector<int16_t> items = MergedItems(d.p);
  for (auto _ : state) {
    state.PauseTiming();
    saved.PutBack();
    EnsureCategoryOrder(d.p);
    state.ResumeTiming();
    const ItemFiles files(d.p);
    benchmark::DoNotOptimize(MergedThisMonth(d.p, MergedLine));
    int16_t count = 0;
    for (int16_t m : items) {
      benchmark::DoNotOptimize(&files.Master(m));
      if (MergeCount(d.p, MergedLine, m, count).outcome != CountMergeOutcome::Merged)
        state.SkipWithError("a count was not merged");
      count = static_cast<int16_t>((count + 1) % 10);
    }
  }
  saved.PutBack();
}

// Both files read in one call each; each typed count is stored when it is typed (an
// interruption loses nothing entered): per item one write and one commit's syncs.
void CountMergeLimit(benchmark::State& state) {
  BenchData& d = Largest();
  const std::vector<int16_t> items = MergedItems(d.p);
  RestoreIndexOrder(d.p);
  RawFile out(d.Scratch("STORE-3.DT1"), O_RDWR | O_CREAT);
  uint8_t record[StoreStockRecord::Length] = {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(Slurp(d.Path("ST-2.DT1")).data());
    benchmark::DoNotOptimize(Slurp(d.Path("STORE-3.DT1")).data());
    for (int16_t m : items) {
      out.Write((StoreRecordNumber(m, MergedLine) - 1) * StoreStockRecord::Length, record, sizeof record);
      CommitSyncs(d, {&out});
    }
  }
}

// ---- the zero-out of stores 1 to 15, with the backup it takes first

void ZeroOut(benchmark::State& state) {
  BenchData& d = Largest();
  RestoreIndexOrder(d.p);
  SavedFiles saved(d);
  for (auto _ : state) {
    state.PauseTiming();
    saved.PutBack();
    state.ResumeTiming();
    if (!BackUpBeforeZeroOut(d.p, d.p.platform).error.empty()) state.SkipWithError("no backup");
    for (int line = 1; line <= 15; ++line) StoreZeroOut(d.p, line).Complete("APRIL");
  }
  saved.PutBack();
}

// The backup: each file read and written in one call and synced, the folder's names
// synced. Then per store: the store file read in one call, the span of its records
// written in one call, its store record written, its movement invoice file removed,
// one commit's syncs.
void ZeroOutLimit(benchmark::State& state) {
  BenchData& d = Largest();
  SavedFiles saved(d);
  const off_t length = StoreStockRecord::Length;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(d.Scratch("backup"));
    for (int k = 1; k <= 15; ++k)
      RawFile(d.Scratch(StoreMovementFileName(d.p.StoreTable[k].abbreviation)), O_RDWR | O_CREAT);
    state.ResumeTiming();
    std::filesystem::create_directories(d.Scratch("backup/copy"));
    for (const auto& [name, bytes] : saved.bytes()) {
      if (name == "PRINTER.TXT") continue;
      std::vector<uint8_t> in = Slurp(d.Path(name));
      RawFile copy(d.Scratch("backup/copy/" + name), O_RDWR | O_CREAT | O_EXCL);
      copy.Write(0, in.data(), in.size());
      copy.Sync();
    }
    SyncDirectory(d.Scratch("backup/copy"));
    SyncDirectory(d.Scratch("backup"));
    SyncDirectory(d.Scratch(""));
    RawFile stores(d.Scratch("STORE-3.DT1"), O_RDWR | O_CREAT),
        info(d.Scratch("STRINF.DT2"), O_RDWR | O_CREAT);
    for (int line = 1; line <= 15; ++line) {
      std::vector<uint8_t> bytes = Slurp(d.Path("STORE-3.DT1"));
      off_t first = (StoreRecordNumber(1, line) - 1) * length;
      off_t end = StoreRecordNumber(MaxMasterRecord, line) * length;
      stores.Write(first, bytes.data() + first,
                   static_cast<size_t>(std::min<off_t>(end, bytes.size()) - first));
      info.Write((line - 1) * StoreInfoRecord::Length, bytes.data(), StoreInfoRecord::Length);
      ::unlink(d.Scratch(StoreMovementFileName(d.p.StoreTable[line].abbreviation)).c_str());
      CommitSyncs(d, {&stores, &info});
    }
  }
}

const int registered[] = {
    AddOperation("count merge, store 1, every item counted", CountMerge, CountMergeLimit),
    AddOperation("zero-out, 15 stores, with its backup", ZeroOut, ZeroOutLimit),
};

}  // namespace
