/*
 * Runs the work once without a fault to list its host calls, then repeats it on a fresh host for
 * each listed call with that call failing. The helpers turn calls and console output into text a
 * test can compare.
 */
#include "datacore/testing/fault_sweep.h"

#include <map>
#include <regex>
#include <utility>

#include "datacore/testing/run_harness.h"

namespace datacore::testing {

std::vector<FaultedRun> faultEveryCall(const std::function<void(MemoryHost&)>& prepare,
                                       const std::function<void()>& work, IoCode code) {
  std::vector<HostCall> calls;
  {
    MemoryHost memory;
    prepare(memory);
    FaultHost host(memory);
    runToEnd(host, work);
    calls = host.calls();
  }
  std::vector<FaultedRun> runs;
  std::map<std::pair<Operation, std::string>, int> seen;
  for (const HostCall& call : calls) {
    // Counts per operation and name, as FaultHost does: read a, write b, read a gives 1, 1, 2. The
    // work must make the same calls in every run for nth to hit the intended one.
    const int nth = ++seen[{call.operation, call.name}];
    MemoryHost memory;
    prepare(memory);
    FaultHost host(memory);
    host.arm({call.operation, call.name, nth, code});
    const int exitCode = runToEnd(host, work);
    runs.push_back({call, nth, exitCode, memory.output, failureLocationOf(memory.output)});
  }
  return runs;
}

std::string describe(const HostCall& call) {
  static const std::map<Operation, std::string> names = {
      {Operation::openExisting, "open"}, {Operation::create, "create"}, {Operation::read, "read"},
      {Operation::write, "write"},       {Operation::seek, "seek"},     {Operation::close, "close"}};
  return names.at(call.operation) + " " + call.name;
}

std::string sharedLocations(const PlacesByLocation& placesAt) {
  std::string shared;
  for (const auto& [location, places] : placesAt) {
    // The places form a set, so one place reported by several runs counts once.
    if (places.size() < 2) continue;
    shared += location + " is shared by";
    for (const std::string& place : places) shared += " [" + place + "]";
    shared += "\n";
  }
  return shared;
}

std::string failureLocationOf(const Bytes& output) {
  // Anchored at the end, since console output and a note may precede the message.
  static const std::regex message("Runtime error [0-9]{3} at ([0-9A-F]{4}:[0-9A-F]{4})\\.\r\n$");
  std::smatch found;
  return std::regex_search(output, found, message) ? found[1].str() : "";
}

}  // namespace datacore::testing
