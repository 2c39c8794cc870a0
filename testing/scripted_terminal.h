// A terminal that shows nothing and reads its keys from a script given beforehand: the
// screen tests, the companion tools, the benchmarks and the fuzz targets all run the
// program's screens on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "core/terminal.h"

// Thrown when a screen waits for a key the script does not have: the run is over.
struct ScriptExhausted {};

// Keys as typed: plain characters, and {F1}..{F10}, {ENTER}, {ESC}, {BS}, {SPACE},
// {UP}, {DOWN}, {LEFT}, {RIGHT}, {HOME}, {END}, {PGUP}, {PGDN}, {INS}, {DEL}.
std::deque<std::string> ParseKeys(const std::string& script);

// Keys from raw bytes: a zero byte and the byte after it make an extended key (F1..F10
// are 59..68), every other byte is an ordinary key. A zero byte at the very end is
// dropped, as a key cut short.
std::deque<std::string> KeysFromBytes(const uint8_t* data, size_t size);

class ScriptedTerminal : public Terminal {
 public:
  void Type(const std::string& script);
  void Present(const ScreenCells&, int row, int column) override;
  std::string ReadKey() override;
  // The next scripted key, or none when the script is at its end (a wait goes on).
  std::string PollKey(int milliseconds) override;
  // With typedAhead, the scripted keys count as typed before each wait.
  bool KeyWaiting() override { return typedAhead && !keys.empty(); }
  void Beep() override { ++beeps; }
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }

  // Keys as the keyboard gives them: "A", "\r", or a zero byte and a scan code.
  std::deque<std::string> keys;
  bool typedAhead = false;
  // Called as each key is read, while the program waits for it.
  std::function<void()> onRead;
  int presents = 0, beeps = 0, suspends = 0, resumes = 0;
  long keysRead = 0;
  // Set when the screen was ever presented with its cursor outside the 25x80 cells.
  bool cursorLeftScreen = false;
};
