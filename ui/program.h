// The screens' state: the data they work on, the console, printer and platform, and what
// the screens of several areas share. One value of this struct is passed by reference to
// every screen; nothing else holds mutable state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/platform.h"
#include "core/printer.h"
#include "core/records.h"
#include "model/inventory.h"

// The screens that hand over to one another. A screen that hands over returns the next
// one to the dispatcher loop instead of calling it, so going back and forth leaves the
// stack where it was.
enum class ScreenId {
  MainMenu,
  StockInquiry,
  StockSearch,
  NewStockNumber,
  MoreNewStockNumbers,
  Exit,
};

// The values being entered on the stock movement form; kept for the whole run.
struct MovementEntry {
  std::string invoiceDate;
  int16_t quantity = 0;
  std::string fromLocation;
  std::string toLocation;
  int32_t invoiceNumber = 0;
  // How many characters each value last left on the form, so that a shorter value
  // replacing it leaves none of the old characters standing.
  int fromShown = 0;
  int toShown = 0;
  int quantityShown = 0;
  int invoiceShown = 0;
  int dateShown = 0;
  // Whether this visit has shown an item, and whether the date was typed (it is then
  // shown in the colour of typed values).
  bool itemShown = false;
  bool dateTyped = false;
  // The attribute the form was cleared with.
  uint8_t formAttribute = 0;
};

// Where a report goes.
enum class ReportOutput { Printer, Screen };

// What the end-of-month reports and their shared routines read and write while a report
// runs; kept for the whole run. Each report sets the type, output and store line before
// it prints anything.
struct ReportContext {
  enum Type : int16_t { CountSheet = 1, EomSummary = 2, MidMonthSummary = 3 };
  int16_t reportType = 0;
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

// What the screens work with: the data (Inventory) and the devices they show and print
// on, with the state that several areas' screens share.
struct Program : Inventory {
  // Tests pass a FaultStorage to fail or cut short any file call.
  Program(Console& console, Printer& printer, Platform& platform, std::string dataDir,
          Storage& storage = PosixStorage());
  ~Program();

  Console& con;
  Printer& printer;
  Platform& platform;

  // The two notice lines of the title screen, each shown 80 characters wide.
  std::string noticeLine1;
  std::string noticeLine2;
  // What is wrong in inventory.ini, in one line under the notices; empty when nothing.
  std::string settingsProblem;

  std::array<int16_t, 32> SelectedStoreLines{};

  int16_t CurrentMasterRecord = 0;
  int16_t IndexPosition = 0;
  int16_t StockNotFound = 0;
  std::string StockKey;

  // The item on the stock screens and the movement form.
  StockMasterRecord CurrentMaster;

  MovementEntry Movement;

  // End of month.
  ReportContext Report;
  MergeResumePoint MergeResume;
};
