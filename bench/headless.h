// The program without a terminal, for the benchmarks that run its screens on a data
// directory. Nothing is shown; keys come from a list given beforehand.
#pragma once

#include <string>

#include "core/console.h"
#include "core/printer.h"
#include "core/storage.h"
#include "core/terminal.h"
#include "testing/fixed_platform.h"
#include "testing/scripted_terminal.h"
#include "ui/program.h"

// A Program on `dir` with a quiet terminal, or with `terminal` when given, on the
// system's files or on `storage`.
struct HeadlessProgram {
  explicit HeadlessProgram(const std::string& dir, Terminal* terminal = nullptr, Storage* storage = nullptr);
  ScriptedTerminal quiet;
  FixedPlatform platform;
  Console con;
  Printer printer;
  Program p;
};
