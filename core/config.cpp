/*
 * Turns the text of the settings file into a Settings value, gathering complaints on the way
 * instead of stopping at one. ReadSettings loads the file and hands its text to ParseSettings,
 * which lets inih pull lines through ReadLine and push each key and value into Handle. Both
 * callbacks work on one Parse, so the line ReadLine has just counted is the one Handle blames.
 * What depends on the whole file is checked after the parse, and the complaints are then sorted
 * and worded; ProblemLine cuts them down for the screen.
 */
#include "core/config.h"

#include <ini.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "core/cp437.h"
#include "core/datafile.h"

namespace {

std::string Lower(std::string s) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // above 127 can be as plain char.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

struct Parse {
  Settings settings;
  std::string file;
  ReservedName reserved;
  std::istringstream text;
  // The number of the last line handed out, counting from 1; 0 before the first.
  int line = 0;
  // Where `output` was last set, kept because the check for a missing command runs after the
  // parse.
  int outputLine = 0;
  // Lines already named, so that a line is told once.
  std::vector<std::pair<int, std::string>> problems;

  void Problem(int at, const std::string& what) { problems.emplace_back(at, what); }
};

// inih reads line by line through here, which lets the handler know the line number.
char* ReadLine(char* str, int num, void* stream) {
  auto* p = static_cast<Parse*>(stream);
  std::string line;
  if (!std::getline(p->text, line)) return nullptr;
  ++p->line;
  // The 2 leaves room for the newline and the closing zero: a buffer of 200 takes 198 characters.
  // A longer line goes on as a blank one, so inih's line count stays in step with ours.
  if (line.size() + 2 > static_cast<size_t>(num)) {
    p->Problem(p->line, "line too long");
    line.clear();
  }
  line += '\n';
  std::copy(line.begin(), line.end(), str);
  str[line.size()] = '\0';
  return str;
}

// A value in double quotes keeps its spaces: "  Call us on 555-0101".
std::string Unquote(const std::string& v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
  return v;
}

std::string Quoted(const std::string& v) { return "\"" + v + "\""; }

void SetNotice(Parse& p, std::optional<std::string>& target, const std::string& name,
               const std::string& value) {
  // Converted before it is measured, so the limit counts screen characters: 80 accented letters
  // may be 160 bytes of UTF-8 and still fit.
  std::optional<std::string> bytes = Utf8ToCp437(Unquote(value));
  if (!bytes) {
    p.Problem(p.line, name + " holds a character the screen cannot show");
  } else if (bytes->size() > 80) {
    p.Problem(p.line, name + " is longer than 80 characters");
  } else {
    target = *bytes;
  }
}

// Returns 1 even for a refused value, since inih takes 0 as an error on that line. A refused value
// leaves the setting as it was, and a repeated key overwrites the earlier one.
int Handle(void* user, const char* sectionText, const char* nameText, const char* valueText) {
  auto* p = static_cast<Parse*>(user);
  Settings& s = p->settings;
  // Section and key match in any case; the value keeps its own, which notices, file names and
  // commands need.
  const std::string section = Lower(sectionText), name = Lower(nameText), value = valueText;
  if (section == "title") {
    if (name == "notice1") return SetNotice(*p, s.noticeLine1, name, value), 1;
    if (name == "notice2") return SetNotice(*p, s.noticeLine2, name, value), 1;
  } else if (section == "printer") {
    const std::string v = Lower(value);
    if (name == "output") {
      p->outputLine = p->line;
      if (v == "file")
        s.output = Settings::Output::File;
      else if (v == "pdf")
        s.output = Settings::Output::Pdf;
      else if (v == "command")
        s.output = Settings::Output::Command;
      else
        p->Problem(p->line, "output must be file, pdf or command, not " + Quoted(value));
      return 1;
    }
    if (name == "file") {
      // A plain name: the printer file stays in the data directory.
      std::string f = Unquote(value);
      if (f.empty() || f == "." || f == ".." || f.find('/') != std::string::npos)
        p->Problem(p->line, "file must be a file name in the data directory, not " + Quoted(value));
      else if (p->reserved && p->reserved(f))
        p->Problem(p->line,
                   "file " + Quoted(f) + " is one of the program's own files; printing to " + s.printerFile);
      else
        s.printerFile = f;
      return 1;
    }
    if (name == "command") {
      // Not unquoted: "my tool" "x" would lose its outer quotes and become my tool" "x.
      if (value.empty())
        p->Problem(p->line, "command is empty");
      else
        s.command = value;
      return 1;
    }
    if (name == "pause") {
      if (v == "yes")
        s.pause = true;
      else if (v == "no")
        s.pause = false;
      else
        p->Problem(p->line, "pause must be yes or no, not " + Quoted(value));
      return 1;
    }
    if (name == "encoding") {
      if (v == "cp437")
        s.encoding = FileEncoding::Cp437;
      else if (v == "utf-8" || v == "utf8")
        s.encoding = FileEncoding::Utf8;
      else
        p->Problem(p->line, "encoding must be cp437 or utf-8, not " + Quoted(value));
      return 1;
    }
    if (name == "paper") {
      if (v == "a4")
        s.paper = Paper::A4;
      else if (v == "letter")
        s.paper = Paper::Letter;
      else
        p->Problem(p->line, "paper must be A4 or Letter, not " + Quoted(value));
      return 1;
    }
  } else {
    p->Problem(p->line, "unknown section [" + std::string(sectionText) + "]");
    return 1;
  }
  p->Problem(p->line, "unknown key " + Quoted(nameText) + " in [" + sectionText + "]");
  return 1;
}

}  // namespace

Settings ParseSettings(const std::string& text, const std::string& file, const ReservedName& reserved) {
  Parse p;
  p.file = file;
  p.reserved = reserved;
  p.text.str(text);
  int first = ini_parse_stream(ReadLine, &p, Handle, &p);
  // inih returns the first line it could not take, so of several malformed lines one is told.
  // Negative results are not line numbers.
  if (first > 0 &&
      std::none_of(p.problems.begin(), p.problems.end(), [&](auto& q) { return q.first == first; }))
    p.Problem(first, "not a [section] or key = value line");
  Settings& s = p.settings;
  // Only now is it certain that no command follows: `command` may stand below `output`.
  if (s.output == Settings::Output::Command && s.command.empty()) {
    p.Problem(p.outputLine, "output = command needs a command; printing to " + s.printerFile);
    s.output = Settings::Output::File;
  }
  // Unknown sections are told once, at their first key.
  std::stable_sort(p.problems.begin(), p.problems.end(), [](auto& a, auto& b) { return a.first < b.first; });
  // The checks after the parse append their problems last, hence the sort. Three keys under one
  // unknown section leave a single message, at the first key's line.
  std::vector<std::string> seen;
  for (auto& [line, what] : p.problems) {
    if (what.rfind("unknown section", 0) == 0) {
      if (std::find(seen.begin(), seen.end(), what) != seen.end()) continue;
      seen.push_back(what);
    }
    s.problems.push_back(file + (line > 0 ? " line " + std::to_string(line) : "") + ": " + what);
  }
  return s;
}

Settings ReadSettings(const std::string& dir, const ReservedName& reserved) {
  std::string path = dir + "/" + ResolveFileName(dir, SettingsFileName);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Settings s;
    if (errno != ENOENT) s.problems.push_back(std::string(SettingsFileName) + ": " + FailureText(errno));
    return s;
  }
  std::ostringstream text;
  // An empty file inserts nothing, which leaves the text empty and the defaults in force.
  text << in.rdbuf();
  return ParseSettings(text.str(), SettingsFileName, reserved);
}

std::string ProblemLine(const Settings& settings) {
  if (settings.problems.empty()) return "";
  std::string line = settings.problems.front();
  size_t more = settings.problems.size() - 1;
  // With 2 more the tail is 13 characters, so a long first problem is cut to 64, and with the dots
  // the line is exactly 80.
  std::string tail = more > 0 ? " (and " + std::to_string(more) + " more)" : "";
  // One screen line, and the count of the others stays on it.
  if (line.size() + tail.size() > 80) line = line.substr(0, 80 - tail.size() - 3) + "...";
  return line + tail;
}
