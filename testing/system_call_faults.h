#pragma once
// Faults in the POSIX host's own system calls: a tool's whole run is made on the
// real host in a fresh folder, with its console in memory and one system call
// failing, so that every call the host makes is seen to be checked.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace datacore::testing {

// A folder's files by name, byte for byte.
using FolderFiles = std::map<std::string, std::string>;

// What a run on the POSIX host left.
struct SystemRun {
  int exitCode = 0;
  std::string output;  // standard output
  std::string errors;  // standard error
  FolderFiles files;   // the folder after the run
  // The system calls the host made, in order: "open", "fcntl(F_GETFL)", ...
  std::vector<std::string> calls;
};

// Runs `work` (a tool's run, answered "y") on the POSIX host in a fresh folder
// that holds `files`; the `nth` system call (1 = the first; 0 = none) and the
// `times` - 1 calls after it fail with `error`, the others reach the system. (A
// call the host retries is the next call: an EINTR twice interrupts one call
// twice in a row.)
SystemRun runOnTheSystem(const FolderFiles& files, const std::function<void()>& work, int nth, int error,
                         int times = 1);

// One run with one failing system call.
struct SystemFault {
  std::string call;  // "pwrite #7"
  int error;
  int times;  // the calls in a row that failed, from this one on
  SystemRun run;
};

// Runs `work` once for each system call of its fault-free run and each of EINTR,
// EINTR twice in a row, EIO and ENOMEM, that call failing with it. Holds when
// every run ends as a fault must: EINTR is retried as often as it comes and the
// run ends as the fault-free one (exit code 0, the same console and files); EIO
// and ENOMEM end the run with their numbers
// (162 and 8), or with 103 or 105 after a failed create; nothing goes to standard
// error. `check` gets every run for what only its tool can say.
::testing::AssertionResult everySystemCallFailing(const FolderFiles& files, const std::function<void()>& work,
                                                  const std::function<void(const SystemFault&)>& check);

}  // namespace datacore::testing
