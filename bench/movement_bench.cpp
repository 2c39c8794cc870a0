// Stock movement: posting, and the close-out of the log into the stores' files.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "bench/bench.h"
#include "core/transaction.h"
#include "model/data_files.h"
#include "model/file_names.h"
#include "model/movement_close_out.h"
#include "model/movement_posting.h"
#include "model/stock_index.h"
#include "tools/sample_data.h"
#include "ui/stock_index_screens.h"

namespace {

void Post(benchmark::State& state) {
  Program& p = Largest().p;
  MovementPosting m = BenchPosting(p);
  int16_t logged = p.files.movementLog.Count();
  long n = 0;
  for (auto _ : state) {
    // Back and forth, so the figures stay where they were.
    m.quantity = (++n % 2) ? 1 : -1;
    PostMovement(p, m);
    if (p.MovementCount >= logged + 10000) {
      state.PauseTiming();
      p.files.movementLog.Truncate(logged);
      p.MovementCount = logged;
      state.ResumeTiming();
    }
  }
  p.files.movementLog.Truncate(logged);
  p.MovementCount = logged;
}

// The item's two store records read in one call, the commit (the two records and the
// log record), then the records written and the log record appended.
void PostLimit(benchmark::State& state) {
  BenchData& d = Largest();
  Program& p = d.p;
  p.StockKey = KeyAt(p, BenchPostingPosition);
  LookUpStockKey(p);
  off_t first = (StoreRecordNumber(p.CurrentMasterRecord, BenchPostingFrom) - 1) * StoreStockRecord::Length;
  off_t second = (StoreRecordNumber(p.CurrentMasterRecord, BenchPostingTo) - 1) * StoreStockRecord::Length;
  std::vector<uint8_t> span(static_cast<size_t>(second - first + StoreStockRecord::Length));
  uint8_t log[MovementRecord::Length] = {};
  RawFile stores(d.Path("STORE-3.DT1"), O_RDONLY), storesOut(d.Scratch("STORE-3.DT1"), O_RDWR | O_CREAT),
      logOut(d.Scratch("MOVEMENT.DT2"), O_RDWR | O_CREAT | O_TRUNC);
  LimitJournal& journal = LimitCommit();
  off_t end = 0;
  for (auto _ : state) {
    stores.Read(first, span.data(), span.size());
    journal.Add(span.data(), StoreStockRecord::Length);
    journal.Add(span.data() + (second - first), StoreStockRecord::Length);
    journal.Add(log, sizeof log);
    journal.Commit({&storesOut, &logOut});
    storesOut.Write(first, span.data(), StoreStockRecord::Length);
    storesOut.Write(second, span.data() + (second - first), StoreStockRecord::Length);
    logOut.Write(end, log, sizeof log);
    end += sizeof log;
    if (end >= 10000 * static_cast<off_t>(sizeof log)) end = 0;
  }
  journal.Checkpoint();
}

// ---- close-out: the log of N movements into the thirty stores' files

std::vector<MovementRecord> Movements(int n) { return SampleMovements(LargestSample(), n, 77); }

void CloseOut(benchmark::State& state, int n) {
  BenchData& d = Largest();
  Program& p = d.p;
  std::vector<MovementRecord> moves = Movements(n);
  for (auto _ : state) {
    state.PauseTiming();
    PutLogBack(d, moves);
    ::sync();
    state.ResumeTiming();
    CloseOutMovements(p);
  }
}

// As the close-out: the log read in one call; one commit whose journal names the copies
// by their record numbers in the log (4 bytes each), synced once; each store's records
// written in one call and synced, for the copies need the log until they are durable;
// the log removed and the names (the created store files, the log gone) synced once.
void CloseOutLimit(benchmark::State& state, int n) {
  BenchData& d = Largest();
  Program& p = d.p;
  std::vector<MovementRecord> moves = Movements(n);
  std::vector<uint8_t> bytes(moves.size() * MovementRecord::Length);
  for (size_t i = 0; i < moves.size(); ++i) moves[i].encode(bytes.data() + i * MovementRecord::Length);
  std::vector<int> lineOf(65536, 0);
  for (int k = 1; k <= p.StoreCount; ++k) {
    const std::string& a = p.StoreTable[k].abbreviation;
    lineOf[static_cast<uint8_t>(a[0]) * 256 + static_cast<uint8_t>(a[1])] = k;
  }
  LimitJournal& journal = LimitCommit();
  for (auto _ : state) {
    state.PauseTiming();
    RemoveStoreFiles(d.Scratch(""));
    {
      RawFile log(d.Scratch("MOVEMENT.DT2"), O_RDWR | O_CREAT | O_TRUNC);
      log.Write(0, bytes.data(), bytes.size());
      log.Sync();
    }
    ::sync();
    state.ResumeTiming();
    std::vector<std::unique_ptr<RawFile>> files(static_cast<size_t>(p.StoreCount) + 1);
    std::vector<std::vector<uint8_t>> out(files.size());
    const FileBytes log = Slurp(d.Scratch("MOVEMENT.DT2"));
    for (size_t at = 0; at < log.size(); at += MovementRecord::Length) {
      for (size_t side : {0, 2}) {
        auto& o = out[static_cast<size_t>(lineOf[log[at + side] * 256 + log[at + side + 1]])];
        o.insert(o.end(), log.begin() + static_cast<long>(at),
                 log.begin() + static_cast<long>(at + MovementRecord::Length));
        uint32_t record = static_cast<uint32_t>(at / MovementRecord::Length);
        journal.Add(&record, sizeof record);
      }
    }
    journal.Commit({});
    for (int k = 1; k <= p.StoreCount; ++k) {
      auto& f = files[static_cast<size_t>(k)];
      f = std::make_unique<RawFile>(d.Scratch(StoreMovementFileName(p.StoreTable[k].abbreviation)),
                                    O_RDWR | O_CREAT);
      f->Write(0, out[static_cast<size_t>(k)].data(), out[static_cast<size_t>(k)].size());
      f->DataSync();
    }
    files.clear();
    ::unlink(d.Scratch("MOVEMENT.DT2").c_str());
    SyncDirectory(d.Scratch(""));
  }
}

template <int N>
void CloseOutOf(benchmark::State& state) {
  CloseOut(state, N);
}
template <int N>
void CloseOutLimitOf(benchmark::State& state) {
  CloseOutLimit(state, N);
}

const int registered[] = {
    AddOperation("posting (F9)", Post, PostLimit),
    AddOperation("close-out, 1,000 movements", CloseOutOf<1000>, CloseOutLimitOf<1000>),
    AddOperation("close-out, 5,000 movements", CloseOutOf<5000>, CloseOutLimitOf<5000>),
    AddOperation("close-out, 30,000 movements", CloseOutOf<30000>, CloseOutLimitOf<30000>),
};

}  // namespace
