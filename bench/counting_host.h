#pragma once
// CountingHost: the system's host with every call counted at the seam, by file
// and kind, and a console of its own in memory (the answer given, the output
// kept), so that a tool's whole run can be made inside the benchmark and its
// calls per card told exactly.

#include <map>
#include <string>
#include <utility>

#include "datacore/host.h"

namespace bench {

struct CallCounts {
  int opens = 0;  // openExisting and create
  int reads = 0;  // sequential
  int writes = 0;
  int readsAt = 0;  // positioned
  int writesAt = 0;
  int closes = 0;

  int total() const { return opens + reads + writes + readsAt + writesAt + closes; }
};

// By file name; the console is "<stdin>" and "<stdout>".
using CallsByFile = std::map<std::string, CallCounts>;

class CountingHost : public datacore::Host {
 public:
  // Files go to `files`; standard input gives `input`.
  CountingHost(datacore::Host& files, std::string input) : files_(files), input_(std::move(input)) {}

  const CallsByFile& calls() const { return calls_; }
  const std::string& output() const { return output_; }

  using IoCode = datacore::IoCode;
  using FileHandle = datacore::FileHandle;
  using Transfer = datacore::Transfer;

  IoCode openExisting(std::string_view name, datacore::OpenMode mode, FileHandle& file) override;
  IoCode create(std::string_view name, FileHandle& file) override;
  Transfer read(FileHandle file, std::uint8_t* bytes, std::size_t size) override;
  Transfer write(FileHandle file, const std::uint8_t* bytes, std::size_t size) override;
  Transfer readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) override;
  Transfer writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                   std::size_t size) override;
  IoCode close(FileHandle file) override;
  FileHandle standardInput() override { return {consoleIn}; }
  FileHandle standardOutput() override { return {consoleOut}; }
  FileHandle standardError() override { return {consoleError}; }
  bool isCharacterDevice(FileHandle) override { return false; }
  bool isPipe(FileHandle) override { return false; }
  void watchInterrupt(datacore::InterruptHandler) override {}
  // Unwinds to the caller of the run, as the test hosts do (run_harness.h).
  [[noreturn]] void exitProcess(int code) override;

 private:
  static constexpr std::intptr_t consoleIn = -100;
  static constexpr std::intptr_t consoleOut = -101;
  static constexpr std::intptr_t consoleError = -102;

  CallCounts& countsOf(FileHandle file);

  datacore::Host& files_;
  std::string input_;
  std::size_t inputNext_ = 0;
  std::string output_;
  std::map<std::intptr_t, std::string> names_;
  CallsByFile calls_;
};

}  // namespace bench
