// The category and manufacturer code editors (data codes menu F2 and F3): one
// editor, told by a CodeTable which file, count, code width and prompts to use.
#include "st/code_editor.h"

#include <cstdint>
#include <vector>

#include "model/code_line.h"
#include "ui/damaged_files.h"

namespace {

// Where the editor's refusal of a line number shows: under its two lines of guidance
// and its question, clear of the list (which ends before column 45).
constexpr int MessageRow = 9;
constexpr int RightColumn = 45;

}  // namespace

bool IsListedLineNumber(int16_t n, int count) {
  // A new line needs a line number after the count; there is none after 32767.
  if (n == 0) return count < INT16_MAX;
  return n == 99 || (n >= 1 && n <= count);
}

void CategoryCodeEditor(Program& p) { CodeEditor(p, CategoryCodes); }
void ManufacturerCodeEditor(Program& p) { CodeEditor(p, ManufacturerCodes); }

void CodeEditor(Program& p, const CodeTable& t) {
  Console& con = p.con;
  const int16_t& count = p.*t.data.count;
  for (;;) {
    // The list, and the question of the line number until a listed one is answered.
    int16_t n = 0;
    // The lines as listed, and the empty one after them: a save compares with these.
    std::vector<CodeRecord> listed;
    for (bool refused = false;; refused = true) {
      con.Cls();
      con.LineEnd();
      listed.assign(1, CodeRecord{});
      const int newLine = count < INT16_MAX ? count + 1 : count;
      for (int k = 1; k <= newLine; ++k) listed.push_back(ReadCodeLine(p, t.data, static_cast<int16_t>(k)));
      for (int k = 1; k <= count; ++k) {
        const CodeRecord& r = listed[static_cast<size_t>(k)];
        con.Text("   #").Number(static_cast<long>(k)).Text("  ").Text(r.code).Text("  ");
        con.Text(r.description).LineEnd();
      }
      con.At(3, RightColumn).Text("ENTER LINE NUMBER TO CHANGE").LineEnd();
      con.At(5, RightColumn).Text("ENTER <99> FOR MENU").LineEnd();
      if (refused) con.At(MessageRow, RightColumn).Text(LineNotInListMessage).LineEnd();
      con.At(7, RightColumn).PromptInput(t.lineNumberPrompt, n, InputOptions{.escape = true});
      if (con.Escaped()) n = 99;  // Esc goes to the menu, as 99 does
      if (IsListedLineNumber(n, count)) break;
    }
    con.Cls();
    if (n == 99 || RefuseWrite(p)) return;
    if (n == 0) n = NewCodeLine(p, t.data);

    CodeRecord r;
    con.At(6, 10).Text("For Line Number ").Number(static_cast<long>(n)).LineEnd();
    r.code = con.At(8, 10).PromptInput(t.codePrompt);
    con.At(10, 29).Text(std::string(CodeDescriptionWidth, 'X')).LineEnd();
    r.description = con.At(10, 10).PromptInput("Enter Description");
    // The line is a listed one or the new one: it is written unless another terminal
    // changed it since it was listed.
    const CodeLineResult written = WriteCodeLine(p, t.data, n, r, listed[static_cast<size_t>(n)]);

    con.Cls();
    if (written == CodeLineResult::ChangedElsewhere) {
      con.At(5, 5).Text(ChangedElsewhereMessage).LineEnd();
    } else {
      con.At(5, 5).Text("Changes Complete").LineEnd();
    }
    if (written != CodeLineResult::ChangedElsewhere && r.code != UpperCase(r.code)) {
      // Stored as typed; but items keep their codes in upper case, so none will match.
      con.At(10, 5).Text("Note: items use upper-case codes; \"").Text(r.code).Text("\" will not match them.");
      con.At(11, 5).Text("Type it as \"").Text(UpperCase(r.code)).Text("\" for items to find it.");
    }
    const std::string more = con.At(7, 5).PromptInput("<ENTER> For Menu,  Enter <C> to Add More Codes",
                                                      InputOptions{.escape = true});
    if (con.Escaped() || more != "C") return;
  }
}
