// What the fuzz targets stand on: the scripted terminal fed from the fuzzer's bytes, the
// fixed platform that never waits or runs anything, and a check that must hold.
#pragma once

#include <cstdlib>

#include "testing/fixed_platform.h"
#include "testing/scripted_terminal.h"

// A check that must hold: the fuzzer reports the abort as a crash, with its input.
inline void Expect(bool holds) {
  if (!holds) std::abort();
}
