// What every end-of-month procedure shares: the store-selection dialogue, the
// printer-or-screen choice, the category order of the in-memory stock index and its
// restoration, the store list, and the small rules the reports agree on (which output a
// report prints to, the store figures of an item, the item margin, refusing an entry).
//
// The report context, CategoryOrderFlag and MergeResumePoint live in Program
// (st/program.h). A procedure of the end-of-month menu:
//   1. EnsureCategoryOrder when it walks the index in category order;
//   2. SelectStoreLines, and returns at once when the dialogue was abandoned;
//   3. ChooseOutput when it may print to the screen, and sets p.Report before printing;
//   4. prints through ReportTarget, so that every printed character goes through Printer.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/record_view.h"
#include "ui/program.h"

// The store list holds positions 1 to 31 of SelectedStoreLines.
constexpr int MaxSelectedStoreLines = 31;
// Store lines from 31 up end the selection dialogue (98 abandons).
constexpr int HighestStoreLine = 30;

struct StoreSelection {
  int count = 0;           // positions 1 to count of SelectedStoreLines are filled
  bool abandoned = false;  // ended with 98: the caller does nothing further
};

// The store-selection dialogue. Fills SelectedStoreLines from position 1 in the order the
// lines are typed; a line typed twice is in the list twice. Only lines that name a store
// (1 to StoreCount) go into the list; any other number below 31 is refused with a message
// and asked again, and so is a 32nd line. 31 and up end the dialogue, 98 abandons it.
StoreSelection SelectStoreLines(Program& p);

// "P" (or any key but "S") for the printer, after the paper question; "S" for the screen,
// which is then cleared on background 7.
ReportOutput ChooseOutput(Program& p);

// Puts StockIndex into category order (codes byte by byte, stock numbers within a code),
// in memory only, and sets CategoryOrderFlag.
void OrderIndexByCategory(Program& p);
// OrderIndexByCategory unless the index already stands in category order: the order is
// sorted once per visit of the menu.
void EnsureCategoryOrder(Program& p);
// When the index stands in category order, reloads the stock-number order from st-1.DT1
// (with its message) and clears the flag.
void RestoreIndexOrder(Program& p);

// Lists store lines 1 to StoreCount as the selection dialogue shows them: lines 1 to 15
// at column 1 of rows 4 to 18, lines 16 to 30 at column 41. No line end after the last.
void ListStoreLines(Program& p);

// On a screen cleared in 15 on 1: "Current", "Company" and "Month" over the left column
// (over both when asked), then ListStoreLines.
void ShowStoreList(Program& p, bool headingsOverBothColumns);

// Asks a store line at the cursor until it is 0 (back to the menu) or names a store
// (1 to StoreCount); other numbers are refused on row `messageRow`.
int16_t AskStoreLine(Program& p, int row, int column, std::string_view prompt, int messageRow);

// Shows why an entry was refused on `row` (with a beep), in white on red; the caller asks
// again. ClearRefusal blanks the row on the screen's background.
void ShowRefusal(Program& p, int row, std::string_view message);
void ClearRefusal(Program& p, int row, int background = 1);

// The printer or the console, as p.Report.output says.
PrintTarget& ReportTarget(Program& p);

// The stock master, the store file and the category codes of a procedure that walks the
// index, each read whole in one call when it starts walking. What it writes to the store
// file goes through storeLines, so that later reads see it.
struct ItemFiles {
  explicit ItemFiles(Program& p);
  // Each record is decoded once: a report of fifteen stores asks for it fifteen times.
  const StockMasterRecord& Master(int16_t m) const;
  // The StoreStockRecord of store line `line` for master record `m`. Only lines 1 to 15
  // have records; for another line the item counts as not carried (a blank record,
  // retail price 0), so nothing is listed, merged or valued for it.
  StoreStockRecord StoreLine(int16_t m, int line) const;
  // StoreLine of every index entry 1 to StockIndexCount, at [i] for entry i, read in
  // one pass before the walk: in category order each record lies far from the last,
  // and read one at a time between printed lines each would wait on memory.
  std::vector<StoreStockRecord> StoreLinesInIndexOrder(const Program& p, int line) const;
  // The description of category `code`, or "?????" when no record has it.
  std::string CategoryName(const std::string& code) const;
  RecordView masters;
  RecordView storeLines;
  std::vector<CategoryCodeRecord> categories;  // records 1 to CategoryCount at [1] on
 private:
  mutable std::vector<std::optional<StockMasterRecord>> decoded_;
  mutable std::map<std::string, std::string> names_;
  mutable StockMasterRecord outside_;
};
// The same test as the walks make: the item is carried in the store.
inline bool Carried(const StoreStockRecord& s) { return s.retailPrice > 0; }

// What the books say is there: beginning + in - out, in full (the sum of three 16-bit
// figures may not fit 16 bits).
inline long BookTotal(const StoreStockRecord& s) {
  return long{s.beginInventory} + long{s.quantityIn} - long{s.quantityOut};
}

// (retail - cost) / retail * 100, rounded half to even, held wide. A price and cost so
// absurd that the margin has no 64-bit value still give a number: it is held at
// +/- 999999999999 (so that a sum over any group still fits), and a margin that is not a number at all (a
// damaged record) is 0.
long long ItemMargin(float retailPrice, double costPrice);
// sum / count rounded half to even; 0 when count is 0.
long long AverageOf(long long sum, long count);

// The first `width` characters of a record's text field as printed: a never-written
// field's zero bytes print as spaces (the screen shows them so; the printer must not
// receive them).
std::string Shown(std::string_view field, size_t width);

// The store's name as printed (its 25 characters) and its current accounting month (10).
std::string StoreName(const Program& p, int line);
std::string StoreMonth(const Program& p, int line);
const StoreInfoRecord& StoreInfo(const Program& p, int line);

// One envelope, as the envelope print-out and invoicing address it: the printer prompt
// at row 20, then the store's name and its four address lines at column 35, and a form
// feed.
void AddressEnvelope(Program& p, int line);
