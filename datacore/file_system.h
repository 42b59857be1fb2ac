#pragma once
// FileSystem: all that the whole-file calls of dat_file.h ask of the system they
// run on. Open an existing regular file for reading, create one or empty it,
// transfer bytes at a position, close it: nothing of the console, the keyboard
// interrupt, the locale or the end of the process, which are the tools' own
// (host/host.h), whose hosts are file systems too. The library's calls go to
// systemFiles(); tests give the calls a memory or fault-injecting host.
// Every failure comes back as one of the tools' numbers (io_error.h).
//
// Not installed: a program that uses the library reaches it through dat_file.h.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datacore/io_error.h"

namespace datacore {

// An open file. Only the file system that made it gives it a meaning (a
// descriptor, a Windows HANDLE).
struct FileHandle {
  std::intptr_t value = -1;
};

// The outcome of a read or write: a failure number, or 0 and the bytes moved.
// A count below the one asked for with code 0 is a short transfer (for a read,
// the end of the file).
struct Transfer {
  IoCode code = io::ok;
  std::size_t count = 0;
};

// The kinds of file call, as the systems' errors are told apart and tests name
// the call to fail: the same system error means different things on an open and
// on a write (a full disk is a folder that takes no new entry, or a write taken
// short). A transfer at a position is a read or a write.
enum class HostCall {
  openExisting,
  create,
  read,
  write,
  close,
  replace,  // a new file put in the place of an old one, or taken out again: a change of the folder
};

class FileSystem {
 public:
  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;
  virtual ~FileSystem() = default;

  // Opens an existing file for reading, shared with other readers. 0 and the
  // handle, or 2, 3, 4, 5, ...; what is no regular file is refused with 5.
  virtual IoCode openForReading(std::string_view name, FileHandle& file) = 0;

  // Creates a regular file, or empties an existing one, and opens it for reading
  // and writing, the caller's alone. 0 and the handle, or 3, 4, 5, ...
  virtual IoCode createOrEmpty(std::string_view name, FileHandle& file) = 0;

  // Up to `size` bytes at byte offset `position`, retried until all are moved:
  // a count short of `size` with code 0 is the end of the file (read) or a
  // medium that takes no more (write).
  virtual Transfer readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) = 0;
  virtual Transfer writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                           std::size_t size) = 0;

  // Closes the file. The handle is released even when the system reports a failure.
  virtual IoCode close(FileHandle file) = 0;
};

// The files of the system the library is built for (posix_files.cc,
// win32_files.cc). It holds no state of its own: any thread may use it.
FileSystem& systemFiles();

}  // namespace datacore
