#pragma once
// HostWrapper: a host that hands every call to another host, so that a test host
// overrides only the calls it changes. It also keeps the name of the file behind
// each handle, which a wrapper that counts or fails calls by file needs.

#include <cstdlib>
#include <map>
#include <string>

#include "host/host.h"

namespace datacore::testing {

class HostWrapper : public Host {
 public:
  explicit HostWrapper(Host& inner) : inner_(inner) {}

  // The name a handle was opened or created with; "<stdin>", "<stdout>" and
  // "<stderr>" for the console (as this host gives it out); "" for any other.
  std::string nameOf(FileHandle file) {
    if (file.value == standardInput().value) return "<stdin>";
    if (file.value == standardOutput().value) return "<stdout>";
    if (file.value == standardError().value) return "<stderr>";
    const auto named = names_.find(file.value);
    return named != names_.end() ? named->second : "";
  }

  IoCode openForReading(std::string_view name, FileHandle& file) override {
    return named(name, file, inner_.openForReading(name, file));
  }
  IoCode openForReadingAndWriting(std::string_view name, FileHandle& file) override {
    return named(name, file, inner_.openForReadingAndWriting(name, file));
  }
  IoCode createOrEmpty(std::string_view name, FileHandle& file) override {
    return named(name, file, inner_.createOrEmpty(name, file));
  }
  IoCode createBeside(std::string_view name, std::string& created, FileHandle& file) override {
    const IoCode code = inner_.createBeside(name, created, file);
    return named(created, file, code);
  }
  IoCode replace(std::string_view from, std::string_view to) override { return inner_.replace(from, to); }
  IoCode remove(std::string_view name) override { return inner_.remove(name); }
  bool isSymbolicLink(std::string_view name) override { return inner_.isSymbolicLink(name); }
  Transfer read(FileHandle file, std::uint8_t* bytes, std::size_t size) override {
    return inner_.read(file, bytes, size);
  }
  Transfer write(FileHandle file, const std::uint8_t* bytes, std::size_t size) override {
    return inner_.write(file, bytes, size);
  }
  Transfer readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) override {
    return inner_.readAt(file, position, bytes, size);
  }
  Transfer writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                   std::size_t size) override {
    return inner_.writeAt(file, position, bytes, size);
  }
  IoCode close(FileHandle file) override { return inner_.close(file); }
  FileHandle standardInput() override { return inner_.standardInput(); }
  FileHandle standardOutput() override { return inner_.standardOutput(); }
  FileHandle standardError() override { return inner_.standardError(); }
  bool isCharacterDevice(FileHandle file) override { return inner_.isCharacterDevice(file); }
  bool isPipe(FileHandle file) override { return inner_.isPipe(file); }
  void chooseConsoleText(ConsoleText text) override { inner_.chooseConsoleText(text); }
  void watchInterrupt(InterruptHandler handler) override { inner_.watchInterrupt(handler); }
  Language userLanguage() override { return inner_.userLanguage(); }
  [[noreturn]] void exitProcess(int code) override {
    inner_.exitProcess(code);
    std::abort();  // the inner host broke its promise not to return
  }

 protected:
  Host& inner() { return inner_; }

 private:
  // A handle is named by its last open: the system gives a closed one out again.
  IoCode named(std::string_view name, FileHandle file, IoCode code) {
    if (code == io::ok) names_[file.value] = std::string(name);
    return code;
  }

  Host& inner_;
  std::map<std::intptr_t, std::string> names_;
};

}  // namespace datacore::testing
