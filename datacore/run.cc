#include "datacore/run.h"

#include <cassert>
#include <cstdlib>
#include <optional>
#include <string>

#include "datacore/console.h"
#include "datacore/run_failure.h"
#include "datacore/text_file.h"

namespace datacore {
namespace {

// Everything a run holds, made by startRun and gone with dropRun.
struct RunState {
  explicit RunState(Host& runOn) : host(runOn) {
    const FileHandle in = host.standardInput();
    const FileHandle out = host.standardOutput();
    consoleInput.attach(in, false, host.isCharacterDevice(in), false);
    consoleOutput.attach(out, true, host.isCharacterDevice(out), host.isPipe(out));
  }

  Host& host;
  TextFile consoleInput;
  TextFile consoleOutput;
  IoCode pendingIoCode = io::ok;
};

std::optional<RunState> run;

RunState& state() {
  assert(run.has_value() && "startRun comes first");
  return *run;
}

[[noreturn]] void endByInterrupt() {
  state().consoleOutput.handOverQuietly();
  endProcess(255);
}

}  // namespace

void startRun(Host& host) {
  run.emplace(host);
  host.watchInterrupt(endByInterrupt);
}

void dropRun() { run.reset(); }

Host& runHost() { return state().host; }

TextFile& consoleInput() { return state().consoleInput; }
TextFile& consoleOutput() { return state().consoleOutput; }

void endProcess(int code) {
  runHost().exitProcess(code);
  std::abort();  // a host's exitProcess never returns
}

void finishRun(int exitCode) {
  consoleOutput().handOverQuietly();
  endProcess(exitCode);
}

void IoFailure(IoCode number, SourcePlace where) {
  RunState& current = state();
  current.consoleOutput.handOverQuietly();
  // The message goes straight to the host: the console file may be the very
  // thing that failed, and a failure here has nowhere left to be reported.
  const std::string message = failureMessage(number, locationOf(where));
  current.host.write(current.host.standardOutput(), reinterpret_cast<const std::uint8_t*>(message.data()),
                     message.size());
  endProcess(number);
}

IoCode takeIoResult() {
  const IoCode code = state().pendingIoCode;
  state().pendingIoCode = io::ok;
  return code;
}

void setPendingIoCode(IoCode code) { state().pendingIoCode = code; }

}  // namespace datacore
