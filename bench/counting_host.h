#pragma once
// CountingHost: the system's host with every call counted at the seam, by file
// and kind, and a console of its own in memory (the answer given, the output
// kept), so that a tool's whole run can be made inside the benchmark and its
// calls per card told exactly.

#include <map>
#include <string>

#include "testing/memory_console.h"

namespace bench {

struct CallCounts {
  int opens = 0;  // opens and creates
  int reads = 0;  // sequential
  int writes = 0;
  int readsAt = 0;  // positioned
  int writesAt = 0;
  int closes = 0;

  int total() const { return opens + reads + writes + readsAt + writesAt + closes; }
};

// By file name; the console is "<stdin>" and "<stdout>".
using CallsByFile = std::map<std::string, CallCounts>;

class CountingHost : public datacore::testing::MemoryConsole {
 public:
  // Files go to `files`; standard input gives `input`.
  using MemoryConsole::MemoryConsole;

  const CallsByFile& calls() const { return calls_; }

  using IoCode = datacore::IoCode;
  using FileHandle = datacore::FileHandle;
  using Transfer = datacore::Transfer;

  IoCode openForReading(std::string_view name, FileHandle& file) override;
  IoCode openForReadingAndWriting(std::string_view name, FileHandle& file) override;
  IoCode createOrEmpty(std::string_view name, FileHandle& file) override;
  Transfer read(FileHandle file, std::uint8_t* bytes, std::size_t size) override;
  Transfer write(FileHandle file, const std::uint8_t* bytes, std::size_t size) override;
  Transfer readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) override;
  Transfer writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                   std::size_t size) override;
  IoCode close(FileHandle file) override;

 private:
  CallsByFile calls_;
};

}  // namespace bench
