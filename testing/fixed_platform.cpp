/*
 * Moves the clock by sleeping and records commands instead of running them.
 */
#include "testing/fixed_platform.h"

void FixedPlatform::Sleep(double s) {
  slept += s;
  seconds += s;
  if (seconds >= 86400) seconds -= 86400;
}

int FixedPlatform::RunCommand(const std::string& command) {
  commands.push_back(command);
  return commandStatus;
}
