// The two job sinks besides the printer file: a PDF per job, and a command that takes
// the job on its standard input (lp, lpr).
#pragma once

#include <string>
#include <string_view>

#include "core/platform.h"
#include "core/printer.h"

enum class Paper { A4, Letter };

// Where the characters of a PDF page stand, in points: column c of line r (from 0)
// starts at left + c * advance on the baseline top + r * lineHeight. `left` is a whole
// number of columns.
struct PdfGeometry {
  double width = 0, height = 0;
  double fontSize = 0, advance = 0, lineHeight = 0;
  double left = 0, top = 0;
};
// A PDF page holds at least the 66 lines of a printer's sheet and the few a report runs
// over them; a sheet longer than the maximum is shared out over pages.
constexpr int PdfMinimumLines = 70;
constexpr int PdfMaximumLines = 132;
PdfGeometry PdfGeometryFor(Paper paper, int lines = PdfMinimumLines);

// Lays the printer stream out as PDF pages of 80 columns in a monospaced font, centred
// on the paper: a page per form feed, however long the sheet runs before it (every page
// of the document gets room for its longest sheet). The bytes are code page 437 and show
// as their glyphs. False with `error` set when the file cannot be written.
bool WritePdf(const std::string& path, std::string_view bytes, Paper paper, const std::string& title,
              std::string& error);

// One PDF per job in reports/ of the data directory, named by the date and time the job
// ended and the job's name: reports/2026-12-31-174502-count-sheets.pdf.
class PdfSink : public JobSink {
 public:
  PdfSink(std::string dataDir, Paper paper, Platform& clock)
      : dataDir_(std::move(dataDir)), paper_(paper), clock_(clock) {}
  Result Deliver(const std::string& jobName, std::string_view bytes) override;
  bool DeliverOnFailure(const std::string& jobName, std::string_view bytes) override;

 private:
  bool Write(const std::string& jobName, std::string_view bytes, std::string& shownName, std::string& error);
  std::string dataDir_;
  Paper paper_;
  Platform& clock_;
};

// Runs `command` through /bin/sh with the job on its standard input when the job ends.
// Its output is caught (it would scribble over the screen); the first line of it names
// a failure.
class CommandSink : public JobSink {
 public:
  explicit CommandSink(std::string command) : command_(std::move(command)) {}
  Result Deliver(const std::string& jobName, std::string_view bytes) override;
  // A run that is ending does not start printers: the job waits in the printer file.
  bool DeliverOnFailure(const std::string&, std::string_view) override { return false; }

 private:
  std::string command_;
};

// What running a command with some input gave: started or not, its exit status (128 +
// signal when killed) and what it wrote to its output and error streams.
struct CommandOutcome {
  bool started = false;
  int status = -1;
  std::string output;
  std::string error;  // why it could not be started
};
CommandOutcome RunWithInput(const std::string& command, std::string_view input);
