// Runs the benchmarks and prints, for each operation, its time, its limit and the ratio.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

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

std::string LimitName(const std::string& name) { return name + " [limit]"; }

std::string& DataDir() {
  static std::string dir;
  return dir;
}

// The console table as usual, and the times kept for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions, the median of them: one slow sync should not make the figure.
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || !(median || run.run_type == Run::RT_Iteration)) continue;
      if (!median && medians_.count(run.run_name.function_name)) continue;
      if (median) medians_.insert(run.run_name.function_name);
      double toSeconds = 1.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      times_[run.run_name.function_name] = {run.GetAdjustedRealTime() * toSeconds,
                                            run.GetAdjustedCPUTime() * toSeconds};
    }
  }

  void Summary() const {
    std::printf("\n%-40s %12s %12s %8s\n", "operation (largest data set)", "time", "limit", "ratio");
    for (const Registered& r : Operations()) {
      auto op = times_.find(r.name), limit = times_.find(LimitName(r.name));
      if (op == times_.end() || limit == times_.end()) continue;
      double t = r.options.cpuTime ? op->second.cpu : op->second.real;
      double l = r.options.cpuTime ? limit->second.cpu : limit->second.real;
      double ratio = t / l;
      std::printf(ratio < 1 ? "%-40s %12s %12s %7.2fx  %s\n" : "%-40s %12s %12s %7.1fx  %s\n", r.name.c_str(),
                  Format(t).c_str(), Format(l).c_str(), ratio, r.options.note);
    }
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
  struct Times {
    double real, cpu;
  };
  std::map<std::string, Times> times_;
  std::set<std::string> medians_;
};

}  // namespace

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
  benchmark::Initialize(&argc, argv);
  // --dir=PARENT: where the data set goes (a directory of its own, removed afterwards).
  // On the disk the data will live on: a memory file system makes the syncs free.
  std::string parent = ".";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--dir=", 0) == 0) {
      parent = a.substr(6);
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
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
