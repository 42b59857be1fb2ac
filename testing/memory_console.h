#pragma once
// MemoryConsole: another host's files with a console in memory, so that a tool's
// whole run can be made inside a test or a benchmark on a real file system.
// Standard input gives a fixed answer, standard output and standard error are
// kept, and the end of the run unwinds to the caller as RunEnded (run_harness.h).

#include <string>
#include <utility>

#include "testing/host_wrapper.h"

namespace datacore::testing {

class MemoryConsole : public HostWrapper {
 public:
  // Files go to `files`; standard input gives `input`, then its end.
  MemoryConsole(Host& files, std::string input) : HostWrapper(files), input_(std::move(input)) {}

  const std::string& output() const { return output_; }
  const std::string& errors() const { return errors_; }

  Transfer read(FileHandle file, std::uint8_t* bytes, std::size_t size) override;
  Transfer write(FileHandle file, const std::uint8_t* bytes, std::size_t size) override;
  FileHandle standardInput() override { return {consoleIn}; }
  FileHandle standardOutput() override { return {consoleOut}; }
  FileHandle standardError() override { return {consoleError}; }
  bool isCharacterDevice(FileHandle file) override;
  bool isPipe(FileHandle file) override;
  void watchInterrupt(InterruptHandler) override {}
  [[noreturn]] void exitProcess(int code) override;

 private:
  // Handles no host gives out for a file.
  static constexpr std::intptr_t consoleIn = -100;
  static constexpr std::intptr_t consoleOut = -101;
  static constexpr std::intptr_t consoleError = -102;
  static bool isConsole(FileHandle file) { return file.value <= consoleIn && file.value >= consoleError; }

  std::string input_;
  std::size_t inputNext_ = 0;
  std::string output_;
  std::string errors_;
};

}  // namespace datacore::testing
