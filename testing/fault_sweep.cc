/*
 * Runs a piece of work again and again on in-memory hosts, placing one fault or interrupt at a
 * chosen host call, and checks how the run ended. callsOf records the calls of an undisturbed run,
 * faultEveryCall turns that list into faulted runs, and the checks compare those with a fault-free
 * run's console and files or with the locations in the golden file. Every run gets a fresh
 * MemoryHost filled by `prepare`. A fault is addressed by its turn in the recorded list, so
 * `prepare` and `work` must behave the same each time.
 */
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

// shortTransfer and persistent keep their false defaults, so the fault is neither a half transfer
// nor a lasting one. A kind of call left out of this list would be passed over by the location
// sweeps, which use this class alone.
FaultClass anyCallFailing(IoCode code) {
  using enum HostCall;
  return {"failure", {openExisting, create, read, write, close, replace}, code};
}

// The list is built once and lives until the program ends. FaultedRun::fault points into it, so
// returning a reference to a static keeps those pointers valid after a sweep has returned.
const std::vector<FaultClass>& everyFaultClass() {
  using enum HostCall;
  // Copies the class that strikes every listed call and changes its label alone, so both keep the
  // same kinds of call. It comes first because the list below copies it.
  static const FaultClass ioError = [] {
    FaultClass anywhere = anyCallFailing(io::generalFailure);
    anywhere.name = "I/O error";
    return anywhere;
  }();
  // Members go by position: name, strikes, code, shortTransfer, persistent. Three entries carry
  // the same accessDenied number and differ by name alone, so their runs meet the same fault under
  // different traces. The short transfer has the code io::ok because its fault is the halved byte
  // count, not an error number.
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
      {"a write failing for good", {write}, io::generalFailure, false, true},
  };
  return classes;
}

namespace {

// The FaultHost is left unarmed and serves only to record. The list keeps the order of the calls,
// which faultEveryCall needs to count turns and expectEveryInterruptEndsTheRun needs to index by
// call number.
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
  return {memory.output, memory.outputWrites, memory.files};
}

::testing::AssertionResult consoleStoppedOnTheWay(const FaultedRun& run, const Bytes& faultFreeOutput) {
  // This case must come first: the checks further down demand a failure message, which a dead
  // standard output can't show. An empty console passes here, being a prefix of any other.
  if (run.fault->persistent && run.call.name == "<stdout>") {
    // Standard output takes nothing more, the failure message included: what
    // it holds is the fault-free console up to the stop.
    if (failureMessagesIn(run.output) != 0 || !faultFreeOutput.starts_with(run.output))
      return ::testing::AssertionFailure() << "more than the console before the stop: " << run.output;
    return ::testing::AssertionSuccess();
  }
  // With exactly one message counted, the last match is also the first, so the text cut off before
  // it can't hold another message.
  const auto message = run.output.rfind("Runtime error ");
  if (message == Bytes::npos || failureMessagesIn(run.output) != 1 || !failureLocation(run.output))
    return ::testing::AssertionFailure() << "not one failure message at the end: " << run.output;
  Bytes before = run.output.substr(0, message);
  // A failed create prints its own line before the message, which the fault-free console never
  // had. It must be there, and it must be taken off before the prefix comparison.
  if (run.call.operation == HostCall::create) {
    if (!before.ends_with("write error\r\n"))
      return ::testing::AssertionFailure() << "no \"write error\" before the message: " << run.output;
    // "write error" is 11 characters and the line end 2, hence 13. A `before` of "Step 1\r\nwrite
    // error\r\n" shrinks from 21 bytes to the 8 of "Step 1\r\n".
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
  // Turns are counted per kind of call and file name, the same way a Fault is addressed. Opening
  // a, reading a twice and then reading b gives the turns 1, 1, 2, 1.
  std::map<std::pair<HostCall, std::string>, int> seen;
  for (const CallSeen& call : callsOf(prepare, work)) {
    const int nth = ++seen[{call.operation, call.name}];
    for (const FaultClass& fault : classes) {
      // A class that can't strike this kind of call makes no run, so the number of runs is the sum
      // of the matching classes over the calls, not a full product.
      if (std::find(fault.strikes.begin(), fault.strikes.end(), call.operation) == fault.strikes.end())
        continue;
      // A new host for each fault keeps files and console output of one run from leaking into the
      // next.
      MemoryHost memory;
      prepare(memory);
      FaultHost host(memory);
      // Here persistent comes before shortTransfer, the reverse of their order in FaultClass. Both
      // are bool, so a swap would compile and arm the wrong fault.
      host.arm({call.operation, call.name, nth, fault.code, fault.persistent, fault.shortTransfer});
      const int exitCode = runToEnd(host, work);
      // The run keeps the address of its class, not a copy, so the vector passed as `classes` must
      // outlive any use of `fault` in the returned runs.
      runs.push_back({&fault, call, nth, exitCode, memory.output, memory.errors,
                      failureLocation(memory.output).value_or(""), memory.files,
                      !memory.outputIsDevice && !memory.outputIsPipe});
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

// Gives one run per call, since a single class strikes them all. The first run without a location
// ends the collection, which leaves locationsAt partial: callers must look at `unlocated` before
// they use the map.
StopsSeen stopsOf(const std::function<void(MemoryHost&)>& prepare, const std::function<void()>& work,
                  const std::function<std::string(const FaultedRun&)>& placeOf) {
  StopsSeen stops;
  for (const FaultedRun& run : faultEveryCall(prepare, work, {anyCallFailing(io::driveNotReady)})) {
    if (run.location.empty()) {
      stops.unlocated =
          describe(run.call) + " #" + std::to_string(run.nth) + " failing reports no location: " + run.output;
      break;
    }
    // Both levels are keyed, so repeated stops at one place with one location collapse into a
    // single entry, while a second location at that place is kept beside the first.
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
  // Turns the map round so that sharing shows up as a set with more than one member: places A and
  // B both at location L become L -> {A, B}.
  for (const auto& [place, locations] : stops.locationsAt)
    for (const std::string& location : locations) placesAt[location].insert(place);
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  bool shared = false;
  std::set<std::string> seen;
  for (const auto& [location, atLocation] : placesAt) {
    seen.insert(atLocation.begin(), atLocation.end());
    // Only a location with several places is an error. One place with several locations passes, as
    // each of those locations still leads back to one place.
    if (atLocation.size() == 1) continue;
    // The result turns into a failure once, at the first shared location. Assigning it again would
    // throw away the text gathered so far, which is also why the count check below looks at
    // `shared`.
    if (!shared) result = ::testing::AssertionFailure();
    shared = true;
    result << location << " is shared by";
    for (const std::string& place : atLocation) result << " [" << place << "]";
    result << "\n";
  }
  // Both bounds are inclusive. `fewest` catches a sweep that silently reaches less than it should,
  // which the sharing check alone would pass, even with no places at all.
  if (seen.size() < fewest || seen.size() > most) {
    if (!shared) result = ::testing::AssertionFailure();
    result << seen.size() << " places, not from " << fewest << " to " << most << "\n";
  }
  return result;
}

std::filesystem::path releasedLocationsFile() {
  // The two strings are joined at compile time, so PROJECT_SOURCE_DIR has to be defined as a
  // string literal.
  return PROJECT_SOURCE_DIR "/tests/fixtures/failure_locations.txt";
}

std::map<std::string, std::set<std::string>> promisedLocations(const std::filesystem::path& goldenFile,
                                                               const std::string& tool) {
  std::map<std::string, std::set<std::string>> promised;
  std::istringstream golden(wholeFile(goldenFile));
  for (std::string line; std::getline(golden, line);) {
    if (line.empty() || line.starts_with("#")) continue;
    const std::size_t afterTool = line.find(' ');
    // A line without any space must keep npos here, because npos + 1 wraps to 0 and would start
    // the search at the front again.
    const std::size_t afterLocation =
        afterTool == std::string::npos ? afterTool : line.find(' ', afterTool + 1);
    // The location takes 9 characters, so its closing space stands 10 after the tool's. In "dump
    // 0040:01A2 open map" the spaces are at 4 and 14. A malformed line fails the test whichever
    // tool it belongs to, but reading goes on with the next.
    if (afterLocation == std::string::npos || afterLocation != afterTool + 10) {
      ADD_FAILURE() << goldenFile << ": not \"tool SSSS:OOOO place\": " << line;
      continue;
    }
    // The place is the whole rest of the line and may contain spaces. Several lines for one place
    // add up to a set of locations.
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
  // Without this the places the sweep can't reach would be reported as no longer stopped at.
  // Should a run stop at one after all, it is reported as a new place.
  for (const std::string& place : heldElsewhere) promised.erase(place);
  const StopsSeen stops = stopsOf(prepare, work, placeOf);
  if (!stops.unlocated.empty()) return ::testing::AssertionFailure() << stops.unlocated;
  return keptThePromise(tool, promised, stops.locationsAt);
}

::testing::AssertionResult keptThePromise(const std::string& tool, const PlacesAndLocations& promised,
                                          const PlacesAndLocations& seen) {
  // The comparison is exact: a place with one location more or fewer than promised is a difference
  // too. Past this line the result is a failure, and the two loops below only explain it.
  if (seen == promised) return ::testing::AssertionSuccess();
  const std::string goldenFile = releasedLocationsFile().filename().string();
  ::testing::AssertionResult result = ::testing::AssertionFailure();
  result
      << "Locations are a promise: a user who reports \"Runtime error NNN at SSSS:OOOO.\" names one call,\n"
      << "the same in every version. Keep the location written at each failing call as it is.\n";
  const auto listed = [](const std::set<std::string>& locations) {
    std::string text;
    for (const std::string& location : locations) text += (text.empty() ? "" : ", ") + location;
    return text;
  };
  // Starts from the promise, so it finds lost places and changed locations. Places that only the
  // runs know are left to the second loop.
  for (const auto& [place, locations] : promised) {
    const auto found = seen.find(place);
    if (found == seen.end())
      result << tool << " no longer stops at \"" << place << "\" (" << listed(locations)
             << "): only if that call is gone from the tool, take its line out of " << goldenFile
             << ", and give its location to no other call\n";
    else if (found->second != locations)
      result << tool << " stops at \"" << place << "\" at " << listed(found->second) << ", but " << goldenFile
             << " promises " << listed(locations) << "\n";
  }
  // The tool, location and place are printed in the layout of a golden file line, ready to be
  // copied there.
  for (const auto& [place, locations] : seen)
    if (promised.count(place) == 0)
      for (const std::string& location : locations)
        result << "a new place, to be added to " << goldenFile << ": " << tool << " " << location << " "
               << place << "\n";
  return result;
}

// With three outputs and `current` 1, the first must equal its complete form, the third its old
// form, and the second may be either untouched or whatever checkCurrent accepts.
void expectOutputsOfAStoppedRun(const FaultedRun& run, const std::vector<std::string>& outputs,
                                std::size_t current, const Files& complete, const Files& before,
                                const std::function<void(const std::string& name, const Bytes& left,
                                                         const Bytes& complete)>& checkCurrent) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::string& name = outputs[i];
    // `at` throws for a name it doesn't find, so every listed output must already exist in the
    // prepared files and still exist after the run.
    const Bytes& left = run.files.at(name).bytes;
    const Bytes& old = before.at(name).bytes;
    if (i < current) {
      EXPECT_EQ(left, complete.at(name).bytes) << name << " of an earlier step";
    } else if (i > current) {
      EXPECT_EQ(left, old) << name << " of a later step";
    } else if (left != old) {
      SCOPED_TRACE(name + " of the step under way");
      // Reached only when the current output changed. A tool whose outputs can change needs
      // checkCurrent set, since calling an empty std::function throws.
      checkCurrent(name, left, complete.at(name).bytes);
    }
  }
}

namespace {

// The outputs of a stopped run as `rules` has them, its step told by the last
// progress line it wrote.
void expectFilesOfAStoppedRun(const FaultedRun& run, const ToolRules& rules, const Files& complete,
                              const Files& before) {
  // Index i of progressLines stands for the same step as index i of outputs. When no line has been
  // shown the step is 0, so a stop before the first progress line counts as part of the first
  // step.
  std::size_t current = 0;
  for (std::size_t i = 0; i < rules.progressLines.size(); ++i)
    if (run.output.find(rules.progressLines[i] + "\r\n") != Bytes::npos) current = i;
  expectOutputsOfAStoppedRun(run, rules.outputs, current, complete, before, rules.checkCurrent);
}

void expectEveryFaultOfOneConsoleEndsAsTheRulesSay(const char* tool,
                                                   const std::function<void(MemoryHost&)>& prepare,
                                                   const std::function<void()>& work,
                                                   const ToolRules& rules) {
  const FaultFreeRun faultFree = faultFreeRun(prepare, work);
  // This host is prepared but never run, which makes it the picture of the files before the work
  // began.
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
      // ASSERT_EQ returns from the lambda alone, not from the sweep, so the loop has to look for a
      // fatal failure itself afterwards.
      ASSERT_EQ(run.exitCode, rules.exitCode(run)) << run.output;
      for (const std::string& input : rules.inputs)
        EXPECT_EQ(run.files.at(input).bytes, before.files.at(input).bytes) << input << " changed";
      // Exit code 0 means that the work got past the fault. Its files must then match the
      // fault-free ones, unless completedOnLess takes over by returning true, and none of the
      // checks for a stopped run apply.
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
      // A console that takes nothing more shows no step: the step under way is
      // the last one whose line the fault-free run had written by then.
      Bytes shown = run.output;
      if (run.fault->persistent && run.call.name == "<stdout>") {
        shown.clear();
        // Rebuilds the console from the first nth writes, the struck one included: for nth 3,
        // outputWrites[0] to [2]. The struck write counts because a progress line in it means its
        // step had begun, though nobody saw it.
        for (std::size_t i = 0; i < static_cast<std::size_t>(run.nth) && i < faultFree.outputWrites.size();
             ++i)
          shown += faultFree.outputWrites[i];
      }
      std::size_t current = 0;
      for (std::size_t i = 0; i < rules.progressLines.size(); ++i)
        if (shown.find(rules.progressLines[i] + "\r\n") != Bytes::npos) current = i;
      expectOutputsOfAStoppedRun(run, rules.outputs, current, faultFree.files, before.files,
                                 rules.checkCurrent);
    }();
    // One fatal failure ends the sweep, which keeps a broken rule from repeating itself for every
    // remaining run.
    if (::testing::Test::HasFatalFailure()) return;
  }
  // HasFailure covers the whole test so far, so the summary also stays silent when something
  // failed before this sweep.
  if (!::testing::Test::HasFailure())
    std::printf("%s: %zu calls x %zu fault classes: %zu faulted runs, all held\n", tool, calls.size(),
                everyFaultClass().size(), runs.size());
}

}  // namespace

void expectEveryFaultEndsAsTheRulesSay(const char* tool, const std::function<void(MemoryHost&)>& prepare,
                                       const std::function<void()>& work, const ToolRules& rules) {
  {
    SCOPED_TRACE("the console as prepared");
    expectEveryFaultOfOneConsoleEndsAsTheRulesSay(tool, prepare, work, rules);
  }
  // The second sweep would mostly repeat what the first has already shown to be broken.
  if (::testing::Test::HasFatalFailure()) return;
  SCOPED_TRACE("standard output a file");
  // The flags are set after `prepare`, so they win over whatever console it chose.
  const auto toAFile = [&](MemoryHost& host) {
    prepare(host);
    host.outputIsDevice = host.outputIsPipe = false;
  };
  expectEveryFaultOfOneConsoleEndsAsTheRulesSay(tool, toAFile, work, rules);
}

LastBlockRun failTheLastOutputBlock(const std::function<void(MemoryHost&)>& prepare,
                                    const std::function<void()>& work, Fault fault) {
  const auto toAFile = [&](MemoryHost& host) {
    prepare(host);
    host.outputIsDevice = host.outputIsPipe = false;
  };
  MemoryHost clean;
  toAFile(clean);
  runToEnd(clean, work);
  MemoryHost memory;
  toAFile(memory);
  FaultHost host(memory);
  // The clean run uses the same file console, because the way output is cut into writes depends on
  // it. Turns count from 1, so the number of clean writes is the turn of the last: 5 writes give
  // nth 5.
  fault.nth = static_cast<int>(clean.outputWrites.size());
  host.arm(fault);
  const int exitCode = runToEnd(host, work);
  // Guards the checks that follow: if the fault never struck, the result would be an ordinary
  // finished run and say nothing about the last block.
  EXPECT_GT(host.fired(), 0) << "the fault met the last block";
  return {exitCode, memory.output, memory.errors, clean.output,
          clean.outputWrites.empty() ? Bytes() : clean.outputWrites.back()};
}

void expectTheLastOutputBlockIsChecked(const std::string& tool,
                                       const std::function<void(MemoryHost&)>& prepare,
                                       const std::function<void()>& work) {
  // Indexing with [] yields an empty set when the tool has no such line, so the size assertion
  // reports it instead of an exception ending the test.
  const std::set<std::string> promised =
      promisedLocations(releasedLocationsFile(), tool)["the last block of standard output"];
  ASSERT_EQ(promised.size(), 1u) << tool << ": the last block's location is released once";
  const std::string location = *promised.begin();
  struct Case {
    const char* what;
    Fault fault;
    IoCode exitCode;
    const char* reason;
  };
  // `exitCode` is what the run must end with, not always what the host returns: the full disk is
  // armed as a half transfer with io::ok, and the run itself has to turn that into io::shortWrite.
  const Case cases[] = {
      {"an I/O error",
       {.operation = HostCall::write, .name = "<stdout>", .code = io::generalFailure},
       io::generalFailure,
       "general failure: an I/O error, or any other of the system"},
      {"a full disk",
       {.operation = HostCall::write, .name = "<stdout>", .code = io::ok, .shortTransfer = true},
       io::shortWrite,
       "the disk is full, or a file is as large as the system allows"},
      {"a write failing for good",
       {.operation = HostCall::write, .name = "<stdout>", .code = io::generalFailure, .persistent = true},
       io::generalFailure,
       "general failure: an I/O error, or any other of the system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LastBlockRun run = failTheLastOutputBlock(prepare, work, c.fault);
    ASSERT_FALSE(run.lastBlock.empty());
    // Output that ends with a whole block has no last block of its own to fail.
    ASSERT_NE(run.faultFreeOutput.size() % 128, 0u) << "choose sources whose output ends inside a block";
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    char number[8];
    // Pads the number to three digits, as both messages show it: 5 becomes "005".
    std::snprintf(number, sizeof number, "%03u", static_cast<unsigned>(c.exitCode));
    EXPECT_EQ(run.errors, "standard output: cannot write: " + std::string(c.reason) + " (Runtime error " +
                              number + ")\n");
    // A medium that takes nothing more takes no message either.
    const Bytes expected =
        c.fault.persistent ? run.faultFreeOutput.substr(0, run.faultFreeOutput.size() - run.lastBlock.size())
                           : run.faultFreeOutput + "Runtime error " + number + " at " + location + ".\r\n";
    EXPECT_EQ(run.output, expected);
  }
}

void expectEveryInterruptEndsTheRun(const char* tool, const std::function<void(MemoryHost&)>& prepare,
                                    const std::function<void()>& work, const ToolRules& rules) {
  const FaultFreeRun faultFree = faultFreeRun(prepare, work);
  MemoryHost before;
  prepare(before);
  const std::vector<CallSeen> calls = callsOf(prepare, work);
  // Here nth counts all calls of the run together, whatever their kind or file, unlike the turn in
  // a FaultedRun. Call nth is therefore calls[nth - 1].
  for (std::size_t nth = 1; nth <= calls.size(); ++nth) {
    SCOPED_TRACE("an interrupt at call " + std::to_string(nth) + ", " + describe(calls[nth - 1]));
    MemoryHost memory;
    prepare(memory);
    FaultHost host(memory);
    host.interruptAt(nth);
    const int exitCode = runToEnd(host, work);
    // No fault class belongs to an interrupt, so `fault` is null. This run may go only to checks
    // that don't read it; consoleStoppedOnTheWay does, which is why the console is compared
    // directly below.
    const FaultedRun run{nullptr,       calls[nth - 1], 0,  exitCode,
                         memory.output, memory.errors,  "", memory.files};
    [&] {
      ASSERT_EQ(exitCode, 255) << memory.output;
      // After the interrupt only the console's last bytes are handed over.
      for (std::size_t after = nth; after < host.calls().size(); ++after)
        EXPECT_EQ(describe(host.calls()[after]), "write <stdout>") << "the run went on after the interrupt";
      EXPECT_EQ(failureMessagesIn(memory.output), 0u) << memory.output;
      EXPECT_TRUE(faultFree.output.starts_with(memory.output))
          << "the console went another way: " << memory.output;
      EXPECT_EQ(memory.errors, "");
      for (const std::string& input : rules.inputs)
        EXPECT_EQ(memory.files.at(input).bytes, before.files.at(input).bytes) << input << " changed";
      // The step can be taken from the console itself, as an interrupt leaves standard output able
      // to take its last bytes.
      expectFilesOfAStoppedRun(run, rules, faultFree.files, before.files);
    }();
    if (::testing::Test::HasFatalFailure()) return;
  }
  if (!::testing::Test::HasFailure())
    std::printf("%s: %zu calls, each met by an interrupt: all held\n", tool, calls.size());
}

// The wording is more than a label: expectEveryInterruptEndsTheRun compares it with "write
// <stdout>", so a change here must be made there too.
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
  // Each search starts one past the last match; starting at the match itself would find it for
  // ever. An empty console gives 0.
  for (auto at = output.find("Runtime error "); at != Bytes::npos; at = output.find("Runtime error ", at + 1))
    ++count;
  return count;
}

}  // namespace datacore::testing
