/*
 * Runs a tool's work on the real POSIX host while a chosen window of its system calls fails, then
 * judges how each run ends. The host gets a table of wrappers that log each call and either set
 * errno and return -1 or pass the call on to the system. One run without a fault yields the list
 * of calls, and the work is then repeated for each entry with each kind of fault. The window and
 * the log are file-scope variables and a run changes the process's current directory, so runs must
 * not overlap.
 */
#include "testing/system_call_faults.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "host/host_posix.h"
#include "testing/memory_console.h"
#include "testing/run_harness.h"
#include "testing/whole_file.h"

namespace datacore::testing {
namespace {

namespace fs = std::filesystem;

// The table's calls reach this state through no argument of theirs.
int failAt = 0;
int failTimes = 0;
int failWith = 0;
std::vector<std::string> made;

// Whether the call named `name` is one to fail: then errno is its error.
bool strikes(const char* name) {
  // The call is logged before the decision, so the log's size is this call's number, counted from
  // 1. With failAt 3 and failTimes 2, calls 3 and 4 fail and call 5 goes through.
  made.emplace_back(name);
  const int index = static_cast<int>(made.size());
  if (failAt == 0 || index < failAt || index >= failAt + failTimes) return false;
  errno = failWith;
  return true;
}

// Apart from close, a struck call never reaches the system, so a struck write leaves no bytes
// behind.
const SystemCalls& failingSystemCalls() {
  static const SystemCalls calls = {
      [](const char* path, int flags, mode_t mode) {
        return strikes("open") ? -1 : systemCalls().open(path, flags, mode);
      },
      // The descriptor is released even when the close reports a failure.
      [](int fd) {
        // The real close comes first, so that it cannot overwrite the errno that strikes sets.
        const int closed = systemCalls().close(fd);
        return strikes("close") ? -1 : closed;
      },
      [](int fd, void* bytes, std::size_t size) {
        return strikes("read") ? -1 : systemCalls().read(fd, bytes, size);
      },
      [](int fd, const void* bytes, std::size_t size) {
        return strikes("write") ? -1 : systemCalls().write(fd, bytes, size);
      },
      [](int fd, void* bytes, std::size_t size, off_t offset) {
        return strikes("pread") ? -1 : systemCalls().pread(fd, bytes, size, offset);
      },
      [](int fd, const void* bytes, std::size_t size, off_t offset) {
        return strikes("pwrite") ? -1 : systemCalls().pwrite(fd, bytes, size, offset);
      },
      [](const char* path, struct stat* info) {
        return strikes("stat") ? -1 : systemCalls().stat(path, info);
      },
      [](int fd, struct stat* info) { return strikes("fstat") ? -1 : systemCalls().fstat(fd, info); },
      [](int fd, int operation) { return strikes("flock") ? -1 : systemCalls().flock(fd, operation); },
      [](int fd, off_t length) { return strikes("ftruncate") ? -1 : systemCalls().ftruncate(fd, length); },
      [](int fd, int command, int argument) {
        return strikes(command == F_GETFL ? "fcntl(F_GETFL)" : "fcntl(F_SETFL)")
                   ? -1
                   : systemCalls().fcntl(fd, command, argument);
      },
      [](pollfd* watched, nfds_t count, int timeout) {
        return strikes("poll") ? -1 : systemCalls().poll(watched, count, timeout);
      },
  };
  return calls;
}

// What a fault does to the calls from the one it strikes on.
struct CallFault {
  const char* name;
  int error;
  int times;
};
constexpr CallFault callFaults[] = {
    {"EINTR", EINTR, 1}, {"EINTR twice", EINTR, 2}, {"EIO", EIO, 1}, {"ENOMEM", ENOMEM, 1}};

}  // namespace

SystemRun runOnTheSystem(const FolderFiles& files, const std::function<void()>& work, int nth, int error,
                         int times) {
  // mkdtemp replaces the X's in place, so pattern holds the folder's real name afterwards.
  std::string pattern = (fs::temp_directory_path() / "system-calls-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  const fs::path folder = pattern;
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  for (const auto& [name, bytes] : files) std::ofstream(name, std::ios::binary) << bytes;

  // The log is emptied and the fault armed before the host exists, so that a call made by its
  // constructor would count too.
  made.clear();
  failAt = nth;
  failTimes = times;
  failWith = error;
  SystemRun run;
  {
    PosixHost system(failingSystemCalls());
    MemoryConsole host(system, "y\r\n");
    run.exitCode = runToEnd(host, work);
    run.output = host.output();
    run.errors = host.errors();
  }
  failAt = 0;
  run.calls = made;
  // Whatever lies in the folder is collected, so a stray file left by the run shows up when the
  // files are compared.
  for (const auto& entry : fs::directory_iterator(folder))
    run.files[entry.path().filename().string()] = wholeFile(entry.path());
  // The process has to leave the folder before it is deleted.
  fs::current_path(previous);
  fs::remove_all(folder);
  return run;
}

::testing::AssertionResult everySystemCallFailing(const FolderFiles& files, const std::function<void()>& work,
                                                  const std::function<void(const SystemFault&)>& check) {
  const SystemRun faultFree = runOnTheSystem(files, work, 0, 0);
  if (faultFree.exitCode != 0)
    return ::testing::AssertionFailure() << "the fault-free run ends with " << faultFree.exitCode;
  std::map<std::string, int> seen;
  for (std::size_t i = 0; i < faultFree.calls.size(); ++i) {
    // If the calls are open, read, read, the third is labelled "read #2" while the run is told to
    // fail call 3. This relies on the work repeating the same calls up to the fault.
    const std::string call = faultFree.calls[i] + " #" + std::to_string(++seen[faultFree.calls[i]]);
    for (const CallFault& kind : callFaults) {
      const int error = kind.error;
      const SystemFault fault{call, error, kind.times,
                              runOnTheSystem(files, work, static_cast<int>(i + 1), error, kind.times)};
      const SystemRun& run = fault.run;
      const auto failed = [&] {
        return ::testing::AssertionFailure() << kind.name << " at " << call << ": exit code " << run.exitCode
                                             << ", console: " << run.output << "\n";
      };
      // Standard error holds nothing but, after a failure, its one note.
      char noteEnd[32];
      std::snprintf(noteEnd, sizeof noteEnd, " (Runtime error %03d)\n", run.exitCode);
      // The first line feed must also be the last character, which rules out a second line. Empty
      // text already fails ends_with, so size() - 1 cannot wrap.
      const bool oneNote = run.errors.ends_with(noteEnd) && run.errors.find('\n') == run.errors.size() - 1;
      if (run.exitCode == 0 ? !run.errors.empty() : !oneNote)
        return failed() << "standard error: " << run.errors;
      if (error == EINTR) {
        if (run.exitCode != 0 || run.output != faultFree.output)
          return failed() << "not as the fault-free run";
        if (run.files != faultFree.files) return failed() << "files not as the fault-free run's";
      } else {
        // Exit code 0 is refused here, so a run that ignores the error fails the check. An errno
        // added to callFaults would be expected to end with 8 unless it gets its own case.
        const int number = error == EIO ? 162 : 8;
        if (run.exitCode != number && run.exitCode != 103 && run.exitCode != 105) return failed();
        char message[32];
        std::snprintf(message, sizeof message, "Runtime error %03d at ", run.exitCode);
        if (run.output.find(message) == std::string::npos) return failed() << "no failure message";
      }
      // Only a run that met the general rules gets here, since the first that breaks one returns
      // above.
      check(fault);
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace datacore::testing
