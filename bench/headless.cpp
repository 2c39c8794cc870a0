#include "bench/headless.h"

HeadlessProgram::HeadlessProgram(const std::string& dir, Terminal* terminal)
    : con(terminal ? *terminal : quiet), printer(dir + "/PRINTER.TXT"), p(con, printer, platform, dir) {}
