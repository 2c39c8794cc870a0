// What the program asks of the machine besides the screen and the files: the clock,
// the command interpreter, and the one way a failure ends the program.
#pragma once

#include <stdexcept>
#include <string>

// A failure of a file or the printer. It unwinds to the one place that shows the
// one-line message, waits for a key and ends the program with a non-zero status.
class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

// A record number no data file can hold, met where damaged data led: the read stops
// before it touches a file, so a report can stop there and the program go on.
class DamagedRecord : public FatalError {
 public:
  using FatalError::FatalError;
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Today as MM-DD-YYYY.
  virtual std::string Today() = 0;
  virtual double SecondsSinceMidnight() = 0;
  virtual void Sleep(double seconds) = 0;
  // Hands the command to /bin/sh and waits for it. The terminal is handed over by the
  // caller (Console::RunCommand), so the command sees a normal terminal.
  virtual int RunCommand(const std::string& command) = 0;
  // Where the command interpreter looks for a command (the directories of PATH, ":"
  // between them), to tell the user when one was not found.
  virtual std::string CommandSearchPath() { return ""; }
};
