#pragma once
// The failure rule: how a run that meets an I/O failure ends, and the one
// pending I/O code that a guarded create leaves behind.

#include <cstdint>
#include "datacore/source_place.h"
#include <string>

#include "datacore/io_error.h"

namespace datacore {

// Where a failure was found, shown as SSSS:OOOO. The segment stands for the
// source file (a hash of its name), the offset for the line, so two places in
// the tools never share a location and a location leads back to its code.
struct Location {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// The segment of a source file: a hash of its folder and name ("datainit/main.cc"),
// the part of its path that is the same on every machine.
constexpr std::uint16_t sourceSegment(const char* path) {
  const char* name = path;
  const char* folder = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') {
      folder = name;
      name = p + 1;
    }
  }
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char* p = folder; *p != '\0'; ++p) {
    hash ^= static_cast<std::uint8_t>(*p == '\\' ? '/' : *p);
    hash *= 16777619u;
  }
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFF));
}

constexpr Location locationOf(const SourcePlace& where) {
  return {sourceSegment(where.file_name()), static_cast<std::uint16_t>(where.line())};
}

// "Runtime error NNN at SSSS:OOOO." and CR LF.
std::string failureMessage(IoCode number, Location where);

// Ends the run: hands over the console output still buffered, writes the
// failure message to standard output and exits with the number. Never returns.
[[noreturn]] void IoFailure(IoCode number,
                            SourcePlace where = SourcePlace::current());

// The code a guarded create left (0 after a successful one), then 0 again.
IoCode takeIoResult();

// Used by the guarded creates only.
void setPendingIoCode(IoCode code);

}  // namespace datacore
