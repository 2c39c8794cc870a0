// End-of-month reports of fifteen stores to the printer, the index already in category
// order (the first report of a visit to the menu sorts it, the others find it so).
#include <fcntl.h>

#include <string>

#include "bench/bench.h"
#include "eom/report_framework.h"
#include "eom/reports.h"

namespace {

// Stores 1 to 15, 99 to start, then what the report asks before it prints.
std::string FifteenStores(const std::string& then) {
  std::string keys;
  for (int k = 1; k <= 15; ++k) keys += std::to_string(k) + "\r";
  return keys + "99\r" + then;
}

void Type(BenchData& d, const std::string& keys) {
  d.h.quiet.keys.clear();
  for (char c : keys) d.h.quiet.keys.push_back(std::string(1, c));
}

// The printer stream starts empty, so that each run prints the same bytes.
void EmptyPrinter(BenchData& d) { RawFile(d.Path("PRINTER.TXT"), O_RDWR | O_CREAT | O_TRUNC); }

void RunReport(benchmark::State& state, void (*report)(Program&), const std::string& keys) {
  BenchData& d = Largest();
  EnsureCategoryOrder(d.p);
  for (auto _ : state) {
    state.PauseTiming();
    EmptyPrinter(d);
    Type(d, keys);
    state.ResumeTiming();
    report(d.p);
  }
  RestoreIndexOrder(d.p);
}

// The stock master and the store file read in one call each, what the report printed
// written in one call, one sync.
void ReportLimit(benchmark::State& state, void (*report)(Program&), const std::string& keys) {
  BenchData& d = Largest();
  EnsureCategoryOrder(d.p);
  EmptyPrinter(d);
  Type(d, keys);
  report(d.p);
  RestoreIndexOrder(d.p);
  std::vector<uint8_t> printed = Slurp(d.Path("PRINTER.TXT"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Slurp(d.Path("ST-2.DT1")).data());
    benchmark::DoNotOptimize(Slurp(d.Path("STORE-3.DT1")).data());
    RawFile out(d.Scratch("PRINTER.TXT"), O_RDWR | O_CREAT | O_TRUNC);
    out.Write(0, printed.data(), printed.size());
    out.Sync();
  }
}

const std::string CountSheetKeys = FifteenStores("\r");
const std::string SummaryKeys = FifteenStores("P\r");

void CountSheets(benchmark::State& s) { RunReport(s, PrintCountSheets, CountSheetKeys); }
void CountSheetsLimit(benchmark::State& s) { ReportLimit(s, PrintCountSheets, CountSheetKeys); }
void EomSummary(benchmark::State& s) { RunReport(s, PrintEomSummary, SummaryKeys); }
void EomSummaryLimit(benchmark::State& s) { ReportLimit(s, PrintEomSummary, SummaryKeys); }
void MidMonthSummary(benchmark::State& s) { RunReport(s, PrintMidMonthSummary, SummaryKeys); }
void MidMonthSummaryLimit(benchmark::State& s) { ReportLimit(s, PrintMidMonthSummary, SummaryKeys); }

const int registered[] = {
    AddOperation("count sheets, 15 stores", CountSheets, CountSheetsLimit),
    AddOperation("end-of-month summary, 15 stores", EomSummary, EomSummaryLimit),
    AddOperation("mid-month summary, 15 stores", MidMonthSummary, MidMonthSummaryLimit),
};

}  // namespace
