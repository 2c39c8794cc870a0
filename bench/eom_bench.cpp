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

// Both files read in one call each from the open files; each typed count is stored when
// it is typed (an interruption loses nothing entered): per item one commit and one write.
void CountMergeLimit(benchmark::State& state) {
  BenchData& d = Largest();
  const std::vector<int16_t> items = MergedItems(d.p);
  RestoreIndexOrder(d.p);
  RawFile masters(d.Path("ST-2.DT1"), O_RDONLY), stores(d.Path("STORE-3.DT1"), O_RDONLY);
  RawFile out(d.Scratch("STORE-3.DT1"), O_RDWR | O_CREAT);
  LimitJournal& journal = LimitCommit();
  uint8_t record[StoreStockRecord::Length] = {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadWhole(masters).data());
    benchmark::DoNotOptimize(ReadWhole(stores).data());
    for (int16_t m : items) {
      journal.Add(record, sizeof record);
      journal.Commit({&out});
      out.Write((StoreRecordNumber(m, MergedLine) - 1) * StoreStockRecord::Length, record, sizeof record);
    }
  }
  journal.Checkpoint();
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
// synced. The store file read in one call from the open file. Then per store: one commit of the store's
// changed records and its store record, the span of its records written in one call, its store record
// written, its movement invoice file removed.
void ZeroOutLimit(benchmark::State& state) {
  BenchData& d = Largest();
  SavedFiles saved(d);
  const off_t length = StoreStockRecord::Length;
  LimitJournal& journal = LimitCommit();
  RawFile in(d.Path("STORE-3.DT1"), O_RDONLY);
  RawFile stores(d.Scratch("STORE-3.DT1"), O_RDWR | O_CREAT), info(d.Scratch("STRINF.DT2"), O_RDWR | O_CREAT);
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(d.Scratch("backup"));
    for (int k = 1; k <= 15; ++k)
      RawFile(d.Scratch(StoreMovementFileName(d.p.StoreTable[k].abbreviation)), O_RDWR | O_CREAT);
    state.ResumeTiming();
    std::filesystem::create_directories(d.Scratch("backup/copy"));
    for (const auto& [name, bytes] : saved.bytes()) {
      if (name == "PRINTER.TXT" || name == Journal::FileName) continue;
      const FileBytes copied = Slurp(d.Path(name));
      RawFile copy(d.Scratch("backup/copy/" + name), O_RDWR | O_CREAT | O_EXCL);
      copy.Write(0, copied.data(), copied.size());
      copy.DataSync();
    }
    SyncDirectory(d.Scratch("backup/copy"));
    SyncDirectory(d.Scratch("backup"));
    SyncDirectory(d.Scratch(""));
    const FileBytes bytes = ReadWhole(in);
    for (int line = 1; line <= 15; ++line) {
      off_t first = (StoreRecordNumber(1, line) - 1) * length;
      off_t end = std::min<off_t>(StoreRecordNumber(MaxMasterRecord, line) * length,
                                  static_cast<off_t>(bytes.size()));
      for (off_t at = first; at < end; at += 15 * length)
        journal.Add(bytes.data() + at, StoreStockRecord::Length);
      journal.Add(bytes.data(), StoreInfoRecord::Length);
      journal.Commit({&stores, &info});
      stores.Write(first, bytes.data() + first, static_cast<size_t>(end - first));
      info.Write((line - 1) * StoreInfoRecord::Length, bytes.data(), StoreInfoRecord::Length);
      ::unlink(d.Scratch(StoreMovementFileName(d.p.StoreTable[line].abbreviation)).c_str());
    }
  }
  journal.Checkpoint();
}

const int registered[] = {
    AddOperation("count merge, store 1, every item counted", CountMerge, CountMergeLimit),
    AddOperation("zero-out, 15 stores, with its backup", ZeroOut, ZeroOutLimit),
};

}  // namespace
