// The page furniture of the end-of-month listings: the page-break check every listed
// line passes through, the count sheet's page heading, and the summaries' column
// headings and item line. Everything reads and writes the report's context: the store line, the
// output, the line counter, the page number and the group name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/numfmt.h"
#include "core/print_line.h"
#include "eom/eom_state.h"
#include "model/report_data.h"
#include "ui/program.h"

// A store's count-sheet page heading kept from one page to the next: the lines that are
// the same on every page, as the printer received them, for the store line and the date
// they were made with. Only the line with the page number is laid out again.
struct KeptPageHeading {
  bool made = false;
  int16_t storeLine = 0;
  std::string today;
  std::string month;     // as the page line prints it
  std::string lines[6];  // lines 1 to 3, 5, 8 and 9
  // The whole heading but the page number, when its page line went in one piece: lines 1
  // to 3 and the page line up to the number, and what follows the number (empty when
  // not made).
  std::string lead, tail;
  size_t pageColumn = 0;  // where the page number begins
};

// Breaks the page when the line counter is past the output's limit (screen 21, printer
// 62) and starts the next page with the report's heading (a count sheet's from `kept`,
// when given: see CountSheetHeading).
void PageCheck(Program& p, ReportContext& r, KeptPageHeading* kept = nullptr);
// Whether PageCheck would break the page now: a listing asks this inline after each
// line and calls PageCheck only then.
inline bool PagePast(const ReportContext& r) {
  constexpr int ScreenPageLimit = 21, PrinterPageLimit = 62;
  return r.lineCounter > (r.output == ReportOutput::Screen ? ScreenPageLimit : PrinterPageLimit);
}

// The count sheet's 10-line page heading, to the printer: page number + 1, counter + 10.
// With `kept`, the lines that do not change are taken from it when it was made for this
// store line and date, and otherwise kept there for the next page.
void CountSheetHeading(Program& p, ReportContext& r, KeptPageHeading* kept = nullptr);

enum class HeadingForm { Screen, Printer };
// Screen form: the group and store line and the column titles (counter + 5). Printer
// form: the column titles (counter + 6), then the searching notice on the screen.
void SummaryColumnHeadings(Program& p, ReportContext& r, HeadingForm form);
// The form that matches r.output.
void SummaryColumnHeadings(Program& p, ReportContext& r);

// A group's heading on the printer: an empty line, "GROUP: " and the group's name from
// column 5, an empty line. The items, on any target; and the same laid out at their
// columns from `room` (ColumnLines::RoomFor(3)): its length, or 0 when the name's line
// does not stand for its items (then the items print it).
void GroupHeadingItems(PrintTarget& out, std::string_view name);
size_t GroupHeadingQuickly(char* room, std::string_view name);

// Whether a figure's number print item (sign, digits, space) takes at most
// places + 2 characters: its magnitude has at most `places` digits.
[[gnu::always_inline]] inline bool WithinPlaces(long value, int places) {
  const long limit = places == 2 ? 100 : places == 3 ? 1000 : 10000;
  return value > -limit && value < limit;
}
[[gnu::always_inline]] inline void PutWord(char* at, uint64_t word) { std::memcpy(at, &word, 8); }

// The StoreFigures as eight 16-bit lanes: the price's two, then the six figures in their
// order.
using FigureLanes = int16_t __attribute__((vector_size(16)));
static_assert(sizeof(StoreFigures) == sizeof(FigureLanes) && offsetof(StoreFigures, beginInventory) == 4 &&
              offsetof(StoreFigures, soldYearToDate) == 14);
// WithinPlaces for each figure of `s` at once, as one comparison of the lanes: `limits`
// holds each figure's 10 to the places (100, 1000 or 10000), 0 for one that is not
// asked (and for the price's lanes).
[[gnu::always_inline]] inline bool FiguresWithin(const StoreFigures& s, FigureLanes limits) {
  FigureLanes v;
  std::memcpy(&v, &s, sizeof v);
  const FigureLanes outside = (limits != FigureLanes{}) & ~((v > -limits) & (v < limits));
  uint64_t words[2];
  std::memcpy(words, &outside, sizeof words);
  return (words[0] | words[1]) == 0;
}

// The item lines, as print items for either kind of target. `total` is beginning + in -
// out.
//
// The count sheet's: the item, its book figures, a blank column for the hand count, the
// year to date and the retail price.
template <class Out>
void CountSheetItems(Out& out, const StockMasterRecord& master, const StoreFigures& s, long total) {
  out.Field(master.stockNumber, 9).Tab(11).Field(master.description, 20);
  out.Tab(33).Number(long{s.beginInventory}).Tab(39).Number(long{s.quantityIn});
  out.Tab(44).Number(long{s.quantityOut}).Tab(49).Number(total);
  out.Tab(55).Number(long{s.soldThisMonth}).Tab(60).Text("_____");
  out.Tab(66).Number(long{s.soldYearToDate}).Tab(72).Using(tmpl::Money, s.retailPrice).LineEnd();
}
// The summaries': the item, its figures, retail price and cost.
template <class Out>
void SummaryItems(Out& out, const StockMasterRecord& master, const StoreFigures& s, long total) {
  out.Field(master.stockNumber, 9).Tab(11).Field(master.description, 15);
  out.Tab(27).Number(long{s.beginInventory}).Tab(32).Number(long{s.quantityIn});
  out.Tab(36).Number(long{s.quantityOut}).Tab(41).Number(total);
  out.Tab(48).Number(long{s.soldThisMonth}).Tab(54).Number(long{s.countedQuantity});
  out.Tab(59).Number(long{s.soldYearToDate});
  out.Tab(64).Using(tmpl::Money5, s.retailPrice).Using(tmpl::Money5, master.costPrice).LineEnd();
}
// The same lines at their columns from the item's head (see ColumnLine): false when
// they do not fit there, and the items decide.
bool CountSheetColumns(ColumnLine& line, const ItemHead& head, const StoreFigures& s, long total);
bool SummaryColumns(ColumnLine& line, const ItemHead& head, const StoreFigures& s, long total);

// Whether every one holds, each asked (none skipped): one branch on the answer, not one
// per question.
template <class... Holds>
[[gnu::always_inline]] inline bool EveryOne(Holds... holds) {
  return (static_cast<unsigned>(holds) & ...) != 0;
}

// The same lines again for the usual item, laid out at fixed places from `at` (room for
// ColumnLine::Room): every figure within the places its column leaves before the next,
// the price below 10000 once rounded, the summary's cost within its 8 places. They
// return the line's length, or 0 when the item is not such an item: then the columns
// above decide, and where they do not fit, the items. Every place up to the length is
// written, so the room need not be blank first.
[[gnu::always_inline]] inline size_t CountSheetLineQuickly(char* at, const ItemHead& head,
                                                           const StoreFigures& s, long total) {
  // Asked all at once, with one branch on the answer.
  uint32_t cents = 0;
  const bool usual =
      // Start 4, in 3, out 3, sold 3, YTD 4 places; the count is not printed.
      EveryOne(FiguresWithin(s, FigureLanes{0, 0, 10000, 1000, 1000, 0, 1000, 10000}), WithinPlaces(total, 4),
               numfmt_detail::SingleCents(s.retailPrice, cents));
  if (!ColumnLine::WordsInOrder || !usual) [[unlikely]]
    return 0;
  std::memcpy(at, head.chars, 32);
  // Each figure's word runs into the next column, which the next word then writes.
  PutWord(at + 32, ColumnLine::NumberWord(s.beginInventory));
  PutWord(at + 38, ColumnLine::NumberWord(s.quantityIn));
  PutWord(at + 43, ColumnLine::NumberWord(s.quantityOut));
  PutWord(at + 48, ColumnLine::NumberWord(total));
  PutWord(at + 54, ColumnLine::NumberWord(s.soldThisMonth));
  std::memcpy(at + 59, "_____   ", 8);
  PutWord(at + 65, ColumnLine::NumberWord(s.soldYearToDate));
  // tmpl::Money below 10000: the whole part in four, the point, the cents. Every line
  // looks its price's whole part up, so the table stays at hand (see FourDigitsInto).
  std::memcpy(at + 71, numfmt_detail::FourDigits[cents / 100].data(), 4);
  at[75] = '.';
  std::memcpy(at + 76, numfmt_detail::DigitPairs + (cents % 100) * 2, 2);
  return 78;
}
[[gnu::always_inline]] inline size_t SummaryLineQuickly(char* at, const ItemHead& head, const StoreFigures& s,
                                                        long total) {
  uint32_t cents = 0;
  const bool usual =
      // Start 3, in 2, out 3, count 3, sold 4, YTD 3 places.
      EveryOne(head.costMoney5Length == 8,
               FiguresWithin(s, FigureLanes{0, 0, 1000, 100, 1000, 1000, 10000, 1000}),
               WithinPlaces(total, 4), numfmt_detail::SingleCents(s.retailPrice, cents));
  if (!ColumnLine::WordsInOrder || !usual) [[unlikely]]
    return 0;
  std::memcpy(at, head.chars, 32);
  at[25] = ' ';
  PutWord(at + 26, ColumnLine::NumberWord(s.beginInventory));
  PutWord(at + 31, ColumnLine::NumberWord(s.quantityIn));
  PutWord(at + 35, ColumnLine::NumberWord(s.quantityOut));
  PutWord(at + 40, ColumnLine::NumberWord(total));
  PutWord(at + 47, ColumnLine::NumberWord(s.soldThisMonth));
  PutWord(at + 53, ColumnLine::NumberWord(s.countedQuantity));
  PutWord(at + 58, ColumnLine::NumberWord(s.soldYearToDate));
  // tmpl::Money5 below 10000: a blank, the whole part in four, the point, the cents.
  at[63] = ' ';
  std::memcpy(at + 64, numfmt_detail::FourDigits[cents / 100].data(), 4);
  at[68] = '.';
  std::memcpy(at + 69, numfmt_detail::DigitPairs + (cents % 100) * 2, 2);
  std::memcpy(at + 71, head.costMoney5, 8);
  return 79;
}

// One listed item of master record m to the report's target: the count sheet's line, or
// a summary's; then counter + 1 and PageCheck.
void CountSheetItemLine(Program& p, ReportContext& r, const ItemFiles& files, int16_t m,
                        const StoreFigures& s, long total);
void SummaryItemLine(Program& p, ReportContext& r, const ItemFiles& files, int16_t m, const StoreFigures& s,
                     long total);
