#include "host/host_posix.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "host/cp932_to_utf8.h"

namespace datacore {
namespace {

volatile std::sig_atomic_t interruptSeen = 0;
volatile std::sig_atomic_t endingByInterrupt = 0;
// Set while the tool waits for console input, when nothing else is under way.
volatile std::sig_atomic_t waitingForInput = 0;
// Standard input and output are one terminal's, which echoes the ^C.
volatile std::sig_atomic_t promptOnATerminal = 0;
InterruptHandler interruptHandler = nullptr;

// Ends the run by the interrupt handler, once. A Ctrl-C at the prompt of a
// terminal leaves the screen at ">^C": the line is ended, so that what the
// shell writes next stands on a line of its own.
void answerInterrupt() {
  if (interruptSeen == 0 || interruptHandler == nullptr || endingByInterrupt != 0) return;
  endingByInterrupt = 1;
  if (waitingForInput != 0 && promptOnATerminal != 0 && ::write(STDOUT_FILENO, "\r\n", 2) < 0) {
    // The run ends all the same: the line end is the terminal's nicety.
  }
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

// Makes a system call again for as long as a signal interrupts it, answering
// the interrupt in between.
template <typename Call>
auto untilDone(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) {
    answerInterrupt();
    result = call();
  }
  return result;
}

// Opens or creates a file and locks it for the run (openRegularFile), an
// interrupt answered before the open and between the retries of its calls.
IoCode openFile(const SystemCalls& system, std::string_view name, int flags, HostCall call,
                FileHandle& file) {
  answerInterrupt();
  int fd = -1;
  const IoCode code = openRegularFile(system, name, flags, call, fd, answerInterrupt);
  if (code == io::ok) file.value = fd;
  return code;
}

// Waits until the descriptor can take or give bytes: standard input or output
// may be set non-blocking by whoever shares it, and then says "try again".
// 0, or the errno of a wait that failed.
int awaitReady(const SystemCalls& system, int fd, short events) {
  pollfd watch{fd, events, 0};
  return untilDone([&] { return system.poll(&watch, 1, -1); }) < 0 ? errno : 0;
}

}  // namespace

namespace {

// Whether the encoding the user's locale gives (LC_ALL, LC_CTYPE, LANG) is
// UTF-8: a locale the machine does not have gives none, so its bytes go out as
// they are. The tools' own locale stays as it was: only the encoding is asked.
// A converter to UTF-8, or none where the system has none.
std::unique_ptr<Cp932ToUtf8> readyConverter() {
  auto converter = std::make_unique<Cp932ToUtf8>();
  if (!converter->ready()) return nullptr;
  return converter;
}

bool localeSpeaksUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, previous.c_str());
  return utf8;
}

}  // namespace

PosixHost::PosixHost(const SystemCalls& system) : system_(system) {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // The dialogue a tool has always written reaches a pipe or a file as its
  // bytes; only a terminal is read by a person there. Standard error carries
  // the tools' own words alone, which follow the locale wherever they go, as
  // every program's translated messages do.
  localeUtf8_ = localeSpeaksUtf8();
  if (localeUtf8_ && ::isatty(STDOUT_FILENO) == 1) terminalText_ = readyConverter();
  if (localeUtf8_) errorText_ = readyConverter();
  promptOnATerminal = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1 ? 1 : 0;
}

PosixHost::~PosixHost() = default;

void PosixHost::chooseConsoleText(ConsoleText text) {
  switch (text) {
    case ConsoleText::automatic:
      break;
    case ConsoleText::utf8:
      // Standard error, which the console's own lines go to as well, follows.
      chosenByUser_ = true;
      for (auto* text : {&terminalText_, &errorText_})
        if (*text == nullptr) *text = readyConverter();
      break;
    case ConsoleText::cp932:
      chosenByUser_ = true;
      terminalText_.reset();
      errorText_.reset();
      break;
    case ConsoleText::ownWords:
      if (localeUtf8_ && !chosenByUser_ && terminalText_ == nullptr) terminalText_ = readyConverter();
      break;
    case ConsoleText::ownUtf8:
      // Standard error still takes the console's text, as chosen by the locale.
      terminalText_.reset();
      break;
  }
}

IoCode PosixHost::openForReading(std::string_view name, FileHandle& file) {
  return openFile(system_, name, O_RDONLY, HostCall::openExisting, file);
}

IoCode PosixHost::openForReadingAndWriting(std::string_view name, FileHandle& file) {
  return openFile(system_, name, O_RDWR, HostCall::openExisting, file);
}

IoCode PosixHost::createOrEmpty(std::string_view name, FileHandle& file) {
  return openFile(system_, name, O_RDWR | O_CREAT, HostCall::create, file);
}

IoCode PosixHost::createBeside(std::string_view name, std::string& created, FileHandle& file) {
  answerInterrupt();
  const std::string path(name);
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = path.substr(folder.size());
  struct stat info {};
  const bool known = untilDone([&] { return ::stat(path.c_str(), &info); }) == 0;
  const mode_t mode = known ? info.st_mode & 07777 : 0666;
  // A name of its own, hidden as editors hide theirs; one another left is not taken.
  for (int n = 0;; ++n) {
    created = folder + "." + base + ".new" + (n == 0 ? "" : std::to_string(n));
    const int fd = untilDone(
        [&] { return ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600); });
    if (fd < 0 && errno == EEXIST && n < 100) continue;
    if (fd < 0) return ioCodeFromErrno(errno, HostCall::create);
    // The mode is set whole, whatever the umask: the new file is the old one mended.
    if (untilDone([&] { return ::fchmod(fd, mode); }) != 0) {
      const IoCode code = ioCodeFromErrno(errno, HostCall::create);
      ::close(fd);
      ::unlink(created.c_str());
      return code;
    }
    file.value = fd;
    return io::ok;
  }
}

IoCode PosixHost::replace(std::string_view from, std::string_view to) {
  answerInterrupt();
  const std::string source(from), target(to);
  return untilDone([&] { return ::rename(source.c_str(), target.c_str()); }) == 0
             ? io::ok
             : ioCodeFromErrno(errno, HostCall::replace);
}

IoCode PosixHost::remove(std::string_view name) {
  answerInterrupt();
  const std::string path(name);
  return untilDone([&] { return ::unlink(path.c_str()); }) == 0 ? io::ok
                                                                : ioCodeFromErrno(errno, HostCall::replace);
}

namespace {

// What follows a transfer the system refused with `error`, `done` bytes into it:
// 0 when it is made again, else the errno it fails with. A signal is answered
// first, unless bytes have moved already: those are not handed over twice, so
// the transfer is finished first. A descriptor set non-blocking is waited for,
// as the console input (`waitsForInput`) is, where an interrupt is answered at once.
int retryAfter(const SystemCalls& system, int descriptor, short events, int error, std::size_t done,
               bool waitsForInput) {
  if (error == EINTR) {
    if (done == 0) answerInterrupt();
    return 0;
  }
  if (error != EAGAIN && error != EWOULDBLOCK) return error;
  waitingForInput = waitsForInput ? 1 : 0;
  const int failed = awaitReady(system, descriptor, events);
  waitingForInput = 0;
  return failed;
}

// Reads through `call` (one read or pread of the bytes from `done` on) until
// `size` bytes are in, the end of the file or a failure; standard input hands
// over what it has at once. A descriptor set non-blocking is waited for.
template <typename Call>
Transfer readAll(const SystemCalls& system, int descriptor, std::size_t size, Call call) {
  const bool console = descriptor == STDIN_FILENO;
  // An interrupt that came after the prompt went out, just before the wait, is
  // answered as one that comes in it: the prompt is on the screen either way.
  waitingForInput = console ? 1 : 0;
  answerInterrupt();
  waitingForInput = 0;
  std::size_t done = 0;
  while (done < size) {
    waitingForInput = console ? 1 : 0;
    const ssize_t got = call(done);
    waitingForInput = 0;
    if (got < 0) {
      if (const int error = retryAfter(system, descriptor, POLLIN, errno, done, console); error != 0)
        return {ioCodeFromErrno(error, HostCall::read), done};
      continue;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    // A terminal or a pipe hands over what it has: take it rather than wait.
    if (console) break;
  }
  return {io::ok, done};
}

// Writes through `call` (one write or pwrite of the bytes from `done` on) until
// all `size` bytes are out or the system takes no more.
template <typename Call>
Transfer writeAll(const SystemCalls& system, int descriptor, std::size_t size, Call call) {
  answerInterrupt();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = call(done);
    if (put < 0) {
      // A failure after part of the transfer carries its own number, with the
      // count of what went through.
      if (const int error = retryAfter(system, descriptor, POLLOUT, errno, done, false); error != 0)
        return {ioCodeFromErrno(error, HostCall::write), done};
      continue;
    }
    if (put == 0) break;
    done += static_cast<std::size_t>(put);
  }
  return {io::ok, done};
}

off_t offsetOf(std::uint32_t position, std::size_t done) {
  return static_cast<off_t>(position) + static_cast<off_t>(done);
}

}  // namespace

Transfer PosixHost::read(FileHandle file, std::uint8_t* bytes, std::size_t size) {
  const int fd = descriptorOf(file);
  return readAll(system_, fd, size,
                 [&](std::size_t done) { return system_.read(fd, bytes + done, size - done); });
}

Transfer PosixHost::write(FileHandle file, const std::uint8_t* bytes, std::size_t size) {
  const int fd = descriptorOf(file);
  if (fd == STDOUT_FILENO && terminalText_ != nullptr)
    return writeToTerminal(*terminalText_, fd, bytes, size);
  if (fd == STDERR_FILENO && errorText_ != nullptr) return writeToTerminal(*errorText_, fd, bytes, size);
  return writeAll(system_, fd, size,
                  [&](std::size_t done) { return system_.write(fd, bytes + done, size - done); });
}

Transfer PosixHost::writeToTerminal(Cp932ToUtf8& converter, int fd, const std::uint8_t* bytes,
                                    std::size_t size) {
  const std::string& text = converter.convert({bytes, size});
  const Transfer put = writeAll(system_, fd, text.size(), [&](std::size_t done) {
    return system_.write(fd, text.data() + done, text.size() - done);
  });
  return {put.code, converter.takenFor(put.count)};
}

Transfer PosixHost::readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) {
  const int fd = descriptorOf(file);
  return readAll(system_, fd, size, [&](std::size_t done) {
    return system_.pread(fd, bytes + done, size - done, offsetOf(position, done));
  });
}

Transfer PosixHost::writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                            std::size_t size) {
  const int fd = descriptorOf(file);
  return writeAll(system_, fd, size, [&](std::size_t done) {
    return system_.pwrite(fd, bytes + done, size - done, offsetOf(position, done));
  });
}

// Asked only for a note's words, after the create has failed: it stands outside
// the table of system calls, and a failure of its own gives the plain words.
bool PosixHost::isSymbolicLink(std::string_view name) {
  struct stat info;
  return ::lstat(std::string(name).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

IoCode PosixHost::close(FileHandle file) {
  answerInterrupt();
  // No retry on EINTR: the descriptor is released either way on Linux.
  if (system_.close(descriptorOf(file)) < 0 && errno != EINTR) return ioCodeFromErrno(errno, HostCall::close);
  return io::ok;
}

FileHandle PosixHost::standardInput() { return {STDIN_FILENO}; }
FileHandle PosixHost::standardOutput() { return {STDOUT_FILENO}; }
FileHandle PosixHost::standardError() { return {STDERR_FILENO}; }

// A console the system cannot describe is taken for a file: it gets its output
// in blocks, the same bytes.
bool PosixHost::isCharacterDevice(FileHandle file) {
  struct stat info;
  return untilDone([&] { return system_.fstat(descriptorOf(file), &info); }) == 0 && S_ISCHR(info.st_mode);
}

bool PosixHost::isPipe(FileHandle file) {
  struct stat info;
  return untilDone([&] { return system_.fstat(descriptorOf(file), &info); }) == 0 &&
         (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

void catchInterruptFromTheStart() {
  // A tool started with the interrupt ignored (a background job of a script)
  // leaves it ignored.
  struct sigaction previous {};
  if (::sigaction(SIGINT, nullptr, &previous) == 0 &&
      (previous.sa_handler == SIG_IGN || previous.sa_handler == noteInterrupt))
    return;
  struct sigaction action {};
  action.sa_handler = noteInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns with EINTR
  ::sigaction(SIGINT, &action, nullptr);
}

void PosixHost::watchInterrupt(InterruptHandler handler) {
  interruptHandler = handler;
  catchInterruptFromTheStart();
  answerInterrupt();
}

Language PosixHost::userLanguage() {
  return languageFromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                 std::getenv("LANG"));
}

void PosixHost::exitProcess(int code) {
  // A lead byte that nothing followed is shown before the run ends.
  for (const auto& [converter, fd] :
       {std::pair{terminalText_.get(), STDOUT_FILENO}, std::pair{errorText_.get(), STDERR_FILENO}}) {
    if (converter == nullptr) continue;
    const std::string& rest = converter->finish();
    if (!rest.empty() && system_.write(fd, rest.data(), rest.size()) < 0) {
      // Nothing is left to report it to.
    }
  }
  std::_Exit(code);
}

Host& systemHost() {
  static PosixHost host;
  return host;
}

}  // namespace datacore
