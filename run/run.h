#pragma once
// The one run of a tool in this process: it starts on a host, every file
// operation goes through that host, and it ends normally, by a failure or by a
// keyboard interrupt. run.cc owns the run's state (its host, the console files
// and the pending I/O code); nothing else holds any.

#include <string_view>

#include "host/host.h"

namespace datacore {

// Starts the run of the tool named `tool` on `host`: the console files open on
// its standard input and output, no I/O code pending, a keyboard interrupt
// ending the run with 255, and an allocation that finds no memory ending it as
// a failure with 8 (MemoryFailure).
void startRun(Host& host, std::string_view tool = {});

// The name the run was started with ("datainit"), which a failure's note on
// standard error begins with; empty for a run started without one.
std::string_view runToolName();

// The host of the run; startRun comes first.
Host& runHost();

// The normal end: hands over the console output and exits with the code, 0
// unless told otherwise. A failure of that last handover is a failure like any
// other write's: the run ends with its number, the message and the note, so that
// no output cut short (a full disk under a redirection) ends as a success.
[[noreturn]] void finishRun(int exitCode = 0);

// Called by every allocation that finds no memory, in place of the bad_alloc
// that would end the process by SIGABRT when not even the exception can be
// made, and by the tools for a bad_alloc still thrown: ends the run with 8, the
// message and the note, never by a signal; before a run, with 8 alone.
[[noreturn]] void outOfMemory();

// Ends the process through the host with the exit code.
[[noreturn]] void endProcess(int code);

// The run's one pending I/O code, which a guarded create sets and takeIoResult
// takes (run_failure.h).
IoCode& pendingIoCode();

class FailureEnding;

// The run's choices for its end by a failure (run_failure.h): the document's
// ending, if any, and whether a closed pipe on standard output ends it quietly.
FailureEnding*& runFailureEnding();
bool& runTakesClosedPipeQuietly();

// Forgets the run, so that no file operation can reach its host any more. A
// process never needs it; a test that ran a tool on a host of its own does.
void dropRun();

}  // namespace datacore
