/*
 * Runs the keyboard and screen side of the end-of-month procedures: picking stores from a numbered
 * list, choosing an output, confirming a step, and showing notices around the index sorts. Typed
 * store lines pass through AskTypedLine, which separates Esc, unusable input and a number; the two
 * dialogues that call it apply their own range rules and loop on a refusal. Colours are state
 * shared through the console: a refusal leaves its own set, so each dialogue sets them again
 * before it asks. The reports take their print target from here too.
 */
#include "eom/report_framework.h"

#include <optional>
#include <string>

#include "core/numfmt.h"
#include "model/category_order.h"
#include "ui/palette.h"

namespace {

constexpr int SelectionRow = 17;
constexpr int SelectionColumn = 10;
// Row 19 is just below the list's last row, 18, and above the hints on rows 20 and 22, so a
// refusal overwrites neither.
constexpr int RefusalRow = 19;
// The first store line is asked on the list's own colours, each next one in these.
constexpr Colours NextQuestion{Colour::LightGreen, Colour::DarkGrey};

}  // namespace

void ListStoreLines(Program& p) {
  Console& con = p.con;
  for (int i = 1; i <= p.StoreCount && i <= HighestStoreLine; ++i) {
    int rowOffset = i >= 16 ? 15 : 0;
    int columnOffset = i >= 16 ? 40 : 0;
    // "#", the line as a number item, StoreName, a blank and StoreMonth, laid out from
    // the record's fields and put as one text: the print rules put it in the same cells
    // as the items one by one.
    const StoreInfoRecord& store = StoreInfo(p, i);
    char text[1 + NumberRoom + 1 + 25 + 1 + 10];
    size_t n = 0;
    auto shown = [&](std::string_view field, size_t width) {
      // Cuts a field at its width, which keeps n inside the buffer, but does not pad a shorter
      // one; NUL characters become blanks.
      for (char c : field.substr(0, width)) text[n++] = c == '\0' ? ' ' : c;
    };
    text[n++] = '#';
    n += NumberItemInto(text + n, static_cast<long>(i));
    shown(store.name, 25);
    text[n++] = ' ';
    shown(store.currentMonth, 10);
    con.At(i - rowOffset + 3, columnOffset + 1).Text(std::string_view(text, n));
  }
}

// Leaves the alarm colours set, so the caller must set its own before drawing anything else.
void ShowRefusal(Program& p, int row, std::string_view message) {
  Console& con = p.con;
  Paint(con, Palette::Alarm);
  con.At(row, SelectionColumn).Text(message);
  con.Beep();
}

void ClearRefusal(Program& p, int row, int background) {
  Console& con = p.con;
  con.Color(Colour::White, background);
  // 80 - 10 + 1 = 71 blanks cover columns 10 to 80, whatever the length of the old message.
  con.At(row, SelectionColumn).Spaces(80 - SelectionColumn + 1);
}

namespace {

// Blanks what was typed after a refused answer, so the question stands as it was first asked.
void ClearAnswer(Console& con, int row, int column, std::string_view prompt) {
  // The answer is taken to start two cells after the prompt: a 35-character prompt at column 10
  // gives column 47, and columns 47 to 54 are blanked.
  con.At(row, column + static_cast<int>(prompt.size()) + 2).Spaces(8);
}

// A store line typed after `prompt` at (row, column). Unlike a numeric input, what is not
// a number asks no "Redo from start" on the lines below (they hold the store list and
// the refusal): it comes back empty, for the caller to refuse on its message row and ask
// again in place. Esc comes back as `escaped`.
struct TypedLine {
  std::optional<int16_t> line;
  bool escaped = false;
};

TypedLine AskTypedLine(Console& con, int row, int column, std::string_view prompt) {
  const std::string typed = con.At(row, column).PromptInput(prompt, InputOptions{.escape = true});
  // Asked before parsing, so that Esc is not mistaken for an empty or unreadable answer.
  if (con.Escaped()) return {std::nullopt, true};
  const std::optional<double> v = ParseNumber(typed);
  if (!v) return {};
  // Fractions round to the nearest whole line, halves to the even one: 2.5 gives 2, 3.5 gives 4.
  const double n = RoundHalfEven(*v);
  // The range must be checked before the cast, which is undefined for a value int16_t cannot hold;
  // 40000 therefore comes back empty, like text that is no number.
  if (n < -32768 || n > 32767) return {};
  return {static_cast<int16_t>(n), false};
}

std::string NotANumberMessage() { return "Redo from start"; }

std::string NoStoreMessage(const Program& p, int line) {
  return "No store on line " + std::to_string(line) + ";  enter 1 to " + std::to_string(p.StoreCount);
}

}  // namespace

void ShowStoreWarning(Console& con, const std::string& name, std::initializer_list<std::string_view> lines,
                      std::string_view question) {
  con.Cls();
  con.At(8, 5).Text("FOR ").Text(name).LineEnd();
  int row = 10;
  // Rows 10 to 13 hold four lines; a fifth would be written on row 14, where the question goes.
  for (std::string_view line : lines) con.At(row++, 5).Text(line).LineEnd();
  con.At(14, 5).Text(question).LineEnd();
}

bool StoreWarningKey(Program& p, int line, std::initializer_list<std::string_view> lines,
                     std::string_view question, char go) {
  Console& con = p.con;
  Paint(con, Palette::Screen);
  ShowStoreWarning(con, StoreName(p, line), lines, question);
  const std::string key = con.WaitKey();
  // Only the key is upper-cased, so `go` has to be passed as a capital letter.
  return UpperCase(key) == std::string(1, go);
}

void ShowStoreList(Program& p, bool headingsOverBothColumns) {
  Console& con = p.con;
  Paint(con, Palette::Screen);
  con.Cls();
  con.At(1, 31).Text("Current");
  con.At(2, 5).Text("Company");
  con.At(2, 33).Text("Month");
  if (headingsOverBothColumns) {
    con.At(1, 71).Text("Current");
    con.At(2, 45).Text("Company");
    con.At(2, 73).Text("Month");
  }
  ListStoreLines(p);
}

StoreSelection SelectStoreLines(Program& p) {
  Console& con = p.con;
  ShowStoreList(p, false);
  con.At(20, 15).Text("Enter <99> to Start");
  con.At(22, 15).Text("Enter <98> to ABANDON PROCEDURE and Return to MENU");

  static constexpr std::string_view First = "Enter Line # of Location for Report";
  static constexpr std::string_view Next = "Enter Line # of Next Location for Report";
  StoreSelection result;
  // 0 for a bare ENTER; nullopt for what is no number; Esc abandons, as 98 does.
  auto ask = [&]() -> std::optional<int16_t> {
    TypedLine typed;
    if (result.count == 0) {
      Paint(con, Palette::Screen);
      typed = AskTypedLine(con, SelectionRow, SelectionColumn, First);
    } else {
      // Once a line is selected, a 0 is asked again without a message; before that it reaches the
      // loop below and is refused as naming no store.
      do {
        Paint(con, NextQuestion);
        typed = AskTypedLine(con, SelectionRow, SelectionColumn, Next);
        // Blanks columns 51 to 53; the answer to this 40-character prompt starts at 52, so its
        // first two characters go.
        con.At(SelectionRow, 51).Text("   ");
      } while (typed.line == int16_t{0});
    }
    if (typed.escaped) return int16_t{98};
    return typed.line;
  };
  bool refused = false;
  for (std::optional<int16_t> typed = ask();; typed = ask()) {
    // The old message stays up while the user types and goes once an answer is in, before that
    // answer is judged.
    if (refused) ClearRefusal(p, RefusalRow);
    refused = false;
    const int16_t n = typed.value_or(0);
    // Comes before the store check, so 31 and up end the dialogue even though they name no store.
    // Typing 99 first returns a selection with count 0 that is not abandoned.
    if (typed && n > HighestStoreLine) {
      result.abandoned = n == 98;
      return result;
    }
    if (!typed) {
      ShowRefusal(p, RefusalRow, NotANumberMessage() + ",  <99> to Start,  <98> to ABANDON");
      refused = true;
    } else if (n < 1 || n > p.StoreCount) {
      ShowRefusal(p, RefusalRow, NoStoreMessage(p, n) + ",  <99> to Start,  <98> to ABANDON");
      refused = true;
    } else if (result.count >= MaxSelectedStoreLines) {
      ShowRefusal(p, RefusalRow, "The list is full (31 lines);  <99> to Start,  <98> to ABANDON");
      refused = true;
    }
    if (refused) {
      // The blanks are written in the current colours, so those of the question must replace the
      // alarm colours first.
      Paint(con, result.count == 0 ? Palette::Screen : NextQuestion);
      ClearAnswer(con, SelectionRow, SelectionColumn, result.count == 0 ? First : Next);
      continue;
    }
    Paint(con, Palette::Heading);
    if (n <= 15) {
      con.At(3 + n, 30).Text("Selected");
    } else {
      con.At(n - 12, 70).Text("Selected");
    }
    result.lines[static_cast<size_t>(++result.count)] = n;
    Paint(con, Palette::Screen);
  }
}

int16_t AskStoreLine(Program& p, int row, int column, std::string_view prompt, int messageRow) {
  Console& con = p.con;
  // The caller's colours, foreground in the low four bits and background in bits 4 to 6: 0x1F is
  // 15 on 1. They are put back after each refusal and before returning.
  const uint8_t attr = con.Attribute();
  bool refused = false;
  for (;;) {
    const TypedLine typed = AskTypedLine(con, row, column, prompt);
    // Esc goes back to the menu, as ENTER does.
    const int16_t line = typed.escaped ? int16_t{0} : typed.line.value_or(-1);
    // Input that is no number was turned into -1, so it fails here as a typed negative does;
    // typed.line still tells the two apart for the message.
    if (line >= 0 && line <= p.StoreCount && line <= HighestStoreLine) {
      if (refused) ClearRefusal(p, messageRow, (attr >> 4) & 0x07);
      con.Color(attr & 0x0F, (attr >> 4) & 0x07);
      return line;
    }
    if (refused) ClearRefusal(p, messageRow, (attr >> 4) & 0x07);
    refused = true;
    ShowRefusal(p, messageRow,
                (typed.line ? NoStoreMessage(p, line) : NotANumberMessage()) + ",  or <ENTER> for the Menu");
    con.Color(attr & 0x0F, (attr >> 4) & 0x07);
    ClearAnswer(con, row, column, prompt);
  }
}

ReportOutput ChooseOutput(Program& p) {
  Console& con = p.con;
  con.Cls();
  con.At(10, 10).Text("Enter  P  for Printer Output");
  con.At(13, 10).Text("Enter  S  for Screen Output");
  std::string key = con.WaitKey();
  if (key == "S" || key == "s") {
    con.Background(Colour::LightGrey);
    con.Cls();
    return ReportOutput::Screen;
  }
  con.Cls();
  // Only waits for ENTER; what is typed is not used.
  con.At(15, 10).PromptInput("Put Printer on Line;   Adjust Paper;  <ENTER> when ready");
  con.Cls();
  return ReportOutput::Printer;
}

// Shows the notice and calls the sort without looking at CategoryOrderFlag;
// EnsureCategoryOrderShown looks at it first.
void OrderIndexByCategoryShown(Program& p) {
  Console& con = p.con;
  con.Cls();
  Paint(con, Palette::Screen);
  con.At(15, 10).Text("SORT ROUTINE IN-PROGRESS");
  con.Refresh();
  OrderIndexByCategory(p);
}

void EnsureCategoryOrderShown(Program& p) {
  if (!p.CategoryOrderFlag) OrderIndexByCategoryShown(p);
}

void RestoreIndexOrderShown(Program& p) {
  // Returns before touching the screen, so a procedure that never left stock-number order shows no
  // exit message.
  if (!p.CategoryOrderFlag) return;
  Console& con = p.con;
  con.Cls();
  Paint(con, Palette::Screen);
  con.At(10, 5).Text("Exiting EOM Reports ...  Resorting Stock Numbers");
  con.Refresh();
  RestoreIndexOrder(p);
}

PrintTarget& ReportTarget(Program& p, const ReportContext& r) {
  if (r.output == ReportOutput::Screen) return p.con;
  return p.printer;
}

void AddressEnvelope(Program& p, int line) {
  Console& con = p.con;
  con.At(20, 10).PromptInput("PUT PRINTER ON LINE, READY FOR FIRST LINE OF ADDRESS, <ENTER>");
  con.Cls();
  const StoreInfoRecord& store = StoreInfo(p, line);
  p.printer.Tab(35).Field(store.name, 25).LineEnd();
  // All four address lines are printed even when empty, so each envelope has five lines before the
  // form feed.
  for (const std::string* address : {&store.address1, &store.address2, &store.address3, &store.address4})
    p.printer.Tab(35).Field(*address, 20).LineEnd();
  p.printer.FormFeed();
}
