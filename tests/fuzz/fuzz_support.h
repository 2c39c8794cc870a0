// What the fuzz targets stand on: a terminal fed from the fuzzer's bytes, a platform
// that never waits or runs anything, and a way to stop when the bytes run out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/platform.h"
#include "core/terminal.h"
#include "tools/headless.h"  // StillPlatform

// Thrown when the input has no more keys: the run is over.
struct InputEnd {};

// Keys from bytes: a zero byte and the next one make an extended key (F1..F10 are
// 59..68), every other byte is an ordinary key as typed.
class BytesTerminal : public Terminal {
 public:
  BytesTerminal(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  void Present(const ScreenCells&, int row, int column) override {
    if (row < 1 || row > ScreenRows || column < 1 || column > ScreenCols) std::abort();
  }
  std::string ReadKey() override {
    if (at_ >= size_) throw InputEnd{};
    uint8_t b = data_[at_++];
    if (b != 0) return std::string(1, static_cast<char>(b));
    if (at_ >= size_) throw InputEnd{};
    return std::string(1, '\0') + static_cast<char>(data_[at_++]);
  }
  void Beep() override {}
  void Suspend() override {}
  void Resume() override {}

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A check that must hold: the fuzzer reports the abort as a crash, with its input.
inline void Expect(bool holds) {
  if (!holds) std::abort();
}
