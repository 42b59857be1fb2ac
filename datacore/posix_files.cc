#include "posix_files.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace datacore {
namespace {

// Makes a system call again for as long as a signal interrupts it.
template <typename Call>
auto untilDone(BeforeRetry beforeRetry, Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) {
    if (beforeRetry != nullptr) beforeRetry();
    result = call();
  }
  return result;
}

// Why an open found no file: 3 when the folder on the way is missing, else 2,
// or the number of a failure that stopped the look.
IoCode missingFileOrFolder(const SystemCalls& system, const std::string& path, BeforeRetry beforeRetry) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return io::fileNotFound;
  struct stat info;
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  if (untilDone(beforeRetry, [&] { return system.stat(folder.c_str(), &info); }) != 0)
    return errno == ENOENT || errno == ENOTDIR ? io::pathNotFound
                                               : ioCodeFromErrno(errno, HostCall::openExisting);
  return S_ISDIR(info.st_mode) ? io::fileNotFound : io::pathNotFound;
}

// The tools work on regular files: a directory, a FIFO, a socket, a character
// or block device or any other special file in a file's place is refused with
// 5, as DOS refuses what is no file (a device such as /dev/zero would otherwise
// be read for ever). 0 for a regular file, else the errno to report.
int notAFile(const SystemCalls& system, int fd, BeforeRetry beforeRetry) {
  struct stat info;
  if (untilDone(beforeRetry, [&] { return system.fstat(fd, &info); }) != 0) return errno;
  return S_ISREG(info.st_mode) ? 0 : EISDIR;
}

// Whether an ELOOP of a create came from its last name being a symbolic link,
// which O_NOFOLLOW refuses, rather than from a loop on the way to it.
bool lastNameIsALink(const SystemCalls& system, const std::string& path, BeforeRetry beforeRetry) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  struct stat info;
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  return untilDone(beforeRetry, [&] { return system.stat(folder.c_str(), &info); }) == 0;
}

// The number of an open that the system refused.
IoCode openFailure(const SystemCalls& system, const std::string& path, int error, HostCall call,
                   BeforeRetry beforeRetry) {
  // The system says ENOENT for a missing file and for a missing folder on the
  // way to it; the tools tell the two apart (2 and 3).
  if (error == ENOENT && call == HostCall::openExisting)
    return missingFileOrFolder(system, path, beforeRetry);
  // A file is never created or emptied through a symbolic link: a folder of
  // someone else's making could point one at any file its user can write. A
  // link in the file's place is refused as a directory there is.
  if (error == ELOOP && call == HostCall::create && lastNameIsALink(system, path, beforeRetry))
    error = EISDIR;
  // A socket cannot be opened at all (ENXIO); it is no file, as a FIFO is not.
  if (error == ENXIO) {
    struct stat info;
    if (untilDone(beforeRetry, [&] { return system.stat(path.c_str(), &info); }) != 0)
      return ioCodeFromErrno(errno, call);
    if (!S_ISREG(info.st_mode)) error = EISDIR;
  }
  return ioCodeFromErrno(error, call);
}

// Why each error gets its number, where the choice is not plain from its name:
// - ENOENT is 2 for a file to open; a create makes its file, so there only a
//   folder on the way can be missing: 3. (An open whose folder is missing is 3
//   too: openRegularFile looks.)
// - ENAMETOOLONG and ELOOP are 3: a path the system cannot follow is, to the
//   user, a path that is not there.
// - ETXTBSY and EBUSY are 5: a file in use by another program is refused as DOS
//   refuses a sharing violation.
// - ENOSPC and EDQUOT are 5 on an open or create (the folder can take no new
//   entry) and 101 on a write or a close (the disk is full; network and quota
//   file systems report it at the close).
// - EFBIG is 101 on a write and a close: the file has reached the size the system
//   allows, which to the tools is a medium that takes no more.
// - ENOMEM is 8 and EEXIST 80: DOS's own numbers for the same situations.
// - EINVAL (a call the file does not support) is 162, the general failure: DOS's
//   1 would read as the exit code of a check that found something.
// - EROFS is 150 and ENXIO and ENODEV 152: the DOS device failures "write-
//   protected" and "drive not ready".
constexpr ErrnoMapping errnoMappings[] = {
    // error        name            open create read write close
    {ENOENT, "ENOENT", 2, 3, 2, 2, 2},
    {ENOTDIR, "ENOTDIR", 3, 3, 3, 3, 3},
    {ENAMETOOLONG, "ENAMETOOLONG", 3, 3, 3, 3, 3},
    {ELOOP, "ELOOP", 3, 3, 3, 3, 3},
    {EMFILE, "EMFILE", 4, 4, 4, 4, 4},
    {ENFILE, "ENFILE", 4, 4, 4, 4, 4},
    {EACCES, "EACCES", 5, 5, 5, 5, 5},
    {EPERM, "EPERM", 5, 5, 5, 5, 5},
    {EISDIR, "EISDIR", 5, 5, 5, 5, 5},
    {ETXTBSY, "ETXTBSY", 5, 5, 5, 5, 5},
    {EBUSY, "EBUSY", 5, 5, 5, 5, 5},
    {ENOSPC, "ENOSPC", 5, 5, 101, 101, 101},
    {EDQUOT, "EDQUOT", 5, 5, 101, 101, 101},
    {EFBIG, "EFBIG", 5, 5, 101, 101, 101},
    {EBADF, "EBADF", 6, 6, 6, 6, 6},
    {ENOMEM, "ENOMEM", 8, 8, 8, 8, 8},
    {EEXIST, "EEXIST", 80, 80, 80, 80, 80},
    {EPIPE, "EPIPE", 109, 109, 109, 109, 109},
    {EROFS, "EROFS", 150, 150, 150, 150, 150},
    {ENXIO, "ENXIO", 152, 152, 152, 152, 152},
    {ENODEV, "ENODEV", 152, 152, 152, 152, 152},
    {EIO, "EIO", 162, 162, 162, 162, 162},
    {EINVAL, "EINVAL", 162, 162, 162, 162, 162},
};

}  // namespace

std::span<const ErrnoMapping> errnoTable() { return errnoMappings; }

IoCode ioCodeFromErrno(int error, HostCall call) {
  if (error == 0) return io::ok;
  for (const ErrnoMapping& row : errnoMappings) {
    if (row.error != error) continue;
    switch (call) {
      case HostCall::openExisting:
        return row.open;
      case HostCall::create:
        return row.create;
      case HostCall::replace:  // as a create, a change of the folder's entries, but for a file not there
        return error == ENOENT ? row.open : row.create;
      case HostCall::read:
        return row.read;
      case HostCall::write:
        return row.write;
      case HostCall::close:
        return row.close;
    }
  }
  return io::generalFailure;
}

const SystemCalls& systemCalls() {
  // open and fcntl take their last argument through "...", which a table cannot
  // point at.
  static constexpr SystemCalls calls = {
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      ::close,
      ::read,
      ::write,
      ::pread,
      ::pwrite,
      ::stat,
      ::fstat,
      ::flock,
      ::ftruncate,
      [](int fd, int command, int argument) { return ::fcntl(fd, command, argument); },
      ::poll,
  };
  return calls;
}

IoCode openRegularFile(const SystemCalls& system, std::string_view name, int flags, HostCall call, int& fd,
                       BeforeRetry beforeRetry) {
  const std::string path(name);
  // Without O_NONBLOCK an open of a FIFO would wait for a writer. A file read
  // may be a link; one created may not (openFailure).
  const int noFollow = call == HostCall::create ? O_NOFOLLOW : 0;
  const int opened = untilDone(beforeRetry, [&] {
    return system.open(path.c_str(), flags | noFollow | O_CLOEXEC | O_NONBLOCK, 0666);
  });
  if (opened < 0) return openFailure(system, path, errno, call, beforeRetry);
  const int lock = call == HostCall::create ? LOCK_EX : LOCK_SH;
  IoCode code = io::ok;
  int status = 0;
  if (const int error = notAFile(system, opened, beforeRetry); error != 0) {
    code = ioCodeFromErrno(error, call);
  } else if (untilDone(beforeRetry, [&] { return system.flock(opened, lock | LOCK_NB); }) != 0) {
    code = errno == EWOULDBLOCK ? io::accessDenied : ioCodeFromErrno(errno, call);
  } else if (call == HostCall::create &&
             untilDone(beforeRetry, [&] { return system.ftruncate(opened, 0); }) != 0) {
    code = ioCodeFromErrno(errno, call);
  } else if ((status = untilDone(beforeRetry, [&] { return system.fcntl(opened, F_GETFL, 0); })) < 0 ||
             untilDone(beforeRetry, [&] { return system.fcntl(opened, F_SETFL, status & ~O_NONBLOCK); }) !=
                 0) {
    // The flags are set only from flags read: set from a failed read (-1) they
    // would all be, O_APPEND among them, and every record would land at the end.
    code = ioCodeFromErrno(errno, call);
  }
  if (code != io::ok) {
    // The failure above is the one to report; the close only gives the descriptor back.
    system.close(opened);
    return code;
  }
  fd = opened;
  return io::ok;
}

namespace {

int descriptorOf(FileHandle file) { return static_cast<int>(file.value); }

off_t offsetOf(std::uint32_t position, std::size_t done) {
  return static_cast<off_t>(position) + static_cast<off_t>(done);
}

// Whether a write from `offset` on would begin at or past the process's
// file-size limit, for which the system sends SIGXFSZ (a write that only crosses
// the limit is taken short, without a signal).
bool beginsPastSizeLimit(off_t offset) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  return static_cast<rlim_t>(offset) >= limit.rlim_cur;
}

}  // namespace

IoCode PosixFiles::openForReading(std::string_view name, FileHandle& file) {
  int fd = -1;
  const IoCode code = openRegularFile(system_, name, O_RDONLY, HostCall::openExisting, fd, nullptr);
  if (code == io::ok) file.value = fd;
  return code;
}

IoCode PosixFiles::createOrEmpty(std::string_view name, FileHandle& file) {
  int fd = -1;
  const IoCode code = openRegularFile(system_, name, O_RDWR | O_CREAT, HostCall::create, fd, nullptr);
  if (code == io::ok) file.value = fd;
  return code;
}

Transfer PosixFiles::readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = untilDone(nullptr, [&] {
      return system_.pread(descriptorOf(file), bytes + done, size - done, offsetOf(position, done));
    });
    if (got < 0) return {ioCodeFromErrno(errno, HostCall::read), done};
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return {io::ok, done};
}

Transfer PosixFiles::writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                             std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    if (beginsPastSizeLimit(offsetOf(position, done))) return {ioCodeFromErrno(EFBIG, HostCall::write), done};
    const ssize_t put = untilDone(nullptr, [&] {
      return system_.pwrite(descriptorOf(file), bytes + done, size - done, offsetOf(position, done));
    });
    if (put < 0) return {ioCodeFromErrno(errno, HostCall::write), done};
    if (put == 0) break;
    done += static_cast<std::size_t>(put);
  }
  return {io::ok, done};
}

IoCode PosixFiles::close(FileHandle file) {
  // No retry on EINTR: the descriptor is released either way on Linux.
  if (system_.close(descriptorOf(file)) < 0 && errno != EINTR) return ioCodeFromErrno(errno, HostCall::close);
  return io::ok;
}

FileSystem& systemFiles() {
  static PosixFiles files;
  return files;
}

}  // namespace datacore
