#pragma once
// Runs a piece of a tool on a test host the way a process runs it: the run
// starts on the host, and whatever ends it (the normal end, a failure, an
// interrupt) comes back as the exit code instead of ending the test.

#include <functional>
#include <optional>
#include <string>

#include "run/run.h"
#include "run/text_file.h"
#include "testing/memory_host.h"
#include "testing/test_place.h"

namespace datacore::testing {

// A run on a test host for as long as the guard lives: when it goes, the run
// goes with it, so that no file operation can reach a host that no longer exists.
class ScopedRun {
 public:
  explicit ScopedRun(Host& host) { startRun(host); }
  ~ScopedRun() { dropRun(); }
  ScopedRun(const ScopedRun&) = delete;
  ScopedRun& operator=(const ScopedRun&) = delete;
};

// The exit code the run ended with, or nothing when `work` returned without
// ending it.
inline std::optional<int> runOn(Host& host, const std::function<void()>& work) {
  const ScopedRun run(host);
  try {
    work();
  } catch (const RunEnded& ended) {
    return ended.exitCode;
  }
  return std::nullopt;
}

// Runs `read` on a memory host whose only file, `name`, holds `bytes` and is
// open for reading: the exit code the run ended with, or nothing.
inline std::optional<int> runReading(const std::string& name, const Bytes& bytes,
                                     const std::function<void(TextFile&)>& read) {
  MemoryHost host;
  host.files[name].bytes = bytes;
  return runOn(host, [&] {
    TextFile file;
    file.openForReading(name, inTest);
    read(file);
  });
}

// Like runOn, and a `work` that returns ends the run normally (exit code 0).
inline int runToEnd(Host& host, const std::function<void()>& work) {
  const ScopedRun run(host);
  try {
    work();
    finishRun();
  } catch (const RunEnded& ended) {
    return ended.exitCode;
  }
}

}  // namespace datacore::testing
