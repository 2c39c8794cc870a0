// One key on the stock screen that changes nothing: the screen drawn again on the virtual
// screen, and presented to a real terminal (an xterm drawn into /dev/null).
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/bench.h"
#include "core/terminal_curses.h"
#include "model/data_files.h"
#include "model/stock_index.h"
#include "st/stock_screen.h"
#include "ui/stock_index_screens.h"

namespace {

struct CursesScreen {
  CursesScreen() {
    std::setlocale(LC_ALL, "C.UTF-8");
    ::setenv("LINES", "25", 1);
    ::setenv("COLUMNS", "80", 1);
    out = std::fopen("/dev/null", "w");
    in = std::fopen("/dev/null", "r");
    std::string error;
    terminal = CursesTerminal::OpenOn("xterm-256color", out, in, error);
    if (!terminal) throw std::runtime_error(error);
    program = std::make_unique<HeadlessProgram>(Largest().dir, terminal.get());
  }
  ~CursesScreen() {
    program.reset();
    terminal.reset();
    std::fclose(out);
    std::fclose(in);
  }
  FILE* out;
  FILE* in;
  std::unique_ptr<CursesTerminal> terminal;
  std::unique_ptr<HeadlessProgram> program;
};

void Key(benchmark::State& state) {
  CursesScreen screen;
  Program& p = screen.program->p;
  OpenDataFiles(p);
  LoadTables(p);
  p.StockKey = KeyAt(p, 900);
  LookUpStockKey(p);
  StockScreenState stock;
  p.CurrentMaster = p.files.stockMaster.Read<StockMasterRecord>(p.CurrentMasterRecord);
  for (int k = 1; k <= ItemStoreLineCount; ++k)
    stock.ItemStoreLines[k] =
        p.files.storeStock.Read<StoreStockRecord>(StoreRecordNumber(p.CurrentMasterRecord, k));
  DrawStockScreen(p, stock);
  p.con.Refresh();
  for (auto _ : state) {
    DrawStockScreen(p, stock);
    p.con.Refresh();
  }
  CloseDataFiles(p);
}

// What a screen that changes nothing cannot avoid: the item it shows (its master record
// and fifteen store lines, as bytes) compared with the one it last drew, the cells it
// kept put back, and compared with what the terminal shows.
void KeyLimit(benchmark::State& state) {
  Program& p = Largest().p;
  p.StockKey = KeyAt(p, 900);
  LookUpStockKey(p);
  std::vector<uint8_t> item(StockMasterRecord::Length + ItemStoreLineCount * StoreStockRecord::Length);
  p.files.stockMaster.Read<StockMasterRecord>(p.CurrentMasterRecord).encode(item.data());
  for (int k = 1; k <= ItemStoreLineCount; ++k)
    p.files.storeStock.Read<StoreStockRecord>(StoreRecordNumber(p.CurrentMasterRecord, k))
        .encode(item.data() + StockMasterRecord::Length + (k - 1) * StoreStockRecord::Length);
  const std::vector<uint8_t> drawnFrom = item;
  ScreenCells kept{}, cells{};
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenCols; ++c) kept[r][c] = Cell{static_cast<uint8_t>('A' + (r + c) % 26), 0x1F};
  const ScreenCells shown = kept;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memcmp(item.data(), drawnFrom.data(), item.size()));
    cells = kept;
    benchmark::ClobberMemory();
    benchmark::DoNotOptimize(std::memcmp(&cells, &shown, sizeof cells));
    benchmark::ClobberMemory();
  }
}

const int registered = AddOperation("key on the stock screen, no change", Key, KeyLimit,
                                    {.cpuTime = true, .note = "CPU; the target is under 20 us"});

}  // namespace
