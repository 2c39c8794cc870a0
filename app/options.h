// The command line. With no arguments the program is the menu program it always was;
// the options add a data directory, the CSV export and the CSV import, which need no
// terminal.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

struct Options {
  enum class Action { Run, Help, Version, ExportCsv, ImportCsv, CheckSettings, Usage };
  Action action = Action::Run;
  std::string dataDir;     // empty: the current directory
  std::string exportDir;   // --export-csv
  std::string importFile;  // --import-csv
  bool apply = false;      // --apply: the import writes
  bool readOnly = false;   // --read-only: a terminal that looks up and prints, never writes
  std::string error;       // what was wrong, for Usage
};

Options ParseOptions(int argc, const char* const* argv);
std::string UsageText();

// --check-settings: every problem of `dir`/inventory.ini on `out`, one a line with its
// line number, and status 1; or a line that says the settings are fine, and status 0.
int CheckSettings(const std::string& dir, std::FILE* out);

// Does what the options ask short of running the screens: help, the version, usage
// (status 2), the export, moving into --data's directory. A status means the program is
// done.
// `readOnly` is set for --read-only.
std::optional<int> HandleOptions(int argc, const char* const* argv, std::string_view version, bool& readOnly);
