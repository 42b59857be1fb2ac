#include "datacore/testing/fault_sweep.h"

#include <algorithm>
#include <regex>
#include <utility>

#include "datacore/testing/run_harness.h"

namespace datacore::testing {

const std::vector<FaultClass>& everyFaultClass() {
  using enum Operation;
  static const std::vector<FaultClass> classes = {
      {"missing file", {openExisting, create}, io::fileNotFound},
      {"missing folder", {openExisting, create}, io::pathNotFound},
      {"too many open files", {openExisting, create}, io::tooManyOpenFiles},
      {"access denied", {openExisting, create}, io::accessDenied},
      {"a directory in place of the file", {openExisting, create}, io::accessDenied},
      {"a lock held by another run", {openExisting, create}, io::accessDenied},
      {"full disk", {write}, io::shortWrite},
      {"short transfer", {read, write}, io::ok, true},
      {"I/O error", {openExisting, create, read, write, seek, close}, io::generalFailure},
  };
  return classes;
}

FaultClass anyCallFailing(IoCode code) {
  using enum Operation;
  return {"failure", {openExisting, create, read, write, seek, close}, code};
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

std::map<std::string, MemoryHost::File> faultFreeFiles(const std::function<void(MemoryHost&)>& prepare,
                                                       const std::function<void()>& work) {
  MemoryHost memory;
  prepare(memory);
  runToEnd(memory, work);
  return memory.files;
}

std::vector<FaultedRun> faultEveryCall(const std::function<void(MemoryHost&)>& prepare,
                                       const std::function<void()>& work,
                                       const std::vector<FaultClass>& classes) {
  std::vector<FaultedRun> runs;
  std::map<std::pair<Operation, std::string>, int> seen;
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
      runs.push_back(
          {&fault, call, nth, exitCode, memory.output, failureLocationOf(memory.output), memory.files});
    }
  }
  return runs;
}

std::string describe(const CallSeen& call) {
  static const std::map<Operation, std::string> names = {
      {Operation::openExisting, "open"}, {Operation::create, "create"}, {Operation::read, "read"},
      {Operation::write, "write"},       {Operation::seek, "seek"},     {Operation::close, "close"}};
  return names.at(call.operation) + " " + call.name;
}

std::string failureLocationOf(const Bytes& output) {
  static const std::regex message("Runtime error [0-9]{3} at ([0-9A-F]{4}:[0-9A-F]{4})\\.\r\n$");
  std::smatch found;
  return std::regex_search(output, found, message) ? found[1].str() : "";
}

std::size_t failureMessagesIn(const Bytes& output) {
  std::size_t count = 0;
  for (auto at = output.find("Runtime error "); at != Bytes::npos; at = output.find("Runtime error ", at + 1))
    ++count;
  return count;
}

}  // namespace datacore::testing
