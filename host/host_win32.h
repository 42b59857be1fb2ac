#pragma once
// The Win32 host: files through CreateFileA/ReadFile/WriteFile (positioned with
// an OVERLAPPED offset for record files; the transfers and the table of errors
// are the library's, win32_files.h), the console through the standard handles,
// Ctrl-C and Ctrl-Break through a console control handler. File names go to the system as the bytes the tools
// hold, in the tools' code page.

#include <cstdint>
#include <memory>

#include "datacore/win32_files.h"
#include "host/cp932_to_utf8.h"
#include "host/host.h"

namespace datacore {

class Win32Host final : public Host {
 public:
  // On a console, sets the output code page to the tools' own (932) for the run;
  // exitProcess puts the previous one back.
  Win32Host();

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
  // utf8 converts what goes to standard output to UTF-8, and a console window
  // is switched to UTF-8 (65001) for the run; ownUtf8 only switches the window.
  void chooseConsoleText(ConsoleText text) override;
  void watchInterrupt(InterruptHandler handler) override;
  // The user's display language (GetUserDefaultUILanguage).
  Language userLanguage() override;
  [[noreturn]] void exitProcess(int code) override;

 private:
  void useOutputCodePage(unsigned codePage);

  unsigned previousOutputCodePage_ = 0;    // 0: the output is no console, nothing to put back
  std::unique_ptr<Cp932ToUtf8> utf8Text_;  // null: standard output takes the bytes as they are
};

}  // namespace datacore
