#pragma once
// Regular files on Windows, as the library and the tools' Win32 host both reach
// them: the one table from GetLastError's codes to the tools' numbers and the
// transfers retried until they are complete. Not installed.

#include <cstdint>

#include "file_system.h"

namespace datacore {

// The one table from GetLastError's codes to the tools' numbers. The codes below
// 100 are the DOS ones, so most come through as they are.
IoCode ioCodeFromWin32(std::uint32_t error, HostCall call);

// Where a transfer is: `position` plus what is already moved, or, not
// positioned, the file's own position on.
struct At {
  bool positioned = false;
  std::uint64_t position = 0;
};

// ReadFile and WriteFile until `size` bytes are moved: the end of the file ends
// a read short; a failure after part of a write keeps its number and the count.
Transfer readAll(FileHandle file, std::uint8_t* bytes, std::size_t size, At at = {});
Transfer writeAll(FileHandle file, const std::uint8_t* bytes, std::size_t size, At at = {});

// The library's files on Windows: CreateFileA, whose share mode is the lock (a
// file opened is shared with readers, one created is its user's alone; a file
// held against the call is a sharing violation, 5), and positioned transfers.
// What is no file on a disk (a directory, a device such as NUL or a pipe) is
// refused with 5.
class Win32Files final : public FileSystem {
 public:
  IoCode openForReading(std::string_view name, FileHandle& file) override;
  IoCode createOrEmpty(std::string_view name, FileHandle& file) override;
  Transfer readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) override;
  Transfer writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                   std::size_t size) override;
  IoCode close(FileHandle file) override;
};

}  // namespace datacore
