/*
 * Turns the command line into an Options value and does whatever needs no screens. ParseOptions
 * only fills in the struct and reports mistakes as the Usage action; HandleOptions then acts on
 * the result once. A returned status ends the program, while an empty result lets main go on to
 * the screens, by then inside the directory given with --data.
 */
#include "app/options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "app/export_csv.h"
#include "app/import_csv.h"
#include "core/config.h"
#include "core/datafile.h"
#include "model/file_names.h"

// Arguments are taken from left to right and the first decisive one wins: "--help --bogus" shows
// the help, "--bogus --help" is a usage error.
Options ParseOptions(int argc, const char* const* argv) {
  Options o;
  // Replaces whatever action was chosen so far, so a bad command line never runs half of what it
  // asked.
  auto usage = [&o](std::string error) {
    o.action = Options::Action::Usage;
    o.error = std::move(error);
    return o;
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      o.action = Options::Action::Help;
      return o;
    }
    if (arg == "--version") {
      o.action = Options::Action::Version;
      return o;
    }
    // Only noted here and checked after the loop, so --apply may stand before or after
    // --import-csv.
    if (arg == "--apply") {
      o.apply = true;
      continue;
    }
    if (arg == "--read-only") {
      o.readOnly = true;
      continue;
    }
    if (arg == "--check-settings") {
      // Any earlier action is refused, including a second --check-settings.
      if (o.action != Options::Action::Run) return usage("--check-settings goes alone (with --data DIR)");
      o.action = Options::Action::CheckSettings;
      continue;
    }
    // Without '=' the find gives npos and the name is the whole argument; "--data=/srv/stock"
    // gives "--data". The flags above match only in full, so "--apply=yes" ends up here as an
    // unknown option.
    std::string_view name = arg.substr(0, arg.find('='));
    if (name != "--data" && name != "--export-csv" && name != "--import-csv") {
      return usage(arg.rfind("-", 0) == 0 ? "unknown option " + std::string(arg)
                                          : "unexpected argument " + std::string(arg));
    }
    std::string value;
    // A longer argument must hold a '=', and the value is what follows it. "--data=" therefore
    // leaves an empty value, refused below, and does not take the next argument.
    if (name.size() < arg.size()) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < argc) {
      // Moves the loop past the value, so it is not read again as an option.
      value = argv[++i];
    }
    if (value.empty())
      return usage(std::string(name) + (name == "--import-csv" ? " needs a file" : " needs a directory"));
    // Given twice, the last --data counts.
    if (name == "--data") {
      o.dataDir = value;
    } else if (o.action == Options::Action::CheckSettings) {
      // Catches --check-settings followed by an export or import; the opposite order is caught
      // where --check-settings is read.
      return usage("--check-settings goes alone (with --data DIR)");
    } else if (name == "--export-csv") {
      if (o.action == Options::Action::ImportCsv)
        return usage("--export-csv and --import-csv do not go together");
      o.action = Options::Action::ExportCsv;
      o.exportDir = value;
    } else {
      if (o.action == Options::Action::ExportCsv)
        return usage("--export-csv and --import-csv do not go together");
      o.action = Options::Action::ImportCsv;
      o.importFile = value;
    }
  }
  if (o.apply && o.action != Options::Action::ImportCsv) return usage("--apply goes with --import-csv FILE");
  if (o.readOnly && o.action != Options::Action::Run) return usage("--read-only goes with the program's run");
  return o;
}

// The first line must hold the whole synopsis: a usage error prints the text only up to the first
// line break.
std::string UsageText() {
  return "usage: inventory [--data DIR] [--read-only | --export-csv DIR | --import-csv FILE [--apply]] "
         "[--help] [--version]\n"
         "\n"
         "Without options, runs the inventory program on the data files of the current\n"
         "directory.\n"
         "\n"
         "  --data DIR        use the data files in DIR instead of the current directory\n"
         "  --read-only       a terminal that looks up, searches and prints, and never\n"
         "                    writes or waits for another terminal's operation\n"
         "  --export-csv DIR  write stock.csv and movements.csv into DIR and exit;\n"
         "                    no data file is changed and no terminal is needed\n"
         "  --import-csv FILE show what importing FILE (the columns of stock.csv) would\n"
         "                    add and change, and every row it refuses; writes nothing\n"
         "  --apply           with --import-csv: do it, all of it or nothing\n"
         "  --check-settings  list every problem of inventory.ini with its line number\n"
         "                    (status 1), or say that it is fine (status 0)\n"
         "  --help            show this help\n"
         "  --version         show the version\n";
}

// Problems are reported before the file is looked for. A negative size means there is no settings
// file, which still counts as success, with its own message.
int CheckSettings(const std::string& dir, std::FILE* out) {
  const Settings settings = ReadSettings(dir, IsProgramFileName);
  for (const std::string& problem : settings.problems) std::fprintf(out, "%s\n", problem.c_str());
  if (!settings.problems.empty()) return 1;
  if (FileBytesOnDisk(dir, ResolveFileName(dir, SettingsFileName)) < 0)
    std::fprintf(out, "No %s in %s: the built-in settings are used\n", SettingsFileName, dir.c_str());
  else
    std::fprintf(out, "%s is fine\n", SettingsFileName);
  return 0;
}

// Sets `readOnly` whatever the outcome, but main uses it only when no status comes back.
std::optional<int> HandleOptions(int argc, const char* const* argv, std::string_view version,
                                 bool& readOnly) {
  Options o = ParseOptions(argc, argv);
  readOnly = o.readOnly;
  switch (o.action) {
    case Options::Action::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case Options::Action::Version:
      // The precision is needed because a string_view need not end in a null character.
      std::printf("inventory %.*s\n", static_cast<int>(version.size()), version.data());
      return 0;
    case Options::Action::Usage:
      std::fprintf(stderr, "inventory: %s\n%s", o.error.c_str(),
                   UsageText().substr(0, UsageText().find('\n') + 1).c_str());
      return 2;
    case Options::Action::ExportCsv: {
      std::string message;
      // The export and the import run before any change of directory, so a relative CSV path
      // counts from where the program was started, not from --data.
      bool ok = ExportCsv(o.dataDir.empty() ? "." : o.dataDir, o.exportDir, message);
      std::fprintf(ok ? stdout : stderr, "%s%s\n", ok ? "" : "inventory: ", message.c_str());
      return ok ? 0 : 1;
    }
    case Options::Action::ImportCsv:
      return ImportCsv(o.dataDir.empty() ? "." : o.dataDir, o.importFile, o.apply, stdout, stderr);
    case Options::Action::CheckSettings: return CheckSettings(o.dataDir.empty() ? "." : o.dataDir, stdout);
    case Options::Action::Run: break;
  }
  // The program works in the current directory; so does BACK, which it starts.
  if (!o.dataDir.empty() && ::chdir(o.dataDir.c_str()) != 0) {
    std::fprintf(stderr, "inventory: %s: %s\n", o.dataDir.c_str(), FailureText(errno).c_str());
    return 1;
  }
  // No status: main asks for the working directory only after this, and so gets the one given with
  // --data.
  return std::nullopt;
}
