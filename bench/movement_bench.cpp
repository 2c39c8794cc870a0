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

constexpr int PostedPosition = 800, FromLine = 2, ToLine = 7;

void Post(benchmark::State& state) {
  Program& p = Largest().p;
  std::optional<StockMatch> match = FindStockNumber(p, KeyAt(p, PostedPosition));
  MovementPosting m{.masterRecord = match->masterRecord,
                    .item = p.files.stockMaster.Read<StockMasterRecord>(match->masterRecord),
                    .fromLocation = p.StoreTable[FromLine].abbreviation,
                    .toLocation = p.StoreTable[ToLine].abbreviation,
                    .invoiceNumber = 5001,
                    .invoiceDate = "03-15-26"};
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

// The item's two store records read in one call and written, the log record appended,
// the commit's syncs.
void PostLimit(benchmark::State& state) {
  BenchData& d = Largest();
  Program& p = d.p;
  p.StockKey = KeyAt(p, PostedPosition);
  LookUpStockKey(p);
  off_t first = (StoreRecordNumber(p.CurrentMasterRecord, FromLine) - 1) * StoreStockRecord::Length;
  off_t second = (StoreRecordNumber(p.CurrentMasterRecord, ToLine) - 1) * StoreStockRecord::Length;
  std::vector<uint8_t> span(static_cast<size_t>(second - first + StoreStockRecord::Length));
  uint8_t log[MovementRecord::Length] = {};
  RawFile stores(d.Path("STORE-3.DT1"), O_RDONLY), storesOut(d.Scratch("STORE-3.DT1"), O_RDWR | O_CREAT),
      logOut(d.Scratch("MOVEMENT.DT2"), O_RDWR | O_CREAT | O_TRUNC);
  off_t end = 0;
  for (auto _ : state) {
    stores.Read(first, span.data(), span.size());
    storesOut.Write(first, span.data(), StoreStockRecord::Length);
    storesOut.Write(second, span.data() + (second - first), StoreStockRecord::Length);
    logOut.Write(end, log, sizeof log);
    end += sizeof log;
    CommitSyncs(d, {&storesOut, &logOut});
  }
}

// ---- close-out: the log of N movements into the thirty stores' files

std::vector<MovementRecord> Movements(int n) { return SampleMovements(LargestSample(), n, 77); }

void RemoveStoreFiles(const std::string& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.size() == 11 && name.substr(2) == "MVMNT.DT2") std::filesystem::remove(e.path());
  }
}

void CloseOut(benchmark::State& state, int n) {
  BenchData& d = Largest();
  Program& p = d.p;
  std::vector<MovementRecord> moves = Movements(n);
  for (auto _ : state) {
    state.PauseTiming();
    RemoveStoreFiles(d.dir);
    Transaction setup(p.journal, "bench setup");
    p.files.movementLog.Truncate(0);
    for (size_t i = 0; i < moves.size(); ++i) p.files.movementLog.Write(static_cast<long>(i + 1), moves[i]);
    setup.Commit();
    p.MovementCount = static_cast<int16_t>(moves.size());
    state.ResumeTiming();
    CloseOutMovements(p);
  }
}

// The log read in one call, each store's records written in one call, the commit's syncs
// (the directory sync after the apply also makes the log's removal durable); the seven
// files opened again.
void CloseOutLimit(benchmark::State& state, int n) {
  BenchData& d = Largest();
  Program& p = d.p;
  std::vector<MovementRecord> moves = Movements(n);
  std::vector<uint8_t> bytes(moves.size() * MovementRecord::Length);
  for (size_t i = 0; i < moves.size(); ++i) moves[i].encode(bytes.data() + i * MovementRecord::Length);
  const char* const reopened[] = {"st-1.DT1",     "ST-2.DT1",  "STORE-3.DT1", "STRINF.DT2",
                                  "MOVEMENT.DT2", "CATCD.DT2", "MANCD.DT2"};
  for (auto _ : state) {
    state.PauseTiming();
    RemoveStoreFiles(d.Scratch(""));
    {
      RawFile log(d.Scratch("MOVEMENT.DT2"), O_RDWR | O_CREAT | O_TRUNC);
      log.Write(0, bytes.data(), bytes.size());
    }
    state.ResumeTiming();
    std::map<std::string, std::unique_ptr<RawFile>> files;
    std::map<std::string, std::vector<uint8_t>> out;
    for (int k = 1; k <= p.StoreCount; ++k) {
      const std::string& a = p.StoreTable[k].abbreviation;
      files[a] = std::make_unique<RawFile>(d.Scratch(StoreMovementFileName(a)), O_RDWR | O_CREAT);
      files[a]->Size();
    }
    std::vector<uint8_t> log = Slurp(d.Scratch("MOVEMENT.DT2"));
    for (size_t at = 0; at < log.size(); at += MovementRecord::Length) {
      for (size_t side : {0, 2}) {
        std::string a(reinterpret_cast<const char*>(&log[at + side]), 2);
        auto& o = out[a];
        o.insert(o.end(), log.begin() + static_cast<long>(at),
                 log.begin() + static_cast<long>(at + MovementRecord::Length));
      }
    }
    for (auto& [a, f] : files) f->Write(0, out[a].data(), out[a].size());
    RawFile(d.Scratch("INVENTRY.JNL"), O_RDWR | O_CREAT).Sync();
    SyncDirectory(d.Scratch(""));
    for (auto& [a, f] : files) f->Sync();
    files.clear();
    ::unlink(d.Scratch("MOVEMENT.DT2").c_str());
    SyncDirectory(d.Scratch(""));
    for (const char* name : reopened) RawFile(d.Path(name), O_RDWR | O_CREAT).Size();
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
