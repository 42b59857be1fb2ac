#pragma once
// A run of a tool on a host: its start, its normal end, and the host it uses.

#include "datacore/host.h"

namespace datacore {

// Starts a run on `host`: the console files open on its standard input and
// output, no I/O code pending, a keyboard interrupt ending the run with 255.
void startRun(Host& host);

// The host of the current run.
Host& currentHost();

// Ends the process through the host with the exit code.
[[noreturn]] void endProcess(int code);

// The normal end: hands over the console output and exits with 0. A failure of
// that last handover is not reported.
[[noreturn]] void finishRun();

}  // namespace datacore
