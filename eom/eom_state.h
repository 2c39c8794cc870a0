// The end-of-month room's own state: what a report run works with and where a stopped
// count merge goes on. Only the end-of-month screens see it.
#pragma once

#include <cstdint>
#include <string>

// Where a report goes.
enum class ReportOutput { Printer, Screen };

// What one run of an end-of-month report and its shared routines read and write: each
// report holds its own, and sets the type, output and store line before it prints
// anything.
struct ReportContext {
  enum class Type { None, CountSheet, EomSummary, MidMonthSummary };
  Type reportType = Type::None;
  ReportOutput output = ReportOutput::Printer;
  int16_t storeLine = 0;
  int lineCounter = 0;  // lines on the current printer or screen page
  int pageNumber = 0;   // pages of the current store's count sheet
  std::string groupName;
  // The summaries' totals. Margins and their sums are held wide: a margin of an absurd
  // price and cost, or a large group, must not wrap.
  long itemCount = 0;
  long long marginSum = 0;
  long long groupAverage = 0;
  double groupValue = 0;
  double groupCostOfSales = 0;
  double storeValue = 0;
  double storeCostOfSales = 0;
  long groupCount = 0;
  long long sumOfGroupAverages = 0;
};

// Where an interrupted count merge goes on. The position is kept with the key of the item
// there (category code and stock number), so that the resume finds its place again even
// when the index changed in between: it starts at the first item at or after that key.
struct MergeResumePoint {
  int16_t position = 0;  // 0: no interrupted merge
  int16_t storeLine = 0;
  std::string categoryCode;
  std::string stockNumber;
};

// What the end-of-month room keeps for the whole run (a stopped count merge goes on at
// the next F2, also after the menu was left).
struct EomState {
  MergeResumePoint MergeResume;
};
