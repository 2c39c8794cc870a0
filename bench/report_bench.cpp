// End-of-month reports of fifteen stores to the printer, the index already in category
// order (the first report of a visit to the menu sorts it, the others find it so).
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "bench/bench.h"
#include "eom/invoicing.h"
#include "eom/movement_invoices.h"
#include "eom/report_framework.h"
#include "eom/reports.h"
#include "model/category_order.h"
#include "model/file_names.h"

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

// What earlier runs left for the disk is written out first, so that its writing back
// does not run into this one's time.
void SettleDisk() { ::sync(); }

void RunReport(benchmark::State& state, void (*report)(Program&), const std::string& keys) {
  BenchData& d = Largest();
  EnsureCategoryOrder(d.p);
  SettleDisk();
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

// What a report printed, as the pieces it must have handed to the printer file: before
// each question it asks while printing (a new sheet of paper between invoice pages, a
// store without a file), what was printed so far is in the file. Runs the report once.
struct Printed {
  std::vector<uint8_t> bytes;
  std::vector<size_t> ends;  // where each piece ends; the last at bytes.size()
};

Printed PrintedInPieces(BenchData& d, void (*report)(Program&), const std::string& keys) {
  EmptyPrinter(d);
  Type(d, keys);
  Printed printed;
  Printer& printer = d.p.printer;
  d.p.con.SetBeforeKeyWait([&] {
    printer.Flush();
    const auto size = static_cast<size_t>(std::max(0LL, FileBytesOnDisk(d.dir, "PRINTER.TXT")));
    if (size > (printed.ends.empty() ? 0 : printed.ends.back())) printed.ends.push_back(size);
  });
  report(d.p);
  d.p.con.SetBeforeKeyWait([&printer] { printer.Flush(); });
  const FileBytes file = Slurp(d.Path("PRINTER.TXT"));
  printed.bytes.assign(file.begin(), file.end());
  if (printed.ends.empty() || printed.ends.back() < printed.bytes.size())
    printed.ends.push_back(printed.bytes.size());
  return printed;
}

// The limit's printer file emptied, as EmptyPrinter empties the report's, outside the
// timing.
void EmptyLimitPrinter(benchmark::State& state, BenchData& d) {
  state.PauseTiming();
  RawFile(d.Scratch("PRINTER.TXT"), O_RDWR | O_CREAT | O_TRUNC);
  state.ResumeTiming();
}

// Each piece written in one call to the limit's printer file, emptied before (the
// printer file is not synced). The file stays open from one run to the next, as the
// program's printer keeps its printer file open.
void WritePieces(RawFile& out, const Printed& printed) {
  size_t from = 0;
  for (size_t end : printed.ends) {
    out.Write(static_cast<off_t>(from), printed.bytes.data() + from, end - from);
    from = end;
  }
}

// The stock master and the store file read in one call each from the open files, what
// the report printed written in as few calls as its questions allow.
void ReportLimit(benchmark::State& state, void (*report)(Program&), const std::string& keys) {
  BenchData& d = Largest();
  EnsureCategoryOrder(d.p);
  const Printed printed = PrintedInPieces(d, report, keys);
  RestoreIndexOrder(d.p);
  state.counters["pieces"] = static_cast<double>(printed.ends.size());
  state.counters["bytes"] = static_cast<double>(printed.bytes.size());
  RawFile masters(d.Path("ST-2.DT1"), O_RDONLY), stores(d.Path("STORE-3.DT1"), O_RDONLY);
  RawFile out(d.Scratch("PRINTER.TXT"), O_RDWR | O_CREAT);
  SettleDisk();
  for (auto _ : state) {
    EmptyLimitPrinter(state, d);
    benchmark::DoNotOptimize(ReadWhole(masters).data());
    benchmark::DoNotOptimize(ReadWhole(stores).data());
    WritePieces(out, printed);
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

// Each store's file read in one call, what was printed in as few calls as its questions
// allow.
void MovementInvoicesLimit(benchmark::State& state) {
  BenchData& d = Largest();
  const Printed printed = PrintedInPieces(d, PrintMovementInvoices, MovementInvoiceKeys(d.p));
  state.counters["pieces"] = static_cast<double>(printed.ends.size());
  state.counters["bytes"] = static_cast<double>(printed.bytes.size());
  SettleDisk();
  std::vector<std::string> names;
  for (int k = 1; k <= 15; ++k) {
    std::string name = StoreMovementFileName(d.p.StoreTable[k].abbreviation);
    if (FileBytesOnDisk(d.dir, name) >= 0) names.push_back(d.Path(name));
  }
  RawFile out(d.Scratch("PRINTER.TXT"), O_RDWR | O_CREAT);
  for (auto _ : state) {
    EmptyLimitPrinter(state, d);
    for (const std::string& name : names) benchmark::DoNotOptimize(Slurp(name).data());
    WritePieces(out, printed);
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
