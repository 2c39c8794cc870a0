// What every end-of-month procedure shares: the store-selection dialogue, the
// printer-or-screen choice, the category order of the in-memory stock index and its
// restoration, the store list, and the small rules the reports agree on (which output a
// report prints to, the store figures of an item, the item margin, refusing an entry).
//
// A procedure of the end-of-month menu:
//   1. EnsureCategoryOrderShown when it walks the index in category order;
//   2. SelectStoreLines, and returns at once when the dialogue was abandoned;
//   3. ChooseOutput when it may print to the screen, and sets up its own ReportContext
//      (eom/eom_state.h) before printing;
//   4. prints through ReportTarget, so that every printed character goes through Printer.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "eom/eom_state.h"
#include "model/report_data.h"
#include "ui/program.h"

// The store list holds positions 1 to 31 of StoreSelection::lines.
constexpr int MaxSelectedStoreLines = 31;
// Store lines from 31 up end the selection dialogue (98 abandons).
constexpr int HighestStoreLine = 30;

struct StoreSelection {
  int count = 0;                                           // positions 1 to count of lines are filled
  bool abandoned = false;                                  // ended with 98: the caller does nothing further
  std::array<int16_t, MaxSelectedStoreLines + 1> lines{};  // the selected store lines, [0] unused
};

// The store-selection dialogue. Fills the selection's lines from position 1 in the order the
// lines are typed; a line typed twice is in the list twice. Only lines that name a store
// (1 to StoreCount) go into the list; any other number below 31, and what is no number, is
// refused with a message on the refusal row and asked again in place (the question
// redrawn, the screen otherwise as it was), and so is a 32nd line. 31 and up end the
// dialogue, 98 abandons it, and so does Esc.
StoreSelection SelectStoreLines(Program& p);

// The screen that stops before a step about one store the user may not mean: cleared,
// "FOR <name>" on row 8, the lines from row 10, the question on row 14. The caller asks.
void ShowStoreWarning(Console& con, const std::string& name, std::initializer_list<std::string_view> lines,
                      std::string_view question);
// The same for store `line` on the screen's colours, answered by one key: true when it is
// `go` (either case), any other key says no.
bool StoreWarningKey(Program& p, int line, std::initializer_list<std::string_view> lines,
                     std::string_view question, char go);

// "P" (or any key but "S") for the printer, after the paper question; "S" for the screen,
// which is then cleared on background 7.
ReportOutput ChooseOutput(Program& p);

// The category order of model/category_order.h with what the screen says meanwhile:
// "SORT ROUTINE IN-PROGRESS" while it sorts, the exit message while the stock-number
// order is read back. Each does nothing when the index already stands so.
void OrderIndexByCategoryShown(Program& p);
void EnsureCategoryOrderShown(Program& p);
void RestoreIndexOrderShown(Program& p);

// Lists store lines 1 to StoreCount as the selection dialogue shows them: lines 1 to 15
// at column 1 of rows 4 to 18, lines 16 to 30 at column 41. No line end after the last.
void ListStoreLines(Program& p);

// On a screen cleared in 15 on 1: "Current", "Company" and "Month" over the left column
// (over both when asked), then ListStoreLines.
void ShowStoreList(Program& p, bool headingsOverBothColumns);

// Asks a store line at (row, column) until it is 0 (back to the menu; ENTER and Esc give
// 0 too) or names a store (1 to StoreCount); other answers are refused on row
// `messageRow` and asked again in place.
int16_t AskStoreLine(Program& p, int row, int column, std::string_view prompt, int messageRow);

// Shows why an entry was refused on `row` (with a beep), in white on red; the caller asks
// again. ClearRefusal blanks the row on the screen's background.
void ShowRefusal(Program& p, int row, std::string_view message);
void ClearRefusal(Program& p, int row, int background = 1);

// The printer or the console, as r.output says.
PrintTarget& ReportTarget(Program& p, const ReportContext& r);

// One envelope, as the envelope print-out and invoicing address it: the printer prompt
// at row 20, then the store's name and its four address lines at column 35, and a form
// feed.
void AddressEnvelope(Program& p, int line);
