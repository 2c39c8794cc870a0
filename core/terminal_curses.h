// The real terminal, through ncurses. This header keeps curses out of everything that
// includes it; only terminal_curses.cpp sees the library.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "core/terminal.h"

class CursesTerminal : public Terminal {
 public:
  // Takes over the terminal on standard input and output. Null when there is none we can
  // draw on, with the reason in `error` (no terminal, TERM unset or unknown, no cursor
  // addressing), so that the caller can say so instead of curses exiting for us.
  static std::unique_ptr<CursesTerminal> Open(std::string& error);
  // The same on a terminal of type `term` behind two streams that need not be terminals
  // (the benchmarks draw into /dev/null). The locale is the caller's.
  static std::unique_ptr<CursesTerminal> OpenOn(const char* term, FILE* out, FILE* in, std::string& error);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void Present(const ScreenCells& cells, int cursorRow, int cursorCol) override;
  std::string ReadKey() override;
  std::string PollKey(int milliseconds) override;
  bool KeyWaiting() override;
  void Beep() override;
  void Suspend() override;
  void Resume() override;

 private:
  struct State;
  explicit CursesTerminal(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};
