#include "testing/fault_sweep.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <utility>

#include "testing/console_checks.h"
#include "testing/run_harness.h"
#include "testing/whole_file.h"

namespace datacore::testing {

FaultClass anyCallFailing(IoCode code) {
  using enum HostCall;
  return {"failure", {openExisting, create, read, write, close, replace}, code};
}

const std::vector<FaultClass>& everyFaultClass() {
  using enum HostCall;
  static const FaultClass ioError = [] {
    FaultClass anywhere = anyCallFailing(io::generalFailure);
    anywhere.name = "I/O error";
    return anywhere;
  }();
  static const std::vector<FaultClass> classes = {
      {"missing file", {openExisting, create}, io::fileNotFound},
      {"missing folder", {openExisting, create}, io::pathNotFound},
      {"too many open files", {openExisting, create}, io::tooManyOpenFiles},
      {"access denied", {openExisting, create}, io::accessDenied},
      {"a directory in place of the file", {openExisting, create}, io::accessDenied},
      {"a lock held by another run", {openExisting, create}, io::accessDenied},
      {"full disk", {write}, io::shortWrite},
      {"short transfer", {read, write}, io::ok, true},
      ioError,
  };
  return classes;
}

namespace {

std::vector<CallSeen> callsOf(const std::function<void(MemoryHost&)>& prepare,
                              const std::function<void()>& work) {
  MemoryHost memory;
  prepare(memory);
  FaultHost host(memory);
  runToEnd(host, work);
  return host.calls();
}

}  // namespace

FaultFreeRun faultFreeRun(const std::function<void(MemoryHost&)>& prepare,
                          const std::function<void()>& work) {
  MemoryHost memory;
  prepare(memory);
  runToEnd(memory, work);
  return {memory.output, memory.files};
}

::testing::AssertionResult consoleStoppedOnTheWay(const FaultedRun& run, const Bytes& faultFreeOutput) {
  const auto message = run.output.rfind("Runtime error ");
  if (message == Bytes::npos || failureMessagesIn(run.output) != 1 || !failureLocation(run.output))
    return ::testing::AssertionFailure() << "not one failure message at the end: " << run.output;
  Bytes before = run.output.substr(0, message);
  if (run.call.operation == HostCall::create) {
    if (!before.ends_with("write error\r\n"))
      return ::testing::AssertionFailure() << "no \"write error\" before the message: " << run.output;
    before.resize(before.size() - 13);
  }
  if (!faultFreeOutput.starts_with(before))
    return ::testing::AssertionFailure() << "the console went another way: " << run.output;
  return ::testing::AssertionSuccess();
}

std::vector<FaultedRun> faultEveryCall(const std::function<void(MemoryHost&)>& prepare,
                                       const std::function<void()>& work,
                                       const std::vector<FaultClass>& classes) {
  std::vector<FaultedRun> runs;
  std::map<std::pair<HostCall, std::string>, int> seen;
  for (const CallSeen& call : callsOf(prepare, work)) {
    const int nth = ++seen[{call.operation, call.name}];
    for (const FaultClass& fault : classes) {
      if (std::find(fault.strikes.begin(), fault.strikes.end(), call.operation) == fault.strikes.end())
        continue;
      MemoryHost memory;
      prepare(memory);
      FaultHost host(memory);
      host.arm({call.operation, call.name, nth, fault.code, false, fault.shortTransfer});
      const int exitCode = runToEnd(host, work);
      runs.push_back({&fault, call, nth, exitCode, memory.output, memory.errors,
                      failureLocation(memory.output).value_or(""), memory.files});
    }
  }
  return runs;
}

namespace {

// The runs of `work` with every call failing in turn, by the place each
// stopped at and the location it reported there.
struct StopsSeen {
  std::map<std::string, std::set<std::string>> locationsAt;  // place -> locations
  std::string unlocated;                                     // a run that reported no location
};

StopsSeen stopsOf(const std::function<void(MemoryHost&)>& prepare, const std::function<void()>& work,
                  const std::function<std::string(const FaultedRun&)>& placeOf) {
  StopsSeen stops;
  for (const FaultedRun& run : faultEveryCall(prepare, work, {anyCallFailing(io::driveNotReady)})) {
    if (run.location.empty()) {
      stops.unlocated =
          describe(run.call) + " #" + std::to_string(run.nth) + " failing reports no location: " + run.output;
      break;
    }
    stops.locationsAt[placeOf(run)].insert(run.location);
  }
  return stops;
}

}  // namespace

::testing::AssertionResult everyPlaceHasALocationOfItsOwn(
    const std::function<void(MemoryHost&)>& prepare, const std::function<void()>& work,
    const std::function<std::string(const FaultedRun&)>& placeOf, std::size_t fewest, std::size_t most) {
  const StopsSeen stops = stopsOf(prepare, work, placeOf);
  if (!stops.unlocated.empty()) return ::testing::AssertionFailure() << stops.unlocated;
  std::map<std::string, std::set<std::string>> placesAt;  // location -> places
  for (const auto& [place, locations] : stops.locationsAt)
    for (const std::string& location : locations) placesAt[location].insert(place);
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  bool shared = false;
  std::set<std::string> seen;
  for (const auto& [location, atLocation] : placesAt) {
    seen.insert(atLocation.begin(), atLocation.end());
    if (atLocation.size() == 1) continue;
    if (!shared) result = ::testing::AssertionFailure();
    shared = true;
    result << location << " is shared by";
    for (const std::string& place : atLocation) result << " [" << place << "]";
    result << "\n";
  }
  if (seen.size() < fewest || seen.size() > most) {
    if (!shared) result = ::testing::AssertionFailure();
    result << seen.size() << " places, not from " << fewest << " to " << most << "\n";
  }
  return result;
}

std::filesystem::path releasedLocationsFile() {
  return PROJECT_SOURCE_DIR "/tests/fixtures/failure_locations.txt";
}

std::map<std::string, std::set<std::string>> promisedLocations(const std::filesystem::path& goldenFile,
                                                               const std::string& tool) {
  std::map<std::string, std::set<std::string>> promised;
  std::istringstream golden(wholeFile(goldenFile));
  for (std::string line; std::getline(golden, line);) {
    if (line.empty() || line.starts_with("#")) continue;
    const std::size_t afterTool = line.find(' ');
    const std::size_t afterLocation =
        afterTool == std::string::npos ? afterTool : line.find(' ', afterTool + 1);
    if (afterLocation == std::string::npos || afterLocation != afterTool + 10) {
      ADD_FAILURE() << goldenFile << ": not \"tool SSSS:OOOO place\": " << line;
      continue;
    }
    if (line.substr(0, afterTool) == tool)
      promised[line.substr(afterLocation + 1)].insert(line.substr(afterTool + 1, 9));
  }
  return promised;
}

::testing::AssertionResult locationsAreThePromisedOnes(
    const std::string& tool, const std::function<void(MemoryHost&)>& prepare,
    const std::function<void()>& work, const std::function<std::string(const FaultedRun&)>& placeOf,
    const std::set<std::string>& heldElsewhere) {
  const std::filesystem::path goldenFile = releasedLocationsFile();
  std::map<std::string, std::set<std::string>> promised = promisedLocations(goldenFile, tool);
  for (const std::string& place : heldElsewhere) promised.erase(place);
  const StopsSeen stops = stopsOf(prepare, work, placeOf);
  if (!stops.unlocated.empty()) return ::testing::AssertionFailure() << stops.unlocated;
  if (stops.locationsAt == promised) return ::testing::AssertionSuccess();

  ::testing::AssertionResult result = ::testing::AssertionFailure();
  result
      << "Locations are a promise: a user who reports \"Runtime error NNN at SSSS:OOOO.\" names one call,\n"
      << "the same in every version. Keep each failing call on its line (the offset is its line number).\n";
  const auto listed = [](const std::set<std::string>& locations) {
    std::string text;
    for (const std::string& location : locations) text += (text.empty() ? "" : ", ") + location;
    return text;
  };
  for (const auto& [place, locations] : promised) {
    const auto found = stops.locationsAt.find(place);
    if (found == stops.locationsAt.end())
      result << tool << " no longer stops at \"" << place << "\" (" << listed(locations)
             << "): only if that call is gone from the tool, take its line out of " << goldenFile.filename()
             << ", and give its location to no other call\n";
    else if (found->second != locations)
      result << tool << " stops at \"" << place << "\" at " << listed(found->second) << ", but "
             << goldenFile.filename() << " promises " << listed(locations) << "\n";
  }
  for (const auto& [place, locations] : stops.locationsAt)
    if (promised.count(place) == 0)
      for (const std::string& location : locations)
        result << "a new place, to be added to " << goldenFile.filename() << ": " << tool << " " << location
               << " " << place << "\n";
  return result;
}

void expectOutputsOfAStoppedRun(const FaultedRun& run, const std::vector<std::string>& outputs,
                                std::size_t current, const Files& complete, const Files& before,
                                const std::function<void(const std::string& name, const Bytes& left,
                                                         const Bytes& complete)>& checkCurrent) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::string& name = outputs[i];
    const Bytes& left = run.files.at(name).bytes;
    const Bytes& old = before.at(name).bytes;
    if (i < current) {
      EXPECT_EQ(left, complete.at(name).bytes) << name << " of an earlier step";
    } else if (i > current) {
      EXPECT_EQ(left, old) << name << " of a later step";
    } else if (left != old) {
      SCOPED_TRACE(name + " of the step under way");
      checkCurrent(name, left, complete.at(name).bytes);
    }
  }
}

void expectEveryFaultEndsAsTheRulesSay(const char* tool, const std::function<void(MemoryHost&)>& prepare,
                                       const std::function<void()>& work, const ToolRules& rules) {
  const FaultFreeRun faultFree = faultFreeRun(prepare, work);
  MemoryHost before;
  prepare(before);
  const std::vector<FaultedRun> runs = faultEveryCall(prepare, work, everyFaultClass());
  std::set<std::string> calls;
  for (const FaultedRun& run : runs) {
    const std::string call = describe(run.call) + " #" + std::to_string(run.nth);
    SCOPED_TRACE(std::string(run.fault->name) + " at " + call);
    calls.insert(call);
    // Checked while the trace names the run, so that each failure says which.
    [&] {
      ASSERT_EQ(run.exitCode, rules.exitCode(run)) << run.output;
      for (const std::string& input : rules.inputs)
        EXPECT_EQ(run.files.at(input).bytes, before.files.at(input).bytes) << input << " changed";
      if (run.exitCode == 0) {
        if (rules.completedOnLess && rules.completedOnLess(run)) return;
        for (const auto& [name, file] : faultFree.files)
          EXPECT_EQ(run.files.at(name).bytes, file.bytes) << name;
        return;
      }
      EXPECT_TRUE(consoleStoppedOnTheWay(run, faultFree.output));
      // Standard error names the file whose call failed, in one line (a test's
      // run has no tool's name to begin it with).
      const std::string named = run.call.name == "<stdout>"  ? "standard output"
                                : run.call.name == "<stdin>" ? "standard input"
                                                             : run.call.name;
      EXPECT_TRUE(run.errors.starts_with(named + ": ")) << run.errors;
      EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
      std::size_t current = 0;
      for (std::size_t i = 0; i < rules.progressLines.size(); ++i)
        if (run.output.find(rules.progressLines[i] + "\r\n") != Bytes::npos) current = i;
      expectOutputsOfAStoppedRun(run, rules.outputs, current, faultFree.files, before.files,
                                 rules.checkCurrent);
    }();
    if (::testing::Test::HasFatalFailure()) return;
  }
  if (!::testing::Test::HasFailure())
    std::printf("%s: %zu calls x %zu fault classes: %zu faulted runs, all held\n", tool, calls.size(),
                everyFaultClass().size(), runs.size());
}

std::string describe(const CallSeen& call) {
  static const std::map<HostCall, std::string> names = {{HostCall::openExisting, "open"},
                                                        {HostCall::create, "create"},
                                                        {HostCall::read, "read"},
                                                        {HostCall::write, "write"},
                                                        {HostCall::close, "close"}};
  return names.at(call.operation) + " " + call.name;
}

std::size_t failureMessagesIn(const Bytes& output) {
  std::size_t count = 0;
  for (auto at = output.find("Runtime error "); at != Bytes::npos; at = output.find("Runtime error ", at + 1))
    ++count;
  return count;
}

}  // namespace datacore::testing
