#include "datacore/run.h"

#include <cassert>
#include <cstdlib>

#include "datacore/console.h"
#include "datacore/run_failure.h"

namespace datacore {
namespace {

Host* runHost = nullptr;

[[noreturn]] void endByInterrupt() {
  consoleOutput().handOverQuietly();
  endProcess(255);
}

}  // namespace

void startRun(Host& host) {
  runHost = &host;
  takeIoResult();
  openConsole(host);
  host.watchInterrupt(endByInterrupt);
}

Host& currentHost() {
  assert(runHost != nullptr && "startRun comes first");
  return *runHost;
}

void endProcess(int code) {
  currentHost().exitProcess(code);
  std::abort();  // a host's exitProcess never returns
}

void finishRun() {
  consoleOutput().handOverQuietly();
  endProcess(0);
}

}  // namespace datacore
