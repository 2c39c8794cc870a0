// Runs the benchmarks and prints, for each operation, its time, its limit and the ratio.
#include <sched.h>
#include <sqlite3.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include "bench/bench.h"

namespace {

struct Registered {
  std::string name;
  OperationOptions options;
};

std::vector<Registered>& Operations() {
  static std::vector<Registered> operations;
  return operations;
}

std::vector<std::string>& BesideNames() {
  static std::vector<std::string> names;
  return names;
}

std::string LimitName(const std::string& name) { return name + " [limit]"; }

std::string SqliteVersion() { return sqlite3_libversion(); }

std::string& DataDir() {
  static std::string dir;
  return dir;
}

struct Times {
  double real = 0, cpu = 0;
  std::map<std::string, double> counters;
};

// Hands every run to the reporter of the chosen format, and keeps the times for the
// summary: with repetitions, the median of them (one slow sync should not make the
// figure).
class SummaryReporter : public benchmark::BenchmarkReporter {
 public:
  explicit SummaryReporter(std::unique_ptr<benchmark::BenchmarkReporter> shown) : shown_(std::move(shown)) {
    shown_->SetOutputStream(&std::cout);
    shown_->SetErrorStream(&std::cerr);
  }
  bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
  void Finalize() override { shown_->Finalize(); }
  void ReportRuns(const std::vector<Run>& runs) override {
    shown_->ReportRuns(runs);
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || !(median || run.run_type == Run::RT_Iteration)) continue;
      if (!median && medians_.count(run.run_name.function_name)) continue;
      if (median) medians_.insert(run.run_name.function_name);
      double toSeconds = 1.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      Times& t = times_[run.run_name.function_name];
      t.real = run.GetAdjustedRealTime() * toSeconds;
      t.cpu = run.GetAdjustedCPUTime() * toSeconds;
      for (const auto& [name, counter] : run.counters) t.counters[name] = counter.value;
    }
  }

  struct Row {
    std::string name, time, limit, ratio, note;
  };
  std::vector<Row> Limits() const {
    std::vector<Row> rows;
    for (const Registered& r : Operations()) {
      auto op = times_.find(r.name), limit = times_.find(LimitName(r.name));
      if (op == times_.end() || limit == times_.end()) continue;
      double t = r.options.cpuTime ? op->second.cpu : op->second.real;
      double l = r.options.cpuTime ? limit->second.cpu : limit->second.real;
      rows.push_back({r.name, Format(t), Format(l), Ratio(t / l), r.options.note});
    }
    return rows;
  }
  // Program, SQLite, ratio, the syncs of both and the program's bytes per operation.
  std::vector<Row> Beside() const {
    std::vector<Row> rows;
    for (const std::string& name : BesideNames()) {
      auto it = times_.find(name);
      if (it == times_.end()) continue;
      const auto& c = it->second.counters;
      auto counter = [&c](const char* key) { return c.count(key) ? c.at(key) : 0.0; };
      char written[64];
      std::snprintf(written, sizeof written, "%.0f / %.0f syncs, %.0f bytes", counter("syncs"),
                    counter("sqlite_syncs"), counter("bytes_written"));
      rows.push_back({name, Format(it->second.real), Format(counter("sqlite_us") * 1e-6),
                      Ratio(counter("vs_sqlite")), written});
    }
    return rows;
  }

  void Summary() const {
    std::printf("\n%-40s %12s %12s %8s\n", "operation (largest data set)", "time", "limit", "ratio");
    for (const Row& r : Limits())
      std::printf("%-40s %12s %12s %8s  %s\n", r.name.c_str(), r.time.c_str(), r.limit.c_str(),
                  r.ratio.c_str(), r.note.c_str());
    std::vector<Row> beside = Beside();
    if (beside.empty()) return;
    std::printf("\n%-40s %12s %12s %8s  %s\n", "beside SQLite (WAL, synchronous=FULL)", "program", "SQLite",
                "ratio", "syncs (program / SQLite), the program's bytes");
    for (const Row& r : beside)
      std::printf("%-40s %12s %12s %8s  %s\n", r.name.c_str(), r.time.c_str(), r.limit.c_str(),
                  r.ratio.c_str(), r.note.c_str());
  }

  // The run as bench/README.md: the tables, the machine, the date.
  bool WriteMarkdown(const std::string& path, const std::string& options) const {
    std::ofstream out(path);
    out << "# Benchmark results\n\n"
        << "Written by `make bench` from its run; do not edit by hand. bench/bench.h says what each limit\n"
        << "is; each limit syncs once per commit. The rows against SQLite run the same logical work in\n"
        << "SQLite (WAL mode, synchronous=FULL) in the same run, alternating which side goes first;\n"
        << "the ratio is the program's time over SQLite's.\n\n"
        << "- Date: " << Today() << "\n"
        << "- Machine: " << CpuModel() << ", " << Nproc() << " CPUs (nproc), Linux " << Kernel() << "\n"
        << "- Options: `" << (options.empty() ? "(none)" : options) << "`\n"
        << "- SQLite " << SqliteVersion() << "\n\n"
        << "| operation (largest data set) | time | limit | ratio |\n|---|---:|---:|---:|\n";
    for (const Row& r : Limits())
      out << "| " << r.name << (r.note.empty() ? "" : " (" + r.note + ")") << " | " << r.time << " | "
          << r.limit << " | " << r.ratio << " |\n";
    out << "\n| operation | program | SQLite | ratio (vs_sqlite) | syncs (program / SQLite), bytes the "
           "program wrote |\n"
        << "|---|---:|---:|---:|---|\n";
    for (const Row& r : Beside())
      out << "| " << r.name << " | " << r.time << " | " << r.limit << " | " << r.ratio << " | " << r.note
          << " |\n";
    return static_cast<bool>(out);
  }

 private:
  static std::string Format(double seconds) {
    char text[32];
    if (seconds >= 0.1) {
      std::snprintf(text, sizeof text, "%.3f s", seconds);
    } else if (seconds >= 1e-4) {
      std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    } else {
      std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    }
    return text;
  }
  static std::string Ratio(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, ratio < 1 ? "%.2fx" : "%.1fx", ratio);
    return text;
  }
  static std::string Today() {
    std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    return text;
  }
  static std::string CpuModel() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos)
        return line.substr(line.find(':') + 2);
    return "unknown CPU";
  }
  static int Nproc() {
    cpu_set_t cpus;
    return ::sched_getaffinity(0, sizeof cpus, &cpus) == 0
               ? CPU_COUNT(&cpus)
               : static_cast<int>(std::thread::hardware_concurrency());
  }
  static std::string Kernel() {
    struct utsname u;
    return ::uname(&u) == 0 ? std::string(u.release) + " " + u.machine : "unknown";
  }

  std::unique_ptr<benchmark::BenchmarkReporter> shown_;
  std::map<std::string, Times> times_;
  std::set<std::string> medians_;
};

}  // namespace

int AddBeside(const char* name, BenchFunction both) {
  BesideNames().push_back(name);
  benchmark::RegisterBenchmark(name, both)->Unit(benchmark::kMicrosecond)->UseManualTime();
  return 0;
}

int AddOperation(const char* name, BenchFunction operation, BenchFunction limit, OperationOptions options) {
  Operations().push_back({name, options});
  for (auto* b : {benchmark::RegisterBenchmark(name, operation),
                  benchmark::RegisterBenchmark(LimitName(name).c_str(), limit)}) {
    b->Unit(benchmark::kMicrosecond);
    if (!options.cpuTime) b->UseRealTime();
  }
  return 0;
}

BenchData& Largest() {
  static std::unique_ptr<BenchData> data = std::make_unique<BenchData>(DataDir());
  return *data;
}

int main(int argc, char** argv) {
  // The format is the shown reporter's; the summary comes with the console one only.
  std::string format = "console", options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--benchmark_format=", 0) == 0) format = a.substr(19);
    if (a.rfind("--benchmark_", 0) == 0) options += (options.empty() ? "" : " ") + a;
  }
  benchmark::Initialize(&argc, argv);
  // --dir=PARENT: where the data set goes (a directory of its own, removed afterwards).
  // On the disk the data will live on: a memory file system makes the syncs free.
  // --markdown=FILE: the run written as FILE (bench/README.md).
  std::string parent = ".", markdown;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--dir=", 0) == 0) {
      parent = a.substr(6);
    } else if (a.rfind("--markdown=", 0) == 0) {
      markdown = a.substr(11);
    } else {
      std::fprintf(stderr, "inventory-bench: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  std::string dir = parent + "/inventory-bench-XXXXXX";
  if (!::mkdtemp(dir.data())) {
    std::perror("inventory-bench: mkdtemp");
    return 1;
  }
  DataDir() = dir;
  std::filesystem::create_directory(dir + "/limit");
  std::unique_ptr<benchmark::BenchmarkReporter> shown;
  if (format == "json") {
    shown = std::make_unique<benchmark::JSONReporter>();
  } else {
    shown = std::make_unique<benchmark::ConsoleReporter>(
        ::isatty(1) ? benchmark::ConsoleReporter::OO_Defaults : benchmark::ConsoleReporter::OO_Tabular);
  }
  SummaryReporter reporter(std::move(shown));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (format == "console") reporter.Summary();
  int status = 0;
  if (!markdown.empty() && !reporter.WriteMarkdown(markdown, options)) {
    std::fprintf(stderr, "inventory-bench: cannot write %s\n", markdown.c_str());
    status = 1;
  }
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  return status;
}
