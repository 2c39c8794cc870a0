// The clock and the command interpreter of a POSIX system.
#pragma once

#include <string>

#include "core/platform.h"

class PosixPlatform : public Platform {
 public:
  std::string Today() override;
  double SecondsSinceMidnight() override;
  void Sleep(double seconds) override;
  int RunCommand(const std::string& command) override;
  std::string CommandSearchPath() override;
};

// Puts the folder `relative` to the directory of the running binary (where it keeps the
// commands it ships, such as BACK) at the end of this process's PATH, so that the shell
// finds them with nothing set by hand while a command of the same name anywhere on PATH
// still comes first. Nothing changes when that folder does not exist or is on PATH.
void AppendHelperDirToPath(const std::string& relative);
