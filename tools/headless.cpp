/*
 * Hands out queued keys in order and builds the program on the given terminal or the quiet one.
 */
#include "tools/headless.h"

std::string QuietTerminal::ReadKey() {
  if (keys.empty()) throw NoMoreKeys{};
  std::string key = keys.front();
  keys.pop_front();
  return key;
}

HeadlessProgram::HeadlessProgram(const std::string& dir, Terminal* terminal)
    : con(terminal ? *terminal : quiet), printer(dir + "/PRINTER.TXT"), p(con, printer, platform, dir) {}
