#pragma once
// The digits that the tools, the library's own lines and the tests write bytes
// and numbers with, written down once. Not installed: no installed header uses it.

#include <cstdint>
#include <string>

namespace datacore {

// The upper-case hexadecimal digit of the low four bits of value.
constexpr char hexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

// A byte as \xNN, which keeps a line meant for a person on one line and shows
// the byte that stood there.
inline std::string escapedByte(std::uint8_t byte) {
  return {'\\', 'x', hexDigit(byte >> 4U), hexDigit(byte)};
}

}  // namespace datacore
