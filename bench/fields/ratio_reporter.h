// The console report of Google Benchmark, keeping each run's times so that the program can print
// ratios of one run to another (a field call against a bare lstat of the same files) at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace pf {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // `title_width`: the column the titles of Ratio are padded to.
  explicit RatioReporter(int title_width) : title_width_(title_width) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      real_[run.benchmark_name()] = run.GetAdjustedRealTime();
      cpu_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints the real and CPU time of the run `over` against the run `under`; nothing when either
  // did not run.
  void Ratio(const char* title, const std::string& over, const std::string& under) const {
    const auto a = real_.find(over), b = real_.find(under);
    if (a == real_.end() || b == real_.end() || b->second <= 0 || cpu_.at(under) <= 0) return;
    std::printf("%-*s real %7.2fx  cpu %7.2fx  (%s / %s)\n", title_width_, title, a->second / b->second,
                cpu_.at(over) / cpu_.at(under), over.c_str(), under.c_str());
  }

 private:
  int title_width_;
  std::map<std::string, double> real_, cpu_;
};

}  // namespace pf
