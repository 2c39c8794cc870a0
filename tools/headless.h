// The program without a terminal: for companion programs that run the program's own
// code on a data directory (the sample-data generator, the benchmarks). Nothing is shown;
// keys come from a list given beforehand.
#pragma once

#include <deque>
#include <string>

#include "core/console.h"
#include "core/platform.h"
#include "core/printer.h"
#include "core/terminal.h"
#include "ui/program.h"

// Thrown when a screen waits for a key and the list has none left.
struct NoMoreKeys {};

class QuietTerminal : public Terminal {
 public:
  void Present(const ScreenCells&, int, int) override {}
  std::string ReadKey() override;
  void Beep() override {}
  void Suspend() override {}
  void Resume() override {}

  // Keys as the keyboard gives them: "A", "\r", or a zero byte and a scan code.
  std::deque<std::string> keys;
};

// A clock that stands still on a fixed day, and no command interpreter.
class StillPlatform : public Platform {
 public:
  std::string Today() override { return "03-15-2026"; }
  double SecondsSinceMidnight() override { return 36000; }
  void Sleep(double) override {}
  int RunCommand(const std::string&) override { return 0; }
};

// A Program on `dir` with a quiet terminal, or with `terminal` when given.
struct HeadlessProgram {
  explicit HeadlessProgram(const std::string& dir, Terminal* terminal = nullptr);
  QuietTerminal quiet;
  StillPlatform platform;
  Console con;
  Printer printer;
  Program p;
};
