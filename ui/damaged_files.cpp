/*
 * Stands between damaged data files and the code that would write to them. CheckDataFiles looks
 * for problems first and creates missing files only when there are none; otherwise the user picks
 * read-only work or leaving. RefuseWrite and RefuseSharedMovementFile return true once they have
 * shown their message and taken a key, so the caller must then give up its change. RunReport
 * catches a damaged record met in the middle of a report.
 */
#include "ui/damaged_files.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "model/file_check.h"
#include "model/store_location.h"
#include "ui/keys.h"
#include "ui/palette.h"

namespace {

// A long problem goes on over further, indented lines, broken between words.
std::vector<std::string> WrappedLines(const std::vector<std::string>& problems) {
  constexpr size_t Width = 77;
  std::vector<std::string> lines;
  for (const std::string& problem : problems) {
    std::string rest = problem;
    for (std::string indent; !rest.empty(); indent = "    ") {
      size_t room = Width - indent.size();
      // The search starts at index room itself, so a blank just past the limit still allows a full
      // line: 77 characters on the first, 73 after the indent.
      size_t cut = rest.size() <= room ? rest.size() : rest.rfind(' ', room);
      // Without a usable blank the word is cut hard. A cut of 0 would take nothing off rest and
      // the loop would not end.
      if (cut == std::string::npos || cut == 0) cut = std::min(room, rest.size());
      lines.push_back(indent + rest.substr(0, cut));
      rest.erase(0, cut);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    }
  }
  return lines;
}

}  // namespace

void ShowProblems(Console& con, const std::vector<std::string>& problems, int lastRow,
                  const std::string& more) {
  const std::vector<std::string> lines = WrappedLines(problems);
  int row = 4;
  for (size_t i = 0; i < lines.size() && row <= lastRow; ++i) {
    // With lastRow 18 there are 15 rows: 15 lines all fit, but of 16 only 14 are shown and row 18
    // gets the closing text.
    if (row == lastRow && lines.size() - i > 1) {
      con.At(row, 3).Text(more).LineEnd();
      break;
    }
    con.At(row++, 3).Text(lines[i]).LineEnd();
  }
}

bool CheckDataFiles(Program& p) {
  std::vector<std::string> problems = FindFileProblems(p);
  if (problems.empty()) {
    // A read-only terminal reads a missing file as empty and leaves it to a writer.
    if (!p.ReadOnlyTerminal) CreateMissingFiles(p);
    return true;
  }
  Console& con = p.con;
  Paint(con, Palette::Alarm);
  con.Cls();
  con.At(2, 5).Text("THE DATA FILES ARE DAMAGED: A CHANGE NOW COULD DESTROY DATA").LineEnd();
  Paint(con, Palette::AlarmDetail);
  ShowProblems(con, problems, 18, "... and more: repair these first, then start again");
  Paint(con, Palette::Alarm);
  con.At(20, 5).Text("Nothing has been changed. Repair the files, or restore them from a backup.").LineEnd();
  con.At(22, 5).Text("R    Go on read-only: look up, search and print; nothing is written").LineEnd();
  con.At(23, 5).Text("F10  Leave the program").LineEnd();
  for (;;) {
    std::string key = con.WaitKey();
    if (key == "r" || key == "R") break;
    // False tells the caller to leave; going on read-only returns true, as sound files do.
    if (IsExtendedKey(key, Key::F10)) return false;
    con.Beep();
  }
  GoReadOnly(p);
  return true;
}

bool RefuseWrite(Program& p) {
  if (!p.ReadOnly) return false;
  Console& con = p.con;
  Paint(con, Palette::Alarm);
  // No line end here: on row 24 it would scroll the screen up.
  con.At(24, 1).Text(FieldText(
      p.ReadOnlyTerminal ? "Read-only terminal: nothing is written here.   Press Any Key"
                         : "Read-only: the data files are damaged, nothing is written.   Press Any Key",
      79));
  con.WaitKey();
  return true;
}

bool RefuseSharedMovementFile(Program& p) {
  std::optional<SharedMovementFile> shared = FindSharedMovementFile(p);
  if (!shared) return false;
  Console& con = p.con;
  Paint(con, Palette::Alarm);
  con.At(24, 1).Text(FieldText(
      "Stores " + shared->first + " (line " + std::to_string(shared->firstLine) + ") and " + shared->second +
          " (line " + std::to_string(shared->secondLine) + ") share " + shared->file + ". Press Any Key",
      79));
  con.WaitKey();
  return true;
}

void RunReport(Program& p, void (*report)(Program&)) {
  try {
    report(p);
  } catch (const DamagedRecord& e) {
    Console& con = p.con;
    Paint(con, Palette::Alarm);
    con.Cls();
    con.At(2, 5).Text("THIS REPORT STOPPED AT A DAMAGED RECORD").LineEnd();
    Paint(con, Palette::AlarmDetail);
    ShowProblems(con, {e.what()}, 18, "");
    Paint(con, Palette::Alarm);
    con.At(20, 5)
        .Text("Nothing has been changed. Repair the files, or restore them from a backup.")
        .LineEnd();
    con.At(22, 5).Text("Press Any Key to return to the menu").LineEnd();
    con.WaitKey();
  }
}
