// The backend behind the virtual screen: it presents the cell array, reads keys and
// hands the terminal to a command. Only terminal_curses.cpp implements it for real.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct Cell {
  uint8_t ch = ' ';     // code page 437
  uint8_t attr = 0x07;  // low nibble foreground, bits 4-6 background, bit 7 blink
  bool operator==(const Cell&) const = default;
};

constexpr int ScreenRows = 25;
constexpr int ScreenCols = 80;
using ScreenCells = std::array<std::array<Cell, ScreenCols>, ScreenRows>;

// Scan codes of the extended keys, as the second byte of a two-byte key string.
namespace scan {
constexpr uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81,
                  Ins = 82, Del = 83;
}  // namespace scan

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Shows the screen; row and column of the cursor count from 1.
  virtual void Present(const ScreenCells& cells, int cursorRow, int cursorCol) = 0;
  // Blocks until a key: one byte for an ordinary key (ENTER 13, backspace 8, ESC 27,
  // letters as code page 437 bytes), or a zero byte and the scan code for an extended key.
  virtual std::string ReadKey() = 0;
  // A key if one comes within `milliseconds`, otherwise "" (a backend that cannot wait
  // for a time gives none).
  virtual std::string PollKey(int milliseconds) {
    (void)milliseconds;
    return "";
  }
  // Whether a key is already there to be read, typed ahead of the wait (a backend that
  // cannot tell says no: the wait then goes as for a key still to come).
  virtual bool KeyWaiting() { return false; }
  virtual void Beep() = 0;
  // Leave the screen to a command, and take it back afterwards.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
};
