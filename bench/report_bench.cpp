// End-of-month reports of fifteen stores to the printer, the index already in category
// order (the first report of a visit to the menu sorts it, the others find it so).
#include <fcntl.h>

#include <string>

#include "bench/bench.h"
#include "eom/invoicing.h"
#include "eom/movement_invoices.h"
#include "eom/report_framework.h"
#include "eom/reports.h"
#include "movement/movement_posting.h"

namespace {

// Stores 1 to 15, 99 to start, then what the report asks before it prints.
std::string FifteenStores(const std::string& then) {
  std::string keys;
  for (int k = 1; k <= 15; ++k) keys += std::to_string(k) + "\r";
  return keys + "99\r" + then;
}

// One key per character; a zero byte and the character after it are one key (F9 is
// "\0C").
void Type(BenchData& d, const std::string& keys) {
  d.h.quiet.keys.clear();
  for (size_t i = 0; i < keys.size(); ++i)
    d.h.quiet.keys.push_back(keys[i] == '\0' && i + 1 < keys.size() ? keys.substr(i++, 2)
                                                                    : keys.substr(i, 1));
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
    if (!d.h.quiet.keys.empty()) state.SkipWithError("the keys did not fit the screens");
  }
  RestoreIndexOrder(d.p);
}

// The stock master and the store file read in one call each, what the report printed
// written in one call (the printer file is not synced).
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
  }
}

// Invoicing: per store, F9 to the terms, the paper, a page prompt per 20 lines (and one
// more when the totals need a page of their own), the yellow copy, no envelope.
std::string InvoiceKeys(Program& p) {
  std::string keys = FifteenStores("");
  const ItemFiles files(p);
  for (int line = 1; line <= 15; ++line) {
    int lines = 0;
    keys += std::string("\0C", 2) + "\r";
    for (int i = 1; i <= p.StockIndexCount; ++i) {
      StoreStockRecord s = files.StoreLine(p.StockIndex[i].masterRecord, line);
      if (p.StockIndex[i].masterRecord <= 0 || !Carried(s) || s.soldThisMonth == 0) continue;
      if (++lines == 20) {
        keys += "\r";
        lines = 0;
      }
    }
    if (lines > 15) keys += "\r";
    keys += "\r ";
  }
  return keys;
}

void Invoicing(benchmark::State& s) {
  EnsureCategoryOrder(Largest().p);
  RunReport(s, PrintStoreInvoices, InvoiceKeys(Largest().p));
}
void InvoicingLimit(benchmark::State& s) {
  EnsureCategoryOrder(Largest().p);
  ReportLimit(s, PrintStoreInvoices, InvoiceKeys(Largest().p));
}

// Store 1, category A, to the printer.
const std::string GroupSummaryKeys = "1\rAP";
void GroupSummary(benchmark::State& s) { RunReport(s, PrintGroupSummary, GroupSummaryKeys); }
void GroupSummaryLimit(benchmark::State& s) { ReportLimit(s, PrintGroupSummary, GroupSummaryKeys); }

// The fifteen stores' movement invoice files to the printer; a store without one is
// told so and waits for ENTER.
std::string MovementInvoiceKeys(Program& p) {
  std::string keys = FifteenStores("P\r");
  for (int k = 1; k <= 15; ++k)
    if (FileBytesOnDisk(p.dataDir, StoreMovementFileName(p.StoreTable[k].abbreviation)) <= 0) keys += "\r";
  return keys;
}
void MovementInvoices(benchmark::State& s) {
  RunReport(s, PrintMovementInvoices, MovementInvoiceKeys(Largest().p));
}

// Each store's file read in one call, what was printed written in one call.
void MovementInvoicesLimit(benchmark::State& state) {
  BenchData& d = Largest();
  EmptyPrinter(d);
  Type(d, MovementInvoiceKeys(d.p));
  PrintMovementInvoices(d.p);
  std::vector<uint8_t> printed = Slurp(d.Path("PRINTER.TXT"));
  std::vector<std::string> names;
  for (int k = 1; k <= 15; ++k) {
    std::string name = StoreMovementFileName(d.p.StoreTable[k].abbreviation);
    if (FileBytesOnDisk(d.dir, name) >= 0) names.push_back(d.Path(name));
  }
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(Slurp(name).data());
    RawFile out(d.Scratch("PRINTER.TXT"), O_RDWR | O_CREAT | O_TRUNC);
    out.Write(0, printed.data(), printed.size());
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
    AddOperation("one-category summary", GroupSummary, GroupSummaryLimit),
    AddOperation("invoicing, 15 stores", Invoicing, InvoicingLimit),
    AddOperation("movement invoice print-out, 15 stores", MovementInvoices, MovementInvoicesLimit),
};

}  // namespace
