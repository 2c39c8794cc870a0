#include "app/startup.h"

#include "app/dispatcher.h"
#include "app/settings.h"
#include "core/console.h"
#include "core/printer.h"
#include "model/data_files.h"
#include "model/file_check.h"
#include "model/file_names.h"
#include "ui/damaged_files.h"

namespace {

std::string Line80(const std::string& text) { return FieldText(text, 80); }

// The exit status when the user leaves at the check of damaged data files.
constexpr int LeftOverDamagedFiles = 2;

// The title stays at least this long, loading included.
constexpr double TitleSeconds = 4.0;

}  // namespace

void TitleScreen(Program& p) {
  Console& con = p.con;
  con.Color(14, 13);
  con.Cls();
  con.At(5, 17).Text(" FILE LOADING AND INITIALIZATION IN PROGRESS ").LineEnd();
  con.Color(15, 1);
  con.At(13, 26).Text("  ").LineEnd();
  con.At(15, 34).Text(" Version 1.5 ").LineEnd();
  con.At(17, 1).Text(Line80(p.noticeLine1)).LineEnd();
  con.At(18, 1).Text(Line80(p.noticeLine2)).LineEnd();
  if (!p.settingsProblem.empty()) {
    con.Color(15, 4);
    con.At(21, 1).Text(Line80(p.settingsProblem)).LineEnd();
  }
  con.Refresh();
}

namespace {

// On a screen of its own: drawn over a form, the message would read as part of it.
void ShowFatal(Console& con, const std::string& message) {
  con.Color(7, 0);
  con.Cls();
  con.Text(message).LineEnd();
  con.Text("Hit any key to return to system");
  con.WaitKey();
}

// Seconds between two readings of the seconds-since-midnight clock, also across midnight.
double Elapsed(double start, double now) {
  double d = now - start;
  return d < 0 ? d + 86400.0 : d;
}

}  // namespace

int RunInventory(Terminal& terminal, Platform& platform, const std::string& dataDir, SharedRun shared) {
  Console con(terminal);
  Settings settings = ReadSettings(dataDir, IsProgramFileName);
  Printer printer(dataDir + "/" + settings.printerFile);
  // The name is checked with the settings; a link under an allowed name is checked here.
  printer.SetFileCheck([dataDir](int fd) {
    std::string file = ProgramFileOpenAs(dataDir, fd);
    return file.empty() ? file : "is " + file + ", one of the program's own files: nothing is printed to it";
  });
  Program p(con, printer, platform, dataDir);
  ApplySettings(settings, p);
  return RunInventory(p, shared);
}

int RunInventory(Program& p, SharedRun shared) {
  Console& con = p.con;
  Platform& platform = p.platform;
  try {
    TitleScreen(p);
    double start = platform.SecondsSinceMidnight();
    // An operation a crash interrupted is finished (or, never committed, forgotten)
    // before any data file is opened.
    std::string completed =
        shared.locks ? p.journal.JoinCopies(*shared.locks, shared.alone) : p.journal.Recover();
    // Held whenever this copy is not waiting for a key: another copy's commit writes the
    // files only between two reads.
    if (shared.locks) shared.locks->BeginRead();
    if (!completed.empty()) {
      con.Color(15, 1);
      // Row 21 is the settings problem's; both can stand.
      con.At(22, 1).Text(FieldText(completed + ", press any key", 80));
      con.WaitKey();
    }
    OpenDataFiles(p, false);
    LoadTables(p);
    if (shared.readOnly) {
      p.ReadOnlyTerminal = true;
      p.journal.NeverWrites();
      GoReadOnly(p);
    }
    // The title's pause holds no read: other terminals commit meanwhile.
    int reads = shared.locks ? shared.locks->PauseReads() : 0;
    for (double e = Elapsed(start, platform.SecondsSinceMidnight()); e < TitleSeconds;
         e = Elapsed(start, platform.SecondsSinceMidnight())) {
      platform.Sleep(std::min(0.05, TitleSeconds - e));
    }
    if (shared.locks) {
      shared.locks->ResumeReads(reads);
      p.journal.CatchUp();
    }
    ShowSettingsProblems(p);
    if (!CheckDataFiles(p)) {
      CloseDataFiles(p);
      return LeftOverDamagedFiles;
    }
    RunScreens(p, ScreenId::MainMenu);
    CloseDataFiles(p);
    return 0;
  } catch (const FatalError& e) {
    ShowFatal(con, e.what());
    return 1;
  }
}
