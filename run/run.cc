#include "run/run.h"

#include <cassert>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "run/console.h"
#include "run/location.h"
#include "run/messages.h"
#include "run/run_failure.h"
#include "run/text_file.h"

namespace datacore {

constexpr Segment here{0x1004};

namespace {

// Everything a run holds, made by startRun and gone with dropRun.
struct RunState {
  RunState(Host& runOn, std::string_view tool) : host(runOn), toolName(tool) {
    const FileHandle in = host.standardInput();
    const FileHandle out = host.standardOutput();
    // Standard input that is no terminal may hand over less than a block at any
    // time, as a pipe does, whatever it is.
    consoleInput.attachForReading(
        in, host.isCharacterDevice(in) ? TextFile::Peer::device : TextFile::Peer::stream);
    consoleOutput.attachForWriting(out, host.isCharacterDevice(out) ? TextFile::Peer::device
                                        : host.isPipe(out)          ? TextFile::Peer::stream
                                                                    : TextFile::Peer::file);
  }

  Host& host;
  std::string_view toolName;
  TextFile consoleInput;
  TextFile consoleOutput;
  IoCode pendingIoCode = io::ok;
  FailureEnding* failureEnding = nullptr;
  bool closedPipeQuiet = false;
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

bool memoryFailed = false;
std::new_handler newHandlerBefore = nullptr;

}  // namespace

void outOfMemory() {
  // Before a run there is no console to tell it on; running out again on the
  // way out (the Japanese words made for the note) ends the run with the
  // number alone.
  if (!run.has_value()) std::_Exit(io::notEnoughMemory);
  if (memoryFailed) endProcess(io::notEnoughMemory);
  memoryFailed = true;
  // The allocation that failed may stand anywhere: the location names this line.
  MemoryFailure(here.at(0x003F));
}

void startRun(Host& host, std::string_view tool) {
  run.emplace(host, tool);
  newHandlerBefore = std::set_new_handler(outOfMemory);
  setMessageLanguage(host.userLanguage());
  host.watchInterrupt(endByInterrupt);
}

void dropRun() {
  std::set_new_handler(newHandlerBefore);
  memoryFailed = false;
  run.reset();
  setMessageLanguage(Language::english);
}

Host& runHost() { return state().host; }

std::string_view runToolName() { return state().toolName; }

TextFile& consoleInput() { return state().consoleInput; }
TextFile& consoleOutput() { return state().consoleOutput; }

void writeOwnLine(TextFile& file, std::string_view bytes, TextFile::Where where) {
  std::string line(bytes);
  line += ownLineEnd;
  file.write(line, where);
}

void endProcess(int code) {
  runHost().exitProcess(code);
  std::abort();  // a host's exitProcess never returns
}

void finishRun(int exitCode) {
  consoleOutput().flush(here.at(0x0063));
  endProcess(exitCode);
}

IoCode& pendingIoCode() { return state().pendingIoCode; }

FailureEnding*& runFailureEnding() { return state().failureEnding; }
bool& runTakesClosedPipeQuietly() { return state().closedPipeQuiet; }

}  // namespace datacore
