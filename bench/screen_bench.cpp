// One key on the stock screen, one that changes nothing and one after which a figure
// changed: the screen drawn again on the virtual screen, and presented to a real terminal
// (an xterm drawn into /dev/null).
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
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

// The item at this index position, shown on the stock screen as the inquiry shows it.
constexpr int ShownPosition = 900;

struct ShownItem {
  ShownItem() : p(screen.program->p) {
    OpenDataFiles(p);
    LoadTables(p);
    p.StockKey = KeyAt(p, ShownPosition);
    LookUpStockKey(p);
    p.CurrentMaster = p.files.stockMaster.Read<StockMasterRecord>(p.CurrentMasterRecord);
    for (int k = 1; k <= ItemStoreLineCount; ++k)
      stock.ItemStoreLines[k] =
          p.files.storeStock.Read<StoreStockRecord>(StoreRecordNumber(p.CurrentMasterRecord, k));
    DrawStockScreen(p, stock);
    p.con.Refresh();
  }
  ~ShownItem() { CloseDataFiles(p); }
  CursesScreen screen;
  Program& p;
  StockScreenState stock;
};

// The store line whose figure the changing key alternates: the first one shown with its
// figures, and the two values its quantity in takes.
struct ChangedFigure {
  int line = 0;
  int16_t values[2] = {};
};
template <class Lines>
ChangedFigure FigureToChange(const Lines& lines) {
  for (int k = 1; k <= ItemStoreLineCount; ++k)
    if (lines[k].retailPrice > 0) {
      const int16_t in = lines[k].quantityIn;
      return {k, {in, static_cast<int16_t>(in == std::numeric_limits<int16_t>::max() ? in - 1 : in + 1)}};
    }
  throw std::runtime_error("the bench item shows no store line's figures");
}

void Key(benchmark::State& state) {
  ShownItem shown;
  for (auto _ : state) {
    DrawStockScreen(shown.p, shown.stock);
    shown.p.con.Refresh();
  }
}

// Each key leaves one store line's quantity in other than the one last drawn, as the
// store figure editor does, and the screen is drawn and presented.
void FigureKey(benchmark::State& state) {
  ShownItem shown;
  StockScreenState& s = shown.stock;
  const ChangedFigure change = FigureToChange(s.ItemStoreLines);
  int which = 0;
  for (auto _ : state) {
    which ^= 1;
    s.ItemStoreLines[change.line].quantityIn = change.values[which];
    DrawStockScreen(shown.p, s);
    shown.p.con.Refresh();
  }
}

// The item the stock screen shows, its master record and fifteen store lines, as bytes.
constexpr size_t LineAt(int k) {
  return StockMasterRecord::Length + static_cast<size_t>(k - 1) * StoreStockRecord::Length;
}
std::vector<uint8_t> ItemBytes(Program& p) {
  p.StockKey = KeyAt(p, ShownPosition);
  LookUpStockKey(p);
  std::vector<uint8_t> item(LineAt(ItemStoreLineCount + 1));
  p.files.stockMaster.Read<StockMasterRecord>(p.CurrentMasterRecord).encode(item.data());
  for (int k = 1; k <= ItemStoreLineCount; ++k)
    p.files.storeStock.Read<StoreStockRecord>(StoreRecordNumber(p.CurrentMasterRecord, k))
        .encode(item.data() + LineAt(k));
  return item;
}

// A screen's worth of cells for the limits, none of them blank.
ScreenCells SomeCells() {
  ScreenCells cells;
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenCols; ++c) cells[r][c] = Cell{static_cast<uint8_t>('A' + (r + c) % 26), 0x1F};
  return cells;
}

// What a screen that changes nothing cannot avoid: the item it shows (its master record
// and fifteen store lines, as bytes) compared with the one it last drew, the cells it
// kept put back, and compared with what the terminal shows.
void KeyLimit(benchmark::State& state) {
  const std::vector<uint8_t> item = ItemBytes(Largest().p), drawnFrom = item;
  const ScreenCells kept = SomeCells(), shown = kept;
  ScreenCells cells;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memcmp(item.data(), drawnFrom.data(), item.size()));
    cells = kept;
    benchmark::ClobberMemory();
    benchmark::DoNotOptimize(std::memcmp(&cells, &shown, sizeof cells));
    benchmark::ClobberMemory();
  }
}

// What a key after which one store line's figure differs cannot avoid: the item compared
// with the one last drawn, line by line, which finds the changed line; the kept cells
// copied; the changed figure and the one figure that depends on it, the line's total
// (begin + in - out), formatted into their places on the line's row, each a number
// item's characters and the blanks up to the next figure's column; the cells compared
// with the terminal's, and what differs sent to it in one write: a cursor move, the
// characters from the first to the last changed cell of the row, and the cursor put back.
void FigureKeyLimit(benchmark::State& state) {
  std::vector<uint8_t> item = ItemBytes(Largest().p), drawnFrom = item;
  ItemStoreRecords lines{};
  for (int k = 1; k <= ItemStoreLineCount; ++k) lines[k] = StoreStockRecord::decode(item.data() + LineAt(k));
  const ChangedFigure change = FigureToChange(lines);
  uint8_t* const figures = item.data() + LineAt(change.line);
  // Store line k is shown on row k + 7.
  const size_t row = static_cast<size_t>(change.line + 7 - 1);
  ScreenCells kept = SomeCells(), shown = kept, cells;
  RawFile terminal("/dev/null", O_WRONLY);
  auto place = [&cells, row](int column, int nextColumn, long value) {
    char chars[NumberRoom];
    const size_t n = NumberItemInto(chars, value);
    Cell* at = &cells[row][static_cast<size_t>(column - 1)];
    for (size_t i = 0; i < static_cast<size_t>(nextColumn - column); ++i)
      at[i].ch = static_cast<uint8_t>(i < n ? chars[i] : ' ');
  };
  int which = 0;
  for (auto _ : state) {
    which ^= 1;
    rec::put16(figures + 8, change.values[which]);
    int changed = 0;
    for (int k = 0; k <= ItemStoreLineCount; ++k) {
      const size_t at = k == 0 ? 0 : LineAt(k);
      const size_t n = k == 0 ? StockMasterRecord::Length : StoreStockRecord::Length;
      if (std::memcmp(item.data() + at, drawnFrom.data() + at, n) == 0) continue;
      std::memcpy(drawnFrom.data() + at, item.data() + at, n);
      changed = k;
    }
    benchmark::DoNotOptimize(changed);
    cells = kept;
    const long in = rec::get16(figures + 8);
    place(37, 42, in);
    place(46, 51, std::clamp<long>(rec::get16(figures + 6) + in - rec::get16(figures + 10), -32768, 32767));
    kept[row] = cells[row];
    char out[ScreenRows * (ScreenCols + 16) + 16];
    char* end = out;
    auto moveTo = [&end](size_t r, size_t c) {
      *end++ = '\x1b';
      *end++ = '[';
      end = std::to_chars(end, end + 4, r).ptr;
      *end++ = ';';
      end = std::to_chars(end, end + 4, c).ptr;
      *end++ = 'H';
    };
    for (size_t r = 0; r < ScreenRows; ++r) {
      if (std::memcmp(&cells[r], &shown[r], sizeof cells[r]) == 0) continue;
      size_t first = 0, last = ScreenCols - 1;
      while (cells[r][first] == shown[r][first]) ++first;
      while (cells[r][last] == shown[r][last]) --last;
      moveTo(r + 1, first + 1);
      for (size_t c = first; c <= last; ++c) *end++ = static_cast<char>(cells[r][c].ch);
      shown[r] = cells[r];
    }
    // Where the stock screen leaves the cursor.
    moveTo(24, 45);
    terminal.Write(0, out, static_cast<size_t>(end - out));
    benchmark::ClobberMemory();
  }
}

const int registered[] = {
    AddOperation("key on the stock screen, no change", Key, KeyLimit,
                 {.cpuTime = true, .note = "CPU; the target is under 20 us"}),
    AddOperation("key on the stock screen, a figure changed", FigureKey, FigureKeyLimit,
                 {.cpuTime = true, .note = "CPU"}),
};

}  // namespace
