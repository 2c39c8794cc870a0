/*
 * Carries what was read from inventory.ini into the running Program: title texts, problem lines,
 * paper prompts, and the printer's encoding, job sink and notices. ApplySettings must run before
 * the title is drawn, because the title takes its lines from the Program; the problem list it
 * stores waits there for a screen of its own. Problem and printer texts pass through ForScreen,
 * and a notice does so before it is cut, so that one byte is one screen column.
 */
#include "app/settings.h"

#include <memory>

#include "core/cp437.h"
#include "core/records.h"
#include "ui/damaged_files.h"
#include "ui/palette.h"

namespace {

// The maker's notice lines, unless inventory.ini has its own.
constexpr const char* DefaultNotice1 = "  Inventory control for multi-location retail stores";
constexpr const char* DefaultNotice2 = "  Data files are kept in the current directory";

// Messages are UTF-8 (they quote the file); the screen takes code page 437.
std::string ForScreen(const std::string& text) {
  if (std::optional<std::string> bytes = Utf8ToCp437(text)) return *bytes;
  std::string out;
  for (char c : text) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  return out;
}

}  // namespace

void ApplySettings(const Settings& settings, Program& p) {
  p.noticeLine1 = settings.noticeLine1.value_or(DefaultNotice1);
  p.noticeLine2 = settings.noticeLine2.value_or(DefaultNotice2);
  p.settingsProblem = ForScreen(ProblemLine(settings));
  p.paperPrompts = settings.output == Settings::Output::File && settings.pause;
  p.settingsProblems.clear();
  for (const std::string& problem : settings.problems) p.settingsProblems.push_back(ForScreen(problem));
  p.printer.SetFileEncoding(settings.encoding);
  switch (settings.output) {
    case Settings::Output::File: break;
    case Settings::Output::Pdf:
      p.printer.SetJobSink(std::make_unique<PdfSink>(p.dataDir, settings.paper, p.platform));
      break;
    case Settings::Output::Command:
      p.printer.SetJobSink(std::make_unique<CommandSink>(settings.command));
      break;
  }
  // The handler keeps a reference to the Console, which must outlive the printer's last notice.
  Console& con = p.con;
  p.printer.SetNoticeHandler([&con](const std::string& message) { ShowPrinterNotice(con, message); });
}

void ShowSettingsProblems(Program& p) {
  if (p.settingsProblems.empty()) return;
  Console& con = p.con;
  Paint(con, Palette::Alarm);
  con.Cls();
  con.At(2, 5).Text("PROBLEMS IN inventory.ini: THE PROGRAM GOES ON WITHOUT THESE LINES").LineEnd();
  Paint(con, Palette::AlarmDetail);
  ShowProblems(con, p.settingsProblems, 20, "... and more: inventory --check-settings lists them all");
  Paint(con, Palette::Alarm);
  con.At(22, 5).Text("Press Any Key to go on").LineEnd();
  con.WaitKey();
}

std::string FitNotice(std::string text, size_t room) {
  if (text.size() <= room) return text;
  const size_t open = text.find('"');
  const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
  if (close != std::string::npos) {
    constexpr std::string_view Cut = "...";
    // For a room of 20, the 22 characters of "lpr -P office" failed give over = 2 + 3 = 5, so 8 of
    // the 13 quoted characters stay: "lpr -P o..." failed, exactly 20.
    const size_t over = text.size() - room + Cut.size();
    const size_t quoted = close - open - 1;
    text = text.substr(0, open + 1 + (quoted > over ? quoted - over : 0)) + std::string(Cut) +
           text.substr(close);
  }
  if (text.size() > room) text.resize(room);
  return text;
}

void ShowPrinterNotice(Console& con, const std::string& message) {
  constexpr std::string_view Key = "  <any key>";
  const std::string text = FitNotice(ForScreen(message), 80 - Key.size());
  con.Color(15, 1);
  con.At(24, 1).Text(FieldText(text + std::string(Key), 80));
  con.WaitKey();
}
