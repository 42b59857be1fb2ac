#pragma once
// The POSIX host: files through open/read/write/pread/pwrite/close, the
// keyboard interrupt through SIGINT.

#include <span>
#include <string_view>

#include "datacore/host.h"

namespace datacore {

// One row of the table from the system's errors to the tools' numbers: the
// number for each kind of call (HostCall), in its order.
struct ErrnoMapping {
  int error;
  std::string_view name;  // "ENOENT"
  IoCode open, create, read, write, close;
};

// The one table from errno to the tools' numbers; an error not in it is 162.
std::span<const ErrnoMapping> errnoTable();

IoCode ioCodeFromErrno(int error, HostCall call);

class PosixHost final : public Host {
 public:
  // Ignores SIGPIPE and SIGXFSZ, so that a closed pipe or a file-size limit comes
  // back as a failure of the write instead of ending the process unannounced.
  PosixHost();

  IoCode openExisting(std::string_view name, OpenMode mode, FileHandle& file) override;
  IoCode create(std::string_view name, FileHandle& file) override;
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
  void watchInterrupt(InterruptHandler handler) override;
  [[noreturn]] void exitProcess(int code) override;
};

}  // namespace datacore
