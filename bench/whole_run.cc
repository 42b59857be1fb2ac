#include "bench/whole_run.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/content_set.h"
#include "bench/counting_host.h"
#include "datainit/builder_run.h"
#include "datarestore/exporter_run.h"
#include "host/host.h"
#include "testing/run_harness.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

bool failed = false;

void stop(benchmark::State& state, const std::string& problem) {
  failed = true;
  state.SkipWithError(problem.c_str());
}

// What one run of a program cost, as run_measured reports it.
struct Cost {
  double wallMs = 0;
  double userMs = 0;
  double sysMs = 0;
  double peakKb = 0;
};

// The scratch folder of the whole benchmark, removed when the process ends.
class Workspace {
 public:
  Workspace() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/datatools-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
    root_ = pattern;
    std::ofstream(answer(), std::ios::binary) << "y\r\n";
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }
  fs::path answer() const { return root_ / "answer"; }

 private:
  fs::path root_;
};

Workspace& workspace() {
  static Workspace space;
  return space;
}

// Runs `program` in `folder` through run_measured, with `argument` if one is
// given; the exit code must be 0.
// A run that ends with another exit code than `expected` is an error.
Cost runMeasured(const fs::path& folder, const std::string& program,
                 const std::vector<std::string>& arguments = {}, int expected = 0) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
  const std::string folderText = folder.string();
  const std::string answerText = workspace().answer().string();
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    ::dup2(pipeEnds[1], 1);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    std::vector<char*> argv = {const_cast<char*>(RUN_MEASURED_PATH), const_cast<char*>(folderText.c_str()),
                               const_cast<char*>(answerText.c_str()), const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(RUN_MEASURED_PATH, argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  std::string report;
  char chunk[256];
  for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
    report.append(chunk, static_cast<std::size_t>(got));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  long long wallNs = 0, userUs = 0, sysUs = 0;
  long peakKb = 0;
  int exitCode = -1;
  if (std::sscanf(report.c_str(), "%lld %lld %lld %ld %d", &wallNs, &userUs, &sysUs, &peakKb, &exitCode) != 5)
    throw std::runtime_error("run_measured reported nothing for " + program);
  if (exitCode != expected)
    throw std::runtime_error(program + " ended with exit code " + std::to_string(exitCode));
  return {static_cast<double>(wallNs) / 1e6, static_cast<double>(userUs) / 1e3,
          static_cast<double>(sysUs) / 1e3, static_cast<double>(peakKb)};
}

enum class Tool { builder, exporter };

// The folders of one content set: the tool and the floor of each direction
// work in folders of their own.
struct ContentSet {
  int cards;
  fs::path buildTool, buildFloor, exportTool, exportFloor;
};

const ContentSet& contentSet(int cards) {
  static std::map<int, std::unique_ptr<ContentSet>> made;
  std::unique_ptr<ContentSet>& set = made[cards];
  if (set) return *set;
  const fs::path base = workspace().root() / std::to_string(cards);
  set = std::make_unique<ContentSet>(ContentSet{cards, base / "build-tool", base / "build-floor",
                                                base / "export-tool", base / "export-floor"});
  for (const fs::path* folder : {&set->buildTool, &set->buildFloor, &set->exportTool, &set->exportFloor})
    fs::create_directories(*folder);
  writeContentSet(set->buildTool, cards);
  fs::copy_file(set->buildTool / "card.dtf", set->buildFloor / "card.dtf");
  // The exporter's input is what the builder makes of the set.
  runMeasured(set->buildTool, DATAINIT_PATH);
  for (const char* name : {"map.dat", "group.dat", "card.dat"})
    fs::copy_file(set->buildTool / name, set->exportTool / name);
  fs::copy_file(set->buildTool / "card.dat", set->exportFloor / "card.dat");
  return *set;
}

// The tool's whole run made again inside this process on a counting host, in a
// copy of the tool's folder.
CallsByFile countedRun(Tool tool, const fs::path& toolFolder) {
  const fs::path folder = toolFolder.parent_path() / (toolFolder.filename().string() + "-counted");
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(toolFolder))
    fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  CountingHost host(datacore::systemHost(), "y\r\n");
  const int exitCode = datacore::testing::runToEnd(
      host, tool == Tool::builder ? datainit::runBuilder : datarestore::runExporter);
  fs::current_path(previous);
  if (exitCode != 0)
    throw std::runtime_error("the counted run ended with exit code " + std::to_string(exitCode));
  return host.calls();
}

// The bytes the pair must agree on, checked once per benchmark.
std::string sameBytesProblem(Tool tool, const ContentSet& set) {
  if (tool == Tool::builder) {
    const std::string built = fileBytes(set.buildTool / "card.dat");
    if (built.size() != (static_cast<std::size_t>(set.cards) + 1) * 80) return "card.dat has the wrong size";
    if (built != fileBytes(set.buildFloor / "card.dat")) return "floor_build wrote another card.dat";
    return "";
  }
  const std::string exported = fileBytes(set.exportTool / "card.dtf");
  if (exported != cardText(set.cards)) return "the export is not the generated card.dtf";
  if (exported != fileBytes(set.exportFloor / "card.dtf")) return "floor_export wrote another card.dtf";
  return "";
}

void wholeRun(benchmark::State& state, Tool tool, int cards) {
  try {
    const ContentSet& set = contentSet(cards);
    const std::string toolPath = tool == Tool::builder ? DATAINIT_PATH : DATARESTORE_PATH;
    const std::string floorPath = tool == Tool::builder ? FLOOR_BUILD_PATH : FLOOR_EXPORT_PATH;
    const fs::path& toolFolder = tool == Tool::builder ? set.buildTool : set.exportTool;
    const fs::path& floorFolder = tool == Tool::builder ? set.buildFloor : set.exportFloor;

    static std::set<std::pair<Tool, int>> checked;
    if (checked.insert({tool, cards}).second) {
      runMeasured(toolFolder, toolPath);
      runMeasured(floorFolder, floorPath);
      const std::string problem = sameBytesProblem(tool, set);
      if (!problem.empty()) return stop(state, problem);
    }
    static std::map<std::pair<Tool, int>, CallsByFile> counted;
    auto found = counted.find({tool, cards});
    if (found == counted.end())
      found = counted.emplace(std::pair{tool, cards}, countedRun(tool, toolFolder)).first;

    Cost toolSum, floorSum;
    double toolPeak = 0, floorPeak = 0;
    static int pairsMade = 0;
    for (auto _ : state) {
      // The order alternates from pair to pair, so that neither runs always
      // second, on a warmer or a busier machine.
      const bool toolFirst = pairsMade++ % 2 == 0;
      const Cost first = runMeasured(toolFirst ? toolFolder : floorFolder, toolFirst ? toolPath : floorPath);
      const Cost second = runMeasured(toolFirst ? floorFolder : toolFolder, toolFirst ? floorPath : toolPath);
      const Cost& ofTool = toolFirst ? first : second;
      const Cost& ofFloor = toolFirst ? second : first;
      state.SetIterationTime(ofTool.wallMs / 1e3);
      for (auto [sum, cost] : {std::pair{&toolSum, &ofTool}, std::pair{&floorSum, &ofFloor}}) {
        sum->wallMs += cost->wallMs;
        sum->userMs += cost->userMs;
        sum->sysMs += cost->sysMs;
      }
      toolPeak = std::max(toolPeak, ofTool.peakKb);
      floorPeak = std::max(floorPeak, ofFloor.peakKb);
    }
    const auto pairs = static_cast<double>(state.iterations());
    state.counters["ratio"] = toolSum.wallMs / floorSum.wallMs;
    state.counters["floor_ms"] = floorSum.wallMs / pairs;
    state.counters["user_ms"] = toolSum.userMs / pairs;
    state.counters["sys_ms"] = toolSum.sysMs / pairs;
    state.counters["floor_user_ms"] = floorSum.userMs / pairs;
    state.counters["floor_sys_ms"] = floorSum.sysMs / pairs;
    state.counters["peak_kB"] = toolPeak;
    state.counters["floor_peak_kB"] = floorPeak;

    const CallsByFile& calls = found->second;
    int all = 0;
    for (const auto& [name, counts] : calls) all += counts.total();
    const CallCounts& card = calls.count("card.dat") != 0 ? calls.at("card.dat") : CallCounts{};
    const CallCounts& text = calls.count("card.dtf") != 0 ? calls.at("card.dtf") : CallCounts{};
    state.counters["calls/card"] = all / static_cast<double>(cards);
    state.counters["record/card"] = (card.readsAt + card.writesAt) / static_cast<double>(cards);
    state.counters["text/card"] = (text.reads + text.writes) / static_cast<double>(cards);
  } catch (const std::exception& failure) {
    stop(state, failure.what());
  }
}

// The set of `cards` cards with a finding in every card line (a byte in the
// blank between the label and the type), for the check only.
const fs::path& setWithFindings(int cards) {
  static std::map<int, fs::path> made;
  fs::path& folder = made[cards];
  if (!folder.empty()) return folder;
  folder = workspace().root() / (std::to_string(cards) + "-findings");
  fs::create_directories(folder);
  writeContentSet(folder, cards);
  std::string text = fileBytes(folder / "card.dtf");
  for (std::size_t at = 0; at < text.size(); at = text.find("\r\n", at) + 2) {
    if (text[at] != ';' && text.compare(at, 2, "//") != 0 && text[at + 2] == ' ') text[at + 2] = 'x';
    if (text.find("\r\n", at) == std::string::npos) break;
  }
  std::ofstream(folder / "card.dtf", std::ios::binary) << text;
  return folder;
}

// datainit --check in a form beside a build of the same set, pair by pair: the
// check reads every source twice, a line at a time, and keeps no more of a file
// than a build, nor anything of a finding once written. With findings, the
// check of a set with one in every card line; its peak is to stay the clean
// set's.
void checkBesideBuild(benchmark::State& state, int cards, const std::string& format, bool withFindings) {
  try {
    const ContentSet& set = contentSet(cards);
    const fs::path& checked = withFindings ? setWithFindings(cards) : set.buildTool;
    Cost checkSum, buildSum;
    double checkPeak = 0, buildPeak = 0;
    for (auto _ : state) {
      const Cost check =
          runMeasured(checked, DATAINIT_PATH, {"--check", "--format=" + format}, withFindings ? 1 : 0);
      const Cost build = runMeasured(set.buildTool, DATAINIT_PATH);
      state.SetIterationTime(check.wallMs / 1e3);
      checkSum.wallMs += check.wallMs;
      buildSum.wallMs += build.wallMs;
      checkPeak = std::max(checkPeak, check.peakKb);
      buildPeak = std::max(buildPeak, build.peakKb);
    }
    state.counters["ratio"] = checkSum.wallMs / buildSum.wallMs;
    state.counters["build_ms"] = buildSum.wallMs / static_cast<double>(state.iterations());
    state.counters["peak_kB"] = checkPeak;
    state.counters["build_peak_kB"] = buildPeak;
  } catch (const std::exception& failure) {
    stop(state, failure.what());
  }
}

}  // namespace

bool wholeRunFailed() { return failed; }

void registerWholeRuns(int repetitions) {
  struct Size {
    int cards;
    int pairsPerRepetition;  // small sets take several pairs to measure more than the start of a process
  };
  for (const Size size : {Size{100, 20}, Size{1000, 5}, Size{32767, 1}})
    for (const auto& [name, tool] :
         {std::pair{"datainit", Tool::builder}, std::pair{"datarestore", Tool::exporter}})
      benchmark::RegisterBenchmark(
          ("WholeRun/" + std::string(name) + "/" + std::to_string(size.cards)).c_str(),
          [tool = tool, cards = size.cards](benchmark::State& state) { wholeRun(state, tool, cards); })
          ->Iterations(size.pairsPerRepetition)
          ->Repetitions(repetitions)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->DisplayAggregatesOnly(true);
  for (const Size size : {Size{100, 20}, Size{32767, 1}})
    for (const std::string format : {"gcc", "json", "sarif"})
      for (const bool withFindings : {false, true}) {
        if (withFindings && size.cards != 32767) continue;
        benchmark::RegisterBenchmark(("CheckBesideBuild/" + std::to_string(size.cards) + "/" + format +
                                      (withFindings ? "/findings" : ""))
                                         .c_str(),
                                     [cards = size.cards, format, withFindings](benchmark::State& state) {
                                       checkBesideBuild(state, cards, format, withFindings);
                                     })
            ->Iterations(size.pairsPerRepetition)
            ->Repetitions(repetitions)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->DisplayAggregatesOnly(true);
      }
}

}  // namespace bench
