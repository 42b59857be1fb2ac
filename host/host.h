#pragma once
// Host: everything the tools ask of the system they run on: files, the console,
// the keyboard interrupt and the end of the process.
//
// Nothing above this interface knows which system it is: host_posix.cc and
// host_win32.cc implement it. Tests use the memory and fault-injecting hosts in
// testing/. Every failure comes back as one of the tools' numbers (io_error.h),
// never as a host error code. The library reaches files through a narrower
// interface of its own (file_system.h), whose handles and transfers the host
// shares; a process's console, interrupt, locale and exit are the host's alone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datacore/file_system.h"
#include "datacore/io_error.h"
#include "host/user_language.h"

namespace datacore {

enum class OpenMode { readWrite, readOnly };

// What the process's standard output gets of the console text the tools write.
enum class ConsoleText {
  automatic,  // the code page 932 bytes, made UTF-8 only for a terminal whose installed locale is UTF-8
  utf8,       // converted to UTF-8, wherever it goes
  cp932,      // the bytes, wherever they go
  ownUtf8,    // the tool writes UTF-8 itself (a JSON document): passed on unconverted
};

// Called once when a keyboard interrupt is seen; it must end the process.
using InterruptHandler = void (*)();

class Host {
 public:
  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  virtual ~Host() = default;

  // Opens an existing file at its first byte. 0 and the handle, or 2, 3, 4, 5, ...
  // What is no file (a directory; on POSIX any special file) is refused with 5.
  virtual IoCode openExisting(std::string_view name, OpenMode mode, FileHandle& file) = 0;

  // Creates a file with ordinary attributes, or empties an existing one, and opens
  // it for reading and writing at position 0. 0 and the handle, or 3, 4, 5, ...
  virtual IoCode create(std::string_view name, FileHandle& file) = 0;

  // A file mended in place is written beside the old one and put in its place
  // in one step, so that whoever opens it finds the old file or the new one,
  // never a part of either.
  // Creates a new file in the folder of `name`, with the permission bits of the
  // file `name` (on Windows its attributes), open for writing at position 0; its
  // name comes back in `created`. It never opens a file that is there already.
  // 0 and the handle, or 3, 4, 5, 150, ...
  virtual IoCode createBeside(std::string_view name, std::string& created, FileHandle& file) = 0;
  // Puts the closed file `from` in the place of `to`, which it replaces, in one
  // step. 0, or 3, 5, ...
  virtual IoCode replace(std::string_view from, std::string_view to) = 0;
  // Takes the file out of its folder (a new file given up). 0, or 2, 3, 5, ...
  virtual IoCode remove(std::string_view name) = 0;
  // Whether `name` is a symbolic link (on Windows any reparse point): a file
  // mended in place is never written through one.
  virtual bool isSymbolicLink(std::string_view name) = 0;

  // Sequential transfers, for text files and the console: up to `size` bytes
  // from the file's position on, which they advance. The host retries what the
  // system takes in parts, so on a file opened by name a count short of `size`
  // with code 0 means the end of the file (read) or a medium that took no more
  // (write). Standard input is the exception: a terminal or a pipe hands over
  // what it has, a typed line at a time.
  virtual Transfer read(FileHandle file, std::uint8_t* bytes, std::size_t size) = 0;
  virtual Transfer write(FileHandle file, const std::uint8_t* bytes, std::size_t size) = 0;

  // Positioned transfers, for record files: up to `size` bytes at byte offset
  // `position` (past the end is allowed), with the same retries and short counts.
  // The offset goes with the transfer (pread and pwrite, ReadFile and WriteFile
  // with an OVERLAPPED offset), so a record costs one call of the system. A file
  // is used either sequentially or by position, never both: what a positioned
  // transfer leaves of the sequential position is the host's own affair.
  virtual Transfer readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) = 0;
  virtual Transfer writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                           std::size_t size) = 0;

  // Closes the file. The handle is released even when the system reports a failure.
  virtual IoCode close(FileHandle file) = 0;

  // The process's standard input and output, open for the whole run, and its
  // standard error, which only a refused command line is written to.
  virtual FileHandle standardInput() = 0;
  virtual FileHandle standardOutput() = 0;
  virtual FileHandle standardError() = 0;

  // Whether the file is a character device (a terminal, the null device), which
  // gets every write handed over at once and delivers typed lines ending in LF.
  virtual bool isCharacterDevice(FileHandle file) = 0;

  // Whether the file is a pipe or a socket, whose reader takes the bytes as they
  // come: it gets every write handed over at once too, but unlike a device a
  // transfer it takes short is a failure.
  virtual bool isPipe(FileHandle file) = 0;

  // Chooses what standard output gets of the console text from now on; called
  // before anything is written there. A host whose output is no system's
  // console (a test's) takes the bytes as they are whatever is chosen.
  virtual void chooseConsoleText(ConsoleText) {}

  // From now on a keyboard interrupt calls `handler` at the next host operation,
  // or at once while the tool waits in one.
  virtual void watchInterrupt(InterruptHandler handler) = 0;

  // The language the user reads the tools' own words in (user_language.h): the
  // locale's on POSIX, the display language on Windows. A test host speaks
  // English unless told otherwise.
  virtual Language userLanguage() { return Language::english; }

  // Ends the process with the exit code. A test host may instead unwind to the
  // test that started the run.
  [[noreturn]] virtual void exitProcess(int code) = 0;
};

// The host of the system the tools are built for (host_posix.cc, or host_win32.cc
// on Windows), made at its first use.
Host& systemHost();

}  // namespace datacore
