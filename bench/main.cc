// datatools_bench: the codec benchmarks and the whole-run benchmarks in one
// program. Besides Google Benchmark's own flags it takes
//
//   --pairs=N                     repetitions of each whole-run benchmark (11)
//   --content-set=FOLDER --cards=N  only write a content set of N cards there
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/content_set.h"
#include "bench/whole_run.h"

namespace {

// The console's report, and after it one table of the whole runs' medians: the
// figures docs/performance.md keeps.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : ConsoleReporter(OO_Tabular) {}

  // Keeps copies of the median rows for Finalize. The name test leaves out the CheckBesideBuild
  // runs, which lack most of the counters the table prints.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
          run.run_name.function_name.starts_with("WholeRun/"))
        medians_.push_back(run);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    // The library makes aggregates only from two repetitions up, so with --pairs=1 there is no
    // median and no table.
    if (medians_.empty()) return;
    std::FILE* out = stdout;
    std::fprintf(out, "\nWhole runs: medians of %lld repetitions of tool and floor in pairs (ms a run, kB)\n",
                 static_cast<long long>(medians_.front().repetitions));
    std::fprintf(out, "%-24s %9s %9s %7s %8s %8s %8s %8s %11s %11s %9s %9s %9s\n", "run", "tool", "floor",
                 "ratio", "user", "f.user", "sys", "f.sys", "calls/card", "record/card", "text/card", "peak",
                 "f.peak");
    for (const Run& run : medians_) {
      // A counter the run lacks prints as 0.
      const auto counter = [&](const char* name) {
        const auto found = run.counters.find(name);
        return found == run.counters.end() ? 0.0 : found->second.value;
      };
      // substr(9) drops "WholeRun/", so "WholeRun/datainit/100" prints as "datainit/100". Each
      // figure is a median taken by itself, so the ratio need not equal tool divided by floor in
      // the same row.
      std::fprintf(out, "%-24s %9.2f %9.2f %7.3f %8.2f %8.2f %8.2f %8.2f %11.3f %11.3f %9.3f %9.0f %9.0f\n",
                   run.run_name.function_name.substr(9).c_str(), run.GetAdjustedRealTime(),
                   counter("floor_ms"), counter("ratio"), counter("user_ms"), counter("floor_user_ms"),
                   counter("sys_ms"), counter("floor_sys_ms"), counter("calls/card"), counter("record/card"),
                   counter("text/card"), counter("peak_kB"), counter("floor_peak_kB"));
    }
  }

 private:
  std::vector<Run> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  int pairs = 11;
  int cards = 100;
  std::string contentSetFolder;
  // The library expects the program's name first, as in argv, and the arguments not taken here
  // after it.
  std::vector<char*> passed = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const auto value = [&](std::string_view flag) { return std::string(argument.substr(flag.size())); };
    if (argument.starts_with("--pairs="))
      pairs = std::atoi(value("--pairs=").c_str());
    else if (argument.starts_with("--cards="))
      cards = std::atoi(value("--cards=").c_str());
    else if (argument.starts_with("--content-set="))
      contentSetFolder = value("--content-set=");
    else
      passed.push_back(argv[i]);
  }
  // Writing a set ends the program before any benchmark is registered. The folder is made first
  // because writeContentSet needs it to exist.
  if (!contentSetFolder.empty()) {
    std::filesystem::create_directories(contentSetFolder);
    bench::writeContentSet(contentSetFolder, cards);
    return 0;
  }
  // atoi gives 0 for text that is no number, so --pairs=x, like --pairs=0, runs one repetition.
  bench::registerWholeRuns(pairs < 1 ? 1 : pairs);
  // Initialize takes out the flags it knows and lowers this count; whatever then remains after the
  // program's name is unrecognized and ends the run with 1.
  int passedCount = static_cast<int>(passed.size());
  benchmark::Initialize(&passedCount, passed.data());
  if (benchmark::ReportUnrecognizedArguments(passedCount, passed.data())) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Read only after the benchmarks have run, since a failing run sets it and is otherwise just
  // reported as skipped with an error.
  return bench::wholeRunFailed() ? 1 : 0;
}
