#pragma once
// MemoryHost: a host whose files live in memory, for tests. It records every
// file operation, so a test can say which files a run read, created or never
// touched, and it ends a run by throwing RunEnded instead of ending the process.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/host.h"

namespace datacore::testing {

// Thrown by exitProcess: the run is over with this exit code.
struct RunEnded {
  int exitCode;
};

using Bytes = std::string;  // file contents, byte for byte

class MemoryHost : public Host {
 public:
  struct File {
    Bytes bytes;
    bool readOnly = false;
    bool directory = false;
    unsigned mode = 0644;       // the permission bits, which a new file beside takes
    bool symbolicLink = false;  // a link, whose bytes are those of the file it names
  };

  MemoryHost();

  // The directory's files by name.
  std::map<std::string, File> files;
  // Standard input as the run will read it, and whether it is a terminal.
  Bytes input;
  bool inputIsDevice = false;
  // Standard output as written, and each handover separately.
  Bytes output;
  std::vector<Bytes> outputWrites;
  // Standard error as written.
  Bytes errors;
  // The reads of standard input the run made, and what it chose for standard
  // output's text (chooseConsoleText), which this host records and ignores.
  std::size_t inputReads = 0;
  ConsoleText consoleText = ConsoleText::automatic;
  bool outputIsDevice = false;
  bool outputIsPipe = false;
  // "open NAME r|rw", "create NAME", "close NAME", "beside NAME NEW",
  // "replace NEW NAME", "remove NAME", in order.
  std::vector<std::string> log;

  // The names a run opened, created or closed.
  std::set<std::string> touched() const;
  // Whether a file exists (and its bytes).
  bool has(const std::string& name) const { return files.count(name) != 0; }
  const Bytes& bytesOf(const std::string& name) const { return files.at(name).bytes; }
  // How many files the run left open.
  std::size_t openCount() const;

  IoCode openForReading(std::string_view name, FileHandle& file) override;
  IoCode openForReadingAndWriting(std::string_view name, FileHandle& file) override;
  IoCode createOrEmpty(std::string_view name, FileHandle& file) override;
  IoCode createBeside(std::string_view name, std::string& created, FileHandle& file) override;
  IoCode replace(std::string_view from, std::string_view to) override;
  IoCode remove(std::string_view name) override;
  bool isSymbolicLink(std::string_view name) override;
  Transfer read(FileHandle file, std::uint8_t* bytes, std::size_t size) override;
  Transfer write(FileHandle file, const std::uint8_t* bytes, std::size_t size) override;
  Transfer readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) override;
  Transfer writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                   std::size_t size) override;
  IoCode close(FileHandle file) override;
  FileHandle standardInput() override { return {0}; }
  FileHandle standardOutput() override { return {1}; }
  FileHandle standardError() override { return {2}; }
  bool isCharacterDevice(FileHandle file) override;
  bool isPipe(FileHandle file) override { return file.value == 1 && outputIsPipe; }
  void chooseConsoleText(ConsoleText text) override { consoleText = text; }
  // No key is ever pressed here; the fault host raises the interrupt (fault_host.h).
  void watchInterrupt(InterruptHandler) override {}
  [[noreturn]] void exitProcess(int code) override;

 private:
  IoCode open(std::string_view name, bool writable, FileHandle& file);

  struct Open {
    std::string name;
    std::uint64_t position = 0;
    bool writable = false;
    bool open = false;
  };
  Open* find(FileHandle file);
  // The transfers at a position of an open file, sequential or not.
  Transfer readFrom(Open& open, std::uint64_t position, std::uint8_t* bytes, std::size_t size);
  Transfer writeTo(Open& open, std::uint64_t position, const std::uint8_t* bytes, std::size_t size);

  std::vector<Open> handles_;  // handle value - 3
  std::size_t inputNext_ = 0;
};

}  // namespace datacore::testing
