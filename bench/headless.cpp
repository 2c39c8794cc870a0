#include "bench/headless.h"

HeadlessProgram::HeadlessProgram(const std::string& dir, Terminal* terminal, Storage* storage)
    : con(terminal ? *terminal : quiet),
      printer(dir + "/PRINTER.TXT"),
      p(con, printer, platform, dir, storage ? *storage : PosixStorage()) {
  // The keys are given before the run, as a user's typed ahead.
  quiet.typedAhead = true;
}
