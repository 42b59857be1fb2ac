#pragma once
// A fault at every host call of a run: the run is made once without a fault to
// list its calls, then once more for each call and each kind of fault that call
// can meet, so that a test can check how the run stops at every point it can stop.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "datacore/io_error.h"
#include "testing/fault_host.h"
#include "testing/memory_host.h"

namespace datacore::testing {

// A kind of fault, with the calls it can strike.
struct FaultClass {
  const char* name;
  std::vector<HostCall> strikes;
  IoCode code;                 // the number the host gives
  bool shortTransfer = false;  // instead: the transfer moves half its bytes
  bool persistent = false;     // every later call of the kind on the file fails too
};

// What the system can do to a run: a missing file or folder, too many open
// files, access denied, a directory in place of a file and a file another run
// has locked at an open or create; a full disk or a short transfer at a write;
// a short read; an I/O error anywhere; a write that fails for good, so that on
// standard output not even the failure message gets through.
const std::vector<FaultClass>& everyFaultClass();

// Every kind of call failing with the number.
FaultClass anyCallFailing(IoCode code);

// One run with one failing call: the nth call of its kind on its file.
struct FaultedRun {
  const FaultClass* fault;
  CallSeen call;
  int nth;
  int exitCode;
  Bytes output;                                   // the console
  Bytes errors;                                   // standard error: the note that names the file
  std::string location;                           // "SSSS:OOOO" of the failure message, "" without one
  std::map<std::string, MemoryHost::File> files;  // as the run left them
  bool consoleToAFile = false;                    // standard output was a file, written in blocks
};

// `prepare` fills a fresh memory host for every run; `work` is the run's body,
// ended normally when it returns. Every call is made to fail once with each
// class in `classes` that can strike it.
std::vector<FaultedRun> faultEveryCall(const std::function<void(MemoryHost&)>& prepare,
                                       const std::function<void()>& work,
                                       const std::vector<FaultClass>& classes);

// What the fault-free run leaves: its console and its files.
struct FaultFreeRun {
  Bytes output;
  std::vector<Bytes> outputWrites;  // each write of standard output
  std::map<std::string, MemoryHost::File> files;
};
FaultFreeRun faultFreeRun(const std::function<void(MemoryHost&)>& prepare, const std::function<void()>& work);

// Whether a stopped run's console is the fault-free console up to the stop, then
// (after a failed create) "write error", then the failure message.
::testing::AssertionResult consoleStoppedOnTheWay(const FaultedRun& run, const Bytes& faultFreeOutput);

// Runs `work` with every call failing in turn and names the place each run
// stopped at with `placeOf`. Holds when every run reports a location, no
// location is reported by runs stopped at different places, and the places seen
// number from `fewest` to `most`.
::testing::AssertionResult everyPlaceHasALocationOfItsOwn(
    const std::function<void(MemoryHost&)>& prepare, const std::function<void()>& work,
    const std::function<std::string(const FaultedRun&)>& placeOf, std::size_t fewest,
    std::size_t most = std::numeric_limits<std::size_t>::max());

// tests/fixtures/failure_locations.txt, the golden file of the locations as
// they were released.
std::filesystem::path releasedLocationsFile();

// The places at which `tool` can stop and their locations as `goldenFile`
// promises them: place -> locations. Each line of the golden file is
// "tool SSSS:OOOO place"; lines starting with "#" are comments.
using PlacesAndLocations = std::map<std::string, std::set<std::string>>;
PlacesAndLocations promisedLocations(const std::filesystem::path& goldenFile, const std::string& tool);

// Whether the places `tool` stopped at, and their locations, are those
// `promised`: on any difference, each place whose location changed, each
// promised place not seen and each place seen not promised, with what to do.
::testing::AssertionResult keptThePromise(const std::string& tool, const PlacesAndLocations& promised,
                                          const PlacesAndLocations& seen);

// Runs `work` with every call failing in turn, as everyPlaceHasALocationOfItsOwn
// does, and holds the places it stopped at and their locations to what the
// released locations promise for `tool` (promisedLocations). A location,
// once released, names the same call in every later version: a place whose
// location changed, a place the file does not list and a listed place no run
// stops at any more each fail with what to do about it. The places in
// `heldElsewhere` are ones no fault of the sweep reaches (a card list longer than
// the header counts), whose own tests hold them to the file.
::testing::AssertionResult locationsAreThePromisedOnes(
    const std::string& tool, const std::function<void(MemoryHost&)>& prepare,
    const std::function<void()>& work, const std::function<std::string(const FaultedRun&)>& placeOf,
    const std::set<std::string>& heldElsewhere = {});

// The outputs of a run that stopped in step `current`, `outputs` named in the
// order of the steps: those of the earlier steps are complete, those of the
// later ones as they were. The current step's output, where it changed, goes to
// `checkCurrent` with its name and its complete form.
using Files = std::map<std::string, MemoryHost::File>;
void expectOutputsOfAStoppedRun(const FaultedRun& run, const std::vector<std::string>& outputs,
                                std::size_t current, const Files& complete, const Files& before,
                                const std::function<void(const std::string& name, const Bytes& left,
                                                         const Bytes& complete)>& checkCurrent);

// What every faulted run of a tool must keep. `exitCode` gives the code the
// rules give for a run whose one call failed that way. The outputs of a stopped
// run are those of expectOutputsOfAStoppedRun, `outputs` with their steps'
// `progressLines`; `inputs` never change. A run that completes writes every file
// as the fault-free run does, unless `completedOnLess` is given and says the run
// completed on less input (it checks that run's files itself).
struct ToolRules {
  std::function<int(const FaultedRun&)> exitCode;
  std::vector<std::string> progressLines = {};
  std::vector<std::string> outputs = {};
  std::vector<std::string> inputs = {};
  std::function<void(const std::string& name, const Bytes& left, const Bytes& complete)> checkCurrent =
      nullptr;
  std::function<bool(const FaultedRun&)> completedOnLess = nullptr;
};

// Runs `work` with every call failing in turn with every fault class and holds
// each run to `rules`; when all hold, says how many runs `tool` made. The sweep
// is made twice: with the console as `prepare` leaves it, and with standard
// output a file, whose last, partial block the normal end hands over.
void expectEveryFaultEndsAsTheRulesSay(const char* tool, const std::function<void(MemoryHost&)>& prepare,
                                       const std::function<void()>& work, const ToolRules& rules);

// Runs `work` once for every call of its fault-free run with a keyboard
// interrupt raised just before that call (FaultHost::interruptAt), and holds
// each run to what an interrupt may leave: exit code 255, no failure message
// and nothing on standard error, the console as the fault-free run wrote it up
// to the stop, `inputs` unchanged and the outputs of a stopped run
// (expectOutputsOfAStoppedRun). `rules.exitCode` and `completedOnLess` are not
// used: an interrupted run never completes.
void expectEveryInterruptEndsTheRun(const char* tool, const std::function<void(MemoryHost&)>& prepare,
                                    const std::function<void()>& work, const ToolRules& rules);

// The run of `work` whose last write of standard output, the partial block
// the normal end hands over, meets `fault` (a write of "<stdout>", its turn
// filled in here), standard output a file; beside it the console of the run
// without the fault.
struct LastBlockRun {
  int exitCode;
  Bytes output;
  Bytes errors;
  Bytes faultFreeOutput;
  Bytes lastBlock;  // what the fault-free run wrote in that last write
};
LastBlockRun failTheLastOutputBlock(const std::function<void(MemoryHost&)>& prepare,
                                    const std::function<void()>& work, Fault fault);

// Fails the last write of standard output of `work` as an I/O error, as a full
// disk (taken short) and for good, and holds each run to the failure rule: the
// failure's number as the exit code, the note naming standard output, the
// message at the location the released locations give `tool` for "the last
// block of standard output" (where standard output still takes it), and nothing
// of the console lost that the system took.
void expectTheLastOutputBlockIsChecked(const std::string& tool,
                                       const std::function<void(MemoryHost&)>& prepare,
                                       const std::function<void()>& work);

// "read map.dtf", "write <stdout>", ...
std::string describe(const CallSeen& call);

// How many failure messages the console holds.
std::size_t failureMessagesIn(const Bytes& output);

}  // namespace datacore::testing
