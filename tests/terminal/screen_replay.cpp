// Draws a table of awkward screens on the terminal it runs in, one after the other,
// either through the program's backend or through curses's own drawing of the same
// cells (as the backend drew before it laid out its output itself). The journey
// test_terminal_output.sh runs both side by side in tmux and compares what the terminal
// shows.
//
//   screen_replay ours|curses DIR
//   screen_replay cells < capture
//
// After showing screen N it creates DIR/shown.N and waits for DIR/next.N.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp437.h"
#include "core/terminal_curses.h"

namespace {

struct Step {
  ScreenCells cells;
  int cursorRow, cursorCol;
};

ScreenCells Blank() {
  ScreenCells cells;
  for (auto& row : cells) row.fill(Cell{});
  return cells;
}

void Text(ScreenCells& cells, int row, int col, const char* text, uint8_t attr) {
  for (int c = col; *text && c <= ScreenCols; ++c)
    cells[row - 1][c - 1] = Cell{static_cast<uint8_t>(*text++), attr};
}

// A frame of code page 437 line bytes: double (201 205 187 186 200 188) or single
// (218 196 191 179 192 217), with tees and a crossing through its middle.
void Frame(ScreenCells& cells, int top, int left, int bottom, int right, bool dbl, uint8_t attr) {
  const uint8_t tl = dbl ? 201 : 218, h = dbl ? 205 : 196, tr = dbl ? 187 : 191, v = dbl ? 186 : 179,
                bl = dbl ? 200 : 192, br = dbl ? 188 : 217;
  for (int c = left; c <= right; ++c) {
    cells[top - 1][c - 1] = {h, attr};
    cells[bottom - 1][c - 1] = {h, attr};
  }
  for (int r = top; r <= bottom; ++r) {
    cells[r - 1][left - 1] = {v, attr};
    cells[r - 1][right - 1] = {v, attr};
  }
  cells[top - 1][left - 1] = {tl, attr};
  cells[top - 1][right - 1] = {tr, attr};
  cells[bottom - 1][left - 1] = {bl, attr};
  cells[bottom - 1][right - 1] = {br, attr};
  const int mid = (top + bottom) / 2;
  for (int c = left + 1; c < right; ++c)
    cells[mid - 1][c - 1] = {static_cast<uint8_t>(dbl ? 205 : 196), attr};
  cells[mid - 1][left - 1] = {static_cast<uint8_t>(dbl ? 204 : 195), attr};
  cells[mid - 1][right - 1] = {static_cast<uint8_t>(dbl ? 185 : 180), attr};
}

std::vector<Step> Steps() {
  std::vector<Step> steps;
  // Every byte and every attribute byte, each byte under several attributes; but for
  // brown on brown: curses has 63 colour pairs on an eight-colour terminal for the 64
  // combinations, and ran out of them (the backend sets colours, not pairs).
  ScreenCells all = Blank();
  for (int i = 0; i < ScreenRows * ScreenCols; ++i) {
    auto attr = static_cast<uint8_t>(i * 7 % 256);
    if ((attr & 0x77) == 0x66) attr ^= 0x01;
    all[i / ScreenCols][i % ScreenCols] = Cell{static_cast<uint8_t>(i % 256), attr};
  }
  steps.push_back({all, 1, 1});

  // Frames, shades and blocks, text with zero bytes in it, the bottom-right cell.
  ScreenCells frames = Blank();
  Frame(frames, 1, 1, 25, 80, true, 0x1F);
  Frame(frames, 3, 5, 11, 40, false, 0x4E);
  Frame(frames, 13, 45, 22, 78, true, 0x70);
  Text(frames, 5, 8, "STOCK NUMBER", 0x0F);
  frames[4][12] = {0, 0x0F};
  for (int c = 0; c < 20; ++c) frames[16][c + 3] = {static_cast<uint8_t>(176 + c % 48), 0x2A};
  for (int c = 0; c < 12; ++c) frames[17][c + 3] = {static_cast<uint8_t>(219 + c % 5), 0x0C};
  frames[24][79] = {188, 0x4F};
  steps.push_back({frames, 24, 45});

  // A change at the last column of a row, and of the bottom-right cell alone.
  ScreenCells last = frames;
  last[9][79] = {'X', 0x1E};
  last[24][79] = {'Z', 0x2F};
  steps.push_back({last, 25, 80});

  // A change of colour only, and cells that start to blink.
  ScreenCells colour = last;
  for (int c = 10; c < 30; ++c) colour[6][c].attr = 0x3B;
  for (int c = 50; c < 60; ++c) colour[14][c].attr = static_cast<uint8_t>(colour[14][c].attr | 0x80);
  colour[24][79].attr = 0x9F;
  steps.push_back({colour, 7, 11});

  // A line-drawing byte beside letters, a blank over a frame, and the blink taken away.
  ScreenCells mixed = colour;
  Text(mixed, 13, 45,
       "A\xCD"
       "B\xB3"
       "C",
       0x07);
  mixed[14][50] = {0, 0x00};
  for (int c = 50; c < 60; ++c) mixed[14][c].attr = static_cast<uint8_t>(mixed[14][c].attr & 0x7F);
  steps.push_back({mixed, 13, 46});
  return steps;
}

// The cells through curses's own drawing, as the backend drew them before.
class CursesDrawing {
 public:
  CursesDrawing() {
    newterm(nullptr, stdout, stdin);
    const char* codeset = nl_langinfo(CODESET);
    utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    cbreak();
    noecho();
    if (has_colors() && start_color() == OK) {
      if (COLORS >= 16 && COLOR_PAIRS > 16 * 8)
        colours_ = 16;
      else if (COLORS >= 8)
        colours_ = 8;
    }
    if (colours_) wbkgdset(stdscr, ' ' | COLOR_PAIR(Pair(COLOR_WHITE, COLOR_BLACK)));
  }
  ~CursesDrawing() { endwin(); }

  void Present(const Step& s) {
    werase(stdscr);
    if (LINES < 24 || COLS < ScreenCols) {
      char text[96];
      std::snprintf(text, sizeof text, "Please make this window at least 80 x %d (now %d x %d).", 24, COLS,
                    LINES);
      mvwaddnstr(stdscr, 0, 0, text, std::max(COLS - 1, 0));
      wmove(stdscr, 0, 0);
      wrefresh(stdscr);
      return;
    }
    int rows = std::min(LINES, ScreenRows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < ScreenCols; ++c) PutCell(r, c, s.cells[r][c]);
    wmove(stdscr, std::clamp(s.cursorRow, 1, rows) - 1, std::clamp(s.cursorCol, 1, ScreenCols) - 1);
    wrefresh(stdscr);
  }

 private:
  short Pair(short fg, short bg) {
    short& p = pairs_[fg * 8 + bg];
    if (p == 0) {
      if (next_ < COLOR_PAIRS && init_pair(next_, fg, bg) == OK) {
        p = next_++;
      } else {
        for (short f = 0; f < 16 && p == 0; ++f) p = pairs_[f * 8 + bg];
        if (p == 0) p = 1;
      }
    }
    return p;
  }

  void PutCell(int row, int col, const Cell& cell) {
    static constexpr short Cga[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    int fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 0x07;
    attr_t attrs = (cell.attr & 0x80) ? A_BLINK : A_NORMAL;
    short pair = 0;
    if (colours_ == 16) {
      pair = Pair(static_cast<short>(Cga[fg & 7] + (fg & 8)), Cga[bg]);
    } else if (colours_ == 8) {
      pair = Pair(Cga[fg & 7], Cga[bg]);
      if (fg & 8) attrs |= A_BOLD;
    } else {
      if (bg != 0) attrs |= A_REVERSE;
      if (fg & 8) attrs |= A_BOLD;
    }
    if (utf8_) {
      wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
      cchar_t cc;
      setcchar(&cc, text, attrs, pair, nullptr);
      mvwadd_wch(stdscr, row, col, &cc);
    } else {
      static constexpr char Lines[] = "aaaxuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl00000";
      chtype ch = (cell.ch >= 176 && cell.ch <= 223) ? NCURSES_ACS(Lines[cell.ch - 176])
                                                     : static_cast<unsigned char>(Cp437ToAscii(cell.ch));
      mvwaddch(stdscr, row, col, ch | attrs | COLOR_PAIR(pair));
    }
  }

  bool utf8_ = false;
  int colours_ = 0;
  std::array<short, 16 * 8> pairs_{};
  short next_ = 1;
};

// A pane as `tmux capture-pane -e` gives it on standard input, one line per cell: the
// character, and the colours and attributes it shows in. Of a blank that is not
// reversed only the background can be seen; curses erases runs of blanks in the
// background colour alone and leaves blanks at the end of a row unwritten where they
// were, so those are left out (tmux reports no cell there).
int Cells() {
  std::string line;
  int row = 0;
  int c;
  // tmux writes an attribute when it changes from the cell before, the last cell of the
  // row above included: a row without any starts in the colours the row above ended in.
  std::string fg = "39", bg = "49";
  bool bold = false, blink = false, reverse = false, lines = false;
  while (true) {
    ++row;
    int col = 0;
    std::string blanks;  // written out once a cell that can be seen follows them
    for (c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
      if (c == 0x0E || c == 0x0F) {
        lines = c == 0x0E;
        continue;
      }
      if (c == 0x1B) {
        std::string params;
        if (std::getchar() != '[') return 1;
        for (c = std::getchar(); c != EOF && c != 'm'; c = std::getchar()) params += static_cast<char>(c);
        if (params.empty()) params = "0";
        size_t at = 0;
        while (at <= params.size()) {
          size_t end = params.find(';', at);
          if (end == std::string::npos) end = params.size();
          std::string p = params.substr(at, end - at);
          int n = p.empty() ? 0 : std::stoi(p);
          if (n == 0) {
            fg = "39", bg = "49", bold = blink = reverse = false;
          } else if (n == 1) {
            bold = true;
          } else if (n == 5) {
            blink = true;
          } else if (n == 7) {
            reverse = true;
          } else if (n == 22) {
            bold = false;
          } else if (n == 25) {
            blink = false;
          } else if (n == 27) {
            reverse = false;
          } else if ((n >= 30 && n <= 39) || (n >= 90 && n <= 97)) {
            fg = p;
          } else if ((n >= 40 && n <= 49) || (n >= 100 && n <= 107)) {
            bg = p;
          } else if (n == 38 || n == 48) {
            // 38;5;N: the rest of the list is the colour
            std::string colour = params.substr(at);
            (n == 38 ? fg : bg) = colour;
            break;
          }
          at = end + 1;
        }
        continue;
      }
      // One character: its UTF-8 bytes.
      std::string ch(1, static_cast<char>(c));
      int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
      for (int i = 0; i < extra; ++i) ch += static_cast<char>(std::getchar());
      ++col;
      // The line-drawing set changes only these characters' look (tmux's table).
      if (lines &&
          std::string_view("+,-.0`abcdefghijklmnopqrstuvwxyz{|}~").find(ch) == std::string_view::npos)
        lines = false;
      char shown[160];
      if (ch == " " && !reverse) {
        std::snprintf(shown, sizeof shown, "%d,%d blank bg=%s\n", row, col, bg.c_str());
        blanks += shown;
        continue;
      }
      std::snprintf(shown, sizeof shown, "%d,%d %s%s fg=%s bg=%s%s%s%s\n", row, col, ch.c_str(),
                    lines ? " (line drawing)" : "", fg.c_str(), bg.c_str(), bold ? " bold" : "",
                    blink ? " blink" : "", reverse ? " reverse" : "");
      std::fputs((blanks + shown).c_str(), stdout);
      blanks.clear();
    }
    if (c == EOF) return 0;
  }
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "cells") == 0) return Cells();
  if (argc != 3) {
    std::fprintf(stderr, "usage: screen_replay ours|curses DIR\n");
    return 2;
  }
  std::setlocale(LC_ALL, "");
  const bool ours = std::strcmp(argv[1], "ours") == 0;
  const std::string dir = argv[2];
  std::unique_ptr<CursesTerminal> terminal;
  std::unique_ptr<CursesDrawing> reference;
  if (ours) {
    std::string error;
    terminal = CursesTerminal::Open(error);
    if (!terminal) {
      std::fprintf(stderr, "screen_replay: %s\n", error.c_str());
      return 1;
    }
  } else {
    reference = std::make_unique<CursesDrawing>();
  }
  const std::vector<Step> steps = Steps();
  for (size_t n = 0; n < steps.size(); ++n) {
    if (ours)
      terminal->Present(steps[n].cells, steps[n].cursorRow, steps[n].cursorCol);
    else
      reference->Present(steps[n]);
    std::fclose(std::fopen((dir + "/shown." + std::to_string(n)).c_str(), "w"));
    while (!Exists(dir + "/next." + std::to_string(n))) usleep(10000);
  }
  return 0;
}
