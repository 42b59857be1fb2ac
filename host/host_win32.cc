#include "host/host_win32.h"

#define WIN32_LEAN_AND_MEAN
#include <algorithm>
#include <atomic>
#include <string>
#include <windows.h>

namespace datacore {
namespace {

// The code page of every byte the tools write to the console.
constexpr UINT toolsCodePage = 932;

// A keyboard interrupt is answered at the next host operation, where the console
// buffer is in a settled state. The control handler runs on a thread of its own;
// while the tool waits for console input it answers at once, from that thread:
// the buffer is settled then, and the handover and the exit are plain writes and
// ExitProcess. waitLock orders the two, so an interrupt that comes just before
// the wait is answered too.
InterruptHandler interruptHandler = nullptr;
std::atomic<bool> interruptSeen{false};
std::atomic<bool> endingByInterrupt{false};
SRWLOCK waitLock = SRWLOCK_INIT;
bool waitingForInput = false;  // under waitLock
// Set with interruptSeen: a console read that Ctrl-C cut short waits on it for
// the handler, which the system starts a moment later.
HANDLE interruptEvent = nullptr;
constexpr DWORD handlerDelayMs = 200;

// Ends the run by the interrupt handler, once.
void answerInterrupt() {
  if (!interruptSeen || interruptHandler == nullptr || endingByInterrupt.exchange(true)) return;
  interruptHandler();
}

BOOL WINAPI noteInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // the system's default
  AcquireSRWLockExclusive(&waitLock);
  interruptSeen = true;
  SetEvent(interruptEvent);
  if (waitingForInput) answerInterrupt();  // ends the process, the lock still held
  ReleaseSRWLockExclusive(&waitLock);
  return TRUE;
}

void setWaiting(bool waiting) {
  AcquireSRWLockExclusive(&waitLock);
  waitingForInput = waiting;
  ReleaseSRWLockExclusive(&waitLock);
}

// From here on an interrupt is answered by the control handler; one that came
// before is answered now.
void beginWait() {
  setWaiting(true);
  answerInterrupt();
}

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

// One system call moves at most a DWORD's worth.
DWORD chunk(std::size_t size) { return static_cast<DWORD>(std::min<std::size_t>(size, 0x40000000)); }

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// The share mode is the run's lock on the file: a file it only reads others may
// read too, a file it creates no one else may open while it has it. A file that
// another run holds against this use is a sharing violation, 5, and the system
// checks it before a create empties the file. A directory is refused with 5 by
// the system itself.
IoCode openFile(std::string_view name, DWORD access, DWORD share, DWORD disposition, HostCall call,
                FileHandle& file) {
  answerInterrupt();
  const std::string path(name);  // the tools' own fixed names, as bytes
  const HANDLE handle =
      CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ioCodeFromWin32(GetLastError(), call);
  file.value = reinterpret_cast<std::intptr_t>(handle);
  return io::ok;
}

// One read of standard input: what a console, a pipe or a file hands over now.
Transfer readStandardInput(HANDLE input, std::uint8_t* bytes, std::size_t size) {
  const bool console = isConsole(input);
  for (;;) {
    beginWait();
    DWORD got = 0;
    const bool done = ReadFile(input, bytes, chunk(size), &got, nullptr) != 0;
    const DWORD error = done ? ERROR_SUCCESS : GetLastError();
    // Ctrl-C ends a console read with nothing read before its handler runs.
    if (console && got == 0 && (done || error == ERROR_OPERATION_ABORTED))
      WaitForSingleObject(interruptEvent, handlerDelayMs);
    setWaiting(false);
    if (done) return {io::ok, got};
    if (error == ERROR_OPERATION_ABORTED) continue;  // cut short without an interrupt: wait again
    // A pipe whose writer is gone is the end of the input.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {io::ok, 0};
    return {ioCodeFromWin32(error, HostCall::read), 0};
  }
}

}  // namespace

Win32Host::Win32Host() { useOutputCodePage(toolsCodePage); }

void Win32Host::useOutputCodePage(unsigned codePage) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!isConsole(output)) return;
  const UINT previous = GetConsoleOutputCP();
  if (previous != codePage && SetConsoleOutputCP(codePage) && previousOutputCodePage_ == 0)
    previousOutputCodePage_ = previous;
}

void Win32Host::chooseConsoleText(ConsoleText text) {
  switch (text) {
    case ConsoleText::automatic:
    case ConsoleText::cp932:
    case ConsoleText::ownWords:  // the console window's code page rules here
      break;
    case ConsoleText::utf8:
      utf8Text_ = std::make_unique<Cp932ToUtf8>();
      if (!utf8Text_->ready()) utf8Text_.reset();
      useOutputCodePage(CP_UTF8);
      break;
    case ConsoleText::ownUtf8:
      // The document is UTF-8 already: converting it again would garble it.
      utf8Text_.reset();
      useOutputCodePage(CP_UTF8);
      break;
  }
}

IoCode Win32Host::openForReading(std::string_view name, FileHandle& file) {
  return openFile(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, HostCall::openExisting, file);
}

IoCode Win32Host::openForReadingAndWriting(std::string_view name, FileHandle& file) {
  // The exporter opens its dat files for reading and writing but never writes
  // them: two exports may share them; a build, which creates them, may not.
  return openFile(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                  HostCall::openExisting, file);
}

IoCode Win32Host::createOrEmpty(std::string_view name, FileHandle& file) {
  // A read-only file is refused with 5, as on DOS.
  return openFile(name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, HostCall::create, file);
}

IoCode Win32Host::createBeside(std::string_view name, std::string& created, FileHandle& file) {
  answerInterrupt();
  const std::string path(name);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // The attributes a mended file keeps; a read-only file is refused at the replace.
  const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES
                         ? FILE_ATTRIBUTE_NORMAL
                         : attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  for (int n = 0;; ++n) {
    created = path + ".new" + (n == 0 ? "" : std::to_string(n));
    const HANDLE handle = CreateFileA(created.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if ((error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) && n < 100) continue;
      return ioCodeFromWin32(error, HostCall::create);
    }
    file.value = reinterpret_cast<std::intptr_t>(handle);
    return io::ok;
  }
}

IoCode Win32Host::replace(std::string_view from, std::string_view to) {
  answerInterrupt();
  const std::string source(from), target(to);
  if (MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return io::ok;
  return ioCodeFromWin32(GetLastError(), HostCall::replace);
}

IoCode Win32Host::remove(std::string_view name) {
  answerInterrupt();
  const std::string path(name);
  return DeleteFileA(path.c_str()) ? io::ok : ioCodeFromWin32(GetLastError(), HostCall::replace);
}

bool Win32Host::isSymbolicLink(std::string_view name) {
  const std::string path(name);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

Transfer Win32Host::read(FileHandle file, std::uint8_t* bytes, std::size_t size) {
  answerInterrupt();
  if (handleOf(file) == GetStdHandle(STD_INPUT_HANDLE)) return readStandardInput(handleOf(file), bytes, size);
  return readAll(file, bytes, size);
}

Transfer Win32Host::write(FileHandle file, const std::uint8_t* bytes, std::size_t size) {
  answerInterrupt();
  if (utf8Text_ != nullptr && handleOf(file) == GetStdHandle(STD_OUTPUT_HANDLE)) {
    const std::string& text = utf8Text_->convert({bytes, size});
    const Transfer put = writeAll(file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return {put.code, utf8Text_->takenFor(put.count)};
  }
  return writeAll(file, bytes, size);
}

Transfer Win32Host::readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) {
  answerInterrupt();
  return readAll(file, bytes, size, {true, position});
}

Transfer Win32Host::writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                            std::size_t size) {
  answerInterrupt();
  return writeAll(file, bytes, size, {true, position});
}

IoCode Win32Host::close(FileHandle file) {
  answerInterrupt();
  if (!CloseHandle(handleOf(file))) return ioCodeFromWin32(GetLastError(), HostCall::close);
  return io::ok;
}

FileHandle Win32Host::standardInput() {
  return {reinterpret_cast<std::intptr_t>(GetStdHandle(STD_INPUT_HANDLE))};
}

FileHandle Win32Host::standardOutput() {
  return {reinterpret_cast<std::intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE))};
}

FileHandle Win32Host::standardError() {
  return {reinterpret_cast<std::intptr_t>(GetStdHandle(STD_ERROR_HANDLE))};
}

bool Win32Host::isCharacterDevice(FileHandle file) { return GetFileType(handleOf(file)) == FILE_TYPE_CHAR; }

bool Win32Host::isPipe(FileHandle file) { return GetFileType(handleOf(file)) == FILE_TYPE_PIPE; }

void catchInterruptFromTheStart() {
  static const bool caught = [] {
    interruptEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return SetConsoleCtrlHandler(noteInterrupt, TRUE) != 0;
  }();
  static_cast<void>(caught);
}

void Win32Host::watchInterrupt(InterruptHandler handler) {
  interruptHandler = handler;
  catchInterruptFromTheStart();
  answerInterrupt();
}

Language Win32Host::userLanguage() { return languageFromUiLanguage(GetUserDefaultUILanguage()); }

void Win32Host::exitProcess(int code) {
  if (utf8Text_ != nullptr) {
    const std::string& rest = utf8Text_->finish();
    writeAll(standardOutput(), reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
  }
  if (previousOutputCodePage_ != 0) SetConsoleOutputCP(previousOutputCodePage_);
  ExitProcess(static_cast<UINT>(code));
}

Host& systemHost() {
  static Win32Host host;
  return host;
}

}  // namespace datacore
