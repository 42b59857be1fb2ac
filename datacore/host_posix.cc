#include "datacore/host_posix.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace datacore {
namespace {

volatile std::sig_atomic_t interruptSeen = 0;
volatile std::sig_atomic_t endingByInterrupt = 0;
// Set while the tool waits for console input, when nothing else is under way.
volatile std::sig_atomic_t waitingForInput = 0;
InterruptHandler interruptHandler = nullptr;

// Ends the run by the interrupt handler, once.
void answerInterrupt() {
  if (interruptSeen == 0 || interruptHandler == nullptr || endingByInterrupt != 0) return;
  endingByInterrupt = 1;
  interruptHandler();
}

// An interrupt is answered at the next host operation, where the console buffer
// is in a settled state. While the tool waits for input it is answered at once:
// the buffer is settled then, and the handover and the exit are plain writes and
// _Exit. Answering there also covers an interrupt that comes just before the wait.
extern "C" void noteInterrupt(int) {
  interruptSeen = 1;
  if (waitingForInput != 0) answerInterrupt();
}

int descriptorOf(FileHandle file) { return static_cast<int>(file.value); }

bool folderExists(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  struct stat info;
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

IoCode openFile(std::string_view name, int flags, HostCall call, FileHandle& file) {
  answerInterrupt();
  const std::string path(name);  // the tools' own fixed names
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR) {
    answerInterrupt();
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  }
  if (fd < 0) {
    // The system says ENOENT for a missing file and for a missing folder on the
    // way to it; the tools tell the two apart (2 and 3).
    if (errno == ENOENT && call == HostCall::open && !folderExists(path)) return io::pathNotFound;
    return ioCodeFromErrno(errno, call);
  }
  // Linux opens a directory for reading; the tools want a file there.
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return ioCodeFromErrno(EISDIR, call);
  }
  file.value = fd;
  return io::ok;
}

}  // namespace

IoCode ioCodeFromErrno(int error, HostCall call) {
  switch (error) {
    case 0:
      return io::ok;
    case ENOENT:
      return call == HostCall::create ? io::pathNotFound : io::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return io::pathNotFound;
    case EMFILE:
    case ENFILE:
      return io::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return io::accessDenied;
    case ENOSPC:
    case EDQUOT:
      // A full disk takes a write short; on a create it is a directory that can
      // take no new entry.
      return call == HostCall::write ? io::shortWrite : io::accessDenied;
    case EFBIG:
      return call == HostCall::write ? io::shortWrite : io::accessDenied;
    case EROFS:
      return io::writeProtected;
    case EIO:
      return io::generalFailure;
    case EBADF:
      return io::invalidHandle;
    case ENOMEM:
      return io::notEnoughMemory;
    case EEXIST:
      return io::fileExists;
    case EPIPE:
      return io::brokenPipe;
    case ENXIO:
    case ENODEV:
      return io::driveNotReady;
    case EINVAL:
      return io::invalidFunction;
    default:
      return io::generalFailure;
  }
}

PosixHost::PosixHost() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

IoCode PosixHost::openExisting(std::string_view name, OpenMode mode, FileHandle& file) {
  return openFile(name, mode == OpenMode::readWrite ? O_RDWR : O_RDONLY, HostCall::open, file);
}

IoCode PosixHost::create(std::string_view name, FileHandle& file) {
  return openFile(name, O_RDWR | O_CREAT | O_TRUNC, HostCall::create, file);
}

Transfer PosixHost::read(FileHandle file, std::uint8_t* bytes, std::size_t size) {
  answerInterrupt();
  std::size_t done = 0;
  while (done < size) {
    const bool console = descriptorOf(file) == STDIN_FILENO;
    waitingForInput = console ? 1 : 0;
    const ssize_t got = ::read(descriptorOf(file), bytes + done, size - done);
    waitingForInput = 0;
    if (got < 0) {
      if (errno == EINTR) {
        if (done == 0) answerInterrupt();
        continue;
      }
      return {ioCodeFromErrno(errno, HostCall::read), done};
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    // A terminal or a pipe hands over what it has: take it rather than wait.
    if (console) break;
  }
  return {io::ok, done};
}

Transfer PosixHost::write(FileHandle file, const std::uint8_t* bytes, std::size_t size) {
  answerInterrupt();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(descriptorOf(file), bytes + done, size - done);
    if (put < 0) {
      if (errno == EINTR) {
        // Bytes already out are not handed over twice: finish the transfer first.
        if (done == 0) answerInterrupt();
        continue;
      }
      // A failure after part of the transfer is a short write.
      if (done > 0) break;
      return {ioCodeFromErrno(errno, HostCall::write), 0};
    }
    if (put == 0) break;
    done += static_cast<std::size_t>(put);
  }
  return {io::ok, done};
}

IoCode PosixHost::seek(FileHandle file, std::uint32_t position) {
  answerInterrupt();
  if (::lseek(descriptorOf(file), static_cast<off_t>(position), SEEK_SET) < 0)
    return ioCodeFromErrno(errno, HostCall::seek);
  return io::ok;
}

IoCode PosixHost::close(FileHandle file) {
  answerInterrupt();
  // No retry on EINTR: the descriptor is released either way on Linux.
  if (::close(descriptorOf(file)) < 0 && errno != EINTR) return ioCodeFromErrno(errno, HostCall::close);
  return io::ok;
}

FileHandle PosixHost::standardInput() { return {STDIN_FILENO}; }
FileHandle PosixHost::standardOutput() { return {STDOUT_FILENO}; }
FileHandle PosixHost::standardError() { return {STDERR_FILENO}; }

bool PosixHost::isCharacterDevice(FileHandle file) {
  struct stat info;
  return ::fstat(descriptorOf(file), &info) == 0 && S_ISCHR(info.st_mode);
}

bool PosixHost::isPipe(FileHandle file) {
  struct stat info;
  return ::fstat(descriptorOf(file), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

void PosixHost::watchInterrupt(InterruptHandler handler) {
  interruptHandler = handler;
  struct sigaction action {};
  action.sa_handler = noteInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns with EINTR
  ::sigaction(SIGINT, &action, nullptr);
}

void PosixHost::exitProcess(int code) { std::_Exit(code); }

Host& systemHost() {
  static PosixHost host;
  return host;
}

}  // namespace datacore
