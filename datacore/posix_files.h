#pragma once
// Regular files on POSIX, as the library and the tools' POSIX host both reach
// them: the one table from errno to the tools' numbers, the system calls made on
// files as a table a test can make fail, and the open that refuses what is no
// regular file and locks the file for its user. Not installed.

#include <poll.h>
#include <span>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

#include "file_system.h"

namespace datacore {

// One row of the table from the system's errors to the tools' numbers: the
// number for each kind of call (HostCall), in its order.
struct ErrnoMapping {
  int error;
  std::string_view name;  // "ENOENT"
  IoCode open, create, read, write, close;
};

// The one table from errno to the tools' numbers; an error not in it is 162.
std::span<const ErrnoMapping> errnoTable();

IoCode ioCodeFromErrno(int error, HostCall call);

// The system calls made on files and the console, as a table: the library and
// the POSIX host make no others on them, so that a test can make any one of them
// fail. (The host's isatty at its start, its lstat that words the note of a
// create refused a link, its line end after a Ctrl-C at a terminal's prompt,
// made from the signal handler, and the library's getrlimit before a write
// stand outside it.)
struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* bytes, std::size_t size);
  ssize_t (*write)(int fd, const void* bytes, std::size_t size);
  ssize_t (*pread)(int fd, void* bytes, std::size_t size, off_t offset);
  ssize_t (*pwrite)(int fd, const void* bytes, std::size_t size, off_t offset);
  int (*stat)(const char* path, struct stat* info);
  int (*fstat)(int fd, struct stat* info);
  int (*flock)(int fd, int operation);
  int (*ftruncate)(int fd, off_t length);
  int (*fcntl)(int fd, int command, int argument);
  int (*poll)(pollfd* watched, nfds_t count, int timeout);
};

// The system's own calls.
const SystemCalls& systemCalls();

// Called before a call that a signal interrupted (EINTR) is made again.
using BeforeRetry = void (*)();

// Opens (flags O_RDONLY or O_RDWR) or creates (O_RDWR | O_CREAT, call create)
// a regular file and locks it: shared for a file opened, its user's alone for
// one created; a lock another holds is refused
// at once with 5. A create takes its lock before it empties the file, so a
// refused create leaves the file as it was. What is no regular file is refused
// with 5, and so is a symbolic link in the place of a file to create, which is
// never followed (a file opened may be one). 0 and the descriptor, or the
// number of the failure.
IoCode openRegularFile(const SystemCalls& system, std::string_view name, int flags, HostCall call, int& fd,
                       BeforeRetry beforeRetry);

// The library's files on POSIX: openRegularFile, pread and pwrite. A write that
// would begin at or past the process's file-size limit (RLIMIT_FSIZE) is not
// made, and fails as the system's EFBIG does (101), so the system never sends
// SIGXFSZ; no file it opens is a pipe, so it never meets SIGPIPE.
class PosixFiles final : public FileSystem {
 public:
  explicit PosixFiles(const SystemCalls& system = systemCalls()) : system_(system) {}

  IoCode openForReading(std::string_view name, FileHandle& file) override;
  IoCode createOrEmpty(std::string_view name, FileHandle& file) override;
  Transfer readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) override;
  Transfer writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                   std::size_t size) override;
  IoCode close(FileHandle file) override;

 private:
  const SystemCalls& system_;
};

}  // namespace datacore
