#pragma once
// Host: everything the tools ask of the system they run on: files, the console,
// the keyboard interrupt and the end of the process.
//
// Nothing above this interface knows which system it is: host_posix.cc and
// host_win32.cc implement it. Tests use the memory and fault-injecting hosts in
// testing/. Every failure comes back as one of the tools' numbers (io_error.h),
// never as a host error code. A host is the library's file system (file_system.h)
// and more: its files are opened, transferred and closed by FileSystem's calls,
// so the library's whole-file calls run on any host as they are; the open for
// reading and writing, the sequential transfers, the console, the interrupt,
// the locale and the exit are the host's alone.
//
// One host serves a process at a time: a run holds its host from startRun to
// its end, and the system's host (systemHost) is made once. The POSIX host keeps the interrupt's
// state in statics, where its signal handler reaches it, so a second POSIX host
// in one process would take the interrupt over from the first. A host is used
// from one thread, the run's: the tools have no other, and no host guards its
// state against a second.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datacore/file_system.h"
#include "datacore/io_error.h"
#include "host/user_language.h"

namespace datacore {

// What the process's standard output gets of the console text the tools write.
enum class ConsoleText {
  automatic,  // the code page 932 bytes, made UTF-8 only for a terminal whose installed locale is UTF-8
  utf8,       // converted to UTF-8, wherever it goes
  cp932,      // the bytes, wherever they go
  ownUtf8,    // the tool writes UTF-8 itself (a JSON document): passed on unconverted
  // What follows is the tool's own words alone (the help, the check's
  // findings): on POSIX converted to UTF-8 wherever it goes when the locale's
  // encoding is UTF-8, as a terminal gets it, unless utf8 or cp932 was chosen.
  ownWords,
};

// Called once when a keyboard interrupt is seen; it must end the process.
using InterruptHandler = void (*)();

// The files as FileSystem has them: openForReading (shared with other readers),
// createOrEmpty (with ordinary attributes, the caller's alone), readAt, writeAt
// and close.
class Host : public FileSystem {
 public:
  // Opens an existing file for reading and writing at its first byte, shared
  // as openForReading shares it. 0 and the handle, or 2, 3, 4, 5, ...; a file
  // that may not be written, and what is no regular file, are refused with 5.
  virtual IoCode openForReadingAndWriting(std::string_view name, FileHandle& file) = 0;

  // createOrEmpty refuses a symbolic link in the file's place with 5 on POSIX,
  // and never follows one.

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

  // Sequential transfers, for text files and the console: up to `size` bytes
  // from the file's position on, which they advance. The host retries what the
  // system takes in parts, so on a file opened by name a count short of `size`
  // with code 0 means the end of the file (read) or a medium that took no more
  // (write). Standard input is the exception: a terminal or a pipe hands over
  // what it has, a typed line at a time.
  virtual Transfer read(FileHandle file, std::uint8_t* bytes, std::size_t size) = 0;
  virtual Transfer write(FileHandle file, const std::uint8_t* bytes, std::size_t size) = 0;

  // The positioned transfers (FileSystem's readAt and writeAt) are for record
  // files: the offset goes with the transfer (pread and pwrite, ReadFile and
  // WriteFile with an OVERLAPPED offset), so a record costs one call of the
  // system, and past the end is allowed. A file is used either sequentially or
  // by position, never both: what a positioned transfer leaves of the
  // sequential position is the host's own affair.

  // Whether the name is a symbolic link (on Windows any reparse point), for the
  // note of a create refused with 5 (create follows none) and so that a file
  // mended in place is never written through one. A host that has no links says
  // false.
  virtual bool isSymbolicLink(std::string_view) { return false; }

  // The process's standard input and output, open for the whole run, and its
  // standard error, which only the tools' own words are written to (a refused
  // command line, the note after a failure).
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
  // or at once while the tool waits in one; one that came before (since
  // catchInterruptFromTheStart) is answered now. On a POSIX terminal an
  // interrupt at a prompt ends the prompt's line first, after the ^C the
  // terminal shows.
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

// Catches the keyboard interrupt from the first moment of the process, before
// the host is made: the tools call it first of all, so that a Ctrl-C however
// early ends the run with 255 (at the first host operation once a run watches
// it), never by the system's default. A process that started with the
// interrupt ignored keeps it ignored.
void catchInterruptFromTheStart();

}  // namespace datacore
