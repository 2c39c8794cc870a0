// The clock and the command interpreter of a POSIX system.
#pragma once

#include "core/platform.h"

class PosixPlatform : public Platform {
 public:
  std::string Today() override;
  double SecondsSinceMidnight() override;
  void Sleep(double seconds) override;
  int RunCommand(const std::string& command) override;
  std::string CommandSearchPath() override;
};
