// inventory.ini: the shop's own settings, read once at start-up and never written.
// Every key is optional; a missing file is the program as it always was. A key that is
// unknown or has a bad value is a problem: it is named (file, line, what is wrong) and the
// default stays, so the program still starts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/job_sinks.h"

struct Settings {
  // The notice lines of the title screen, code page 437; unset means the built-in text.
  std::optional<std::string> noticeLine1;
  std::optional<std::string> noticeLine2;

  enum class Output { File, Pdf, Command };
  Output output = Output::File;
  // The printer file in the data directory: where `file` output goes, and where a job
  // goes that a PDF or a command could not take.
  std::string printerFile = "PRINTER.TXT";
  std::string command;
  Paper paper = Paper::A4;
  // Whether `file` output stops for the paper questions of a printer ("pause = no": the
  // file is not a printer's stand-in). PDF and command output never stop for paper.
  bool pause = true;
  // What the printer file's bytes are: code page 437, as a line printer takes them, or
  // UTF-8 for cat, lp and a text editor. PDFs and commands get the printer's bytes.
  FileEncoding encoding = FileEncoding::Cp437;

  // "inventory.ini line 4: unknown key "papr" in [printer]", in line order.
  std::vector<std::string> problems;
};

constexpr const char* SettingsFileName = "inventory.ini";

// Names the printer file may not take (the data files, the journal): true refuses one.
using ReservedName = std::function<bool(const std::string&)>;

// Reads `dir`/inventory.ini.
Settings ReadSettings(const std::string& dir, const ReservedName& reserved = {});
// The same from the file's text (`file` names it in the problems).
Settings ParseSettings(const std::string& text, const std::string& file = SettingsFileName,
                       const ReservedName& reserved = {});

// The problems in one screen line: the first, and how many more there are.
std::string ProblemLine(const Settings& settings);
