/*
 * Holds the process's one input and one output channel, which are attached to nothing until
 * openConsole gives them the host's standard handles.
 */
#include "datacore/console.h"

namespace datacore {
namespace {

TextFile input;
TextFile output;

}  // namespace

TextFile& consoleInput() { return input; }
TextFile& consoleOutput() { return output; }

void openConsole(Host& host) {
  const FileHandle in = host.standardInput();
  const FileHandle out = host.standardOutput();
  input.attach(in, false, host.isCharacterDevice(in));
  output.attach(out, true, host.isCharacterDevice(out));
}

}  // namespace datacore
