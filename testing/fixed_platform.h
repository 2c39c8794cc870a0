// The machine as tests and companion programs see it: a clock on a fixed day that moves
// only when the program sleeps, and a command interpreter that records what it was
// given and runs nothing.
#pragma once

#include <string>
#include <vector>

#include "core/platform.h"

class FixedPlatform : public Platform {
 public:
  std::string Today() override { return today; }
  double SecondsSinceMidnight() override { return seconds; }
  void Sleep(double s) override;
  int RunCommand(const std::string& command) override;
  std::string CommandSearchPath() override { return searchPath; }

  std::string today = "03-15-2026";
  double seconds = 36000;
  double slept = 0;
  std::vector<std::string> commands;
  int commandStatus = 0;
  std::string searchPath = "/usr/local/bin:/usr/bin:/bin";
};
