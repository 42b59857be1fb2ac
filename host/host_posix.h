#pragma once
// The POSIX host: files through open/read/write/pread/pwrite/close, opened as
// the library opens them (posix_files.h, whose system calls it makes), the
// keyboard interrupt through SIGINT.

#include <memory>
#include <string_view>

#include "datacore/posix_files.h"
#include "host/host.h"

namespace datacore {

class Cp932ToUtf8;

class PosixHost final : public Host {
 public:
  // Ignores SIGPIPE and SIGXFSZ, so that a closed pipe or a file-size limit comes
  // back as a failure of the write instead of ending the process unannounced.
  // When the locale's encoding is UTF-8, what is written to standard output
  // is converted from code page 932 to UTF-8 on a terminal, and what is
  // written to standard error (the tools' own words alone) wherever it goes.
  explicit PosixHost(const SystemCalls& system = systemCalls());
  ~PosixHost() override;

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
  FileHandle standardInput() override;
  FileHandle standardOutput() override;
  FileHandle standardError() override;
  bool isCharacterDevice(FileHandle file) override;
  bool isPipe(FileHandle file) override;
  // utf8 converts for a pipe or a file too; cp932 and ownUtf8 convert for no
  // terminal; ownWords converts standard output as standard error is, unless
  // utf8 or cp932 was chosen.
  void chooseConsoleText(ConsoleText text) override;
  void watchInterrupt(InterruptHandler handler) override;
  // By LANGUAGE, LC_ALL, LC_MESSAGES and LANG (languageFromEnvironment).
  Language userLanguage() override;
  [[noreturn]] void exitProcess(int code) override;

 private:
  // Writes console bytes as UTF-8 to a UTF-8 terminal (or where UTF-8 was asked
  // for) through its converter; the count is of the console bytes whose text
  // went out.
  Transfer writeToTerminal(Cp932ToUtf8& converter, int fd, const std::uint8_t* bytes, std::size_t size);

  const SystemCalls& system_;
  std::unique_ptr<Cp932ToUtf8> terminalText_;  // null: standard output takes the bytes as they are
  std::unique_ptr<Cp932ToUtf8> errorText_;     // the same for standard error
  bool localeUtf8_ = false;                    // the locale's encoding is UTF-8
  bool chosenByUser_ = false;                  // utf8 or cp932 was chosen, which ownWords keeps
};

}  // namespace datacore
