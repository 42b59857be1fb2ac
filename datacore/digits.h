#pragma once
// The digits that the tools, the library's own lines and the tests write bytes
// and numbers with, written down once. Not installed: no installed header uses it.

#include <cstdint>
#include <string>
#include <string_view>

namespace datacore {

// The upper-case hexadecimal digit of the low four bits of value.
constexpr char hexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

// A byte as its two hexadecimal digits.
inline std::string hexByte(std::uint8_t byte) { return {hexDigit(byte >> 4U), hexDigit(byte)}; }

// Each byte of bytes as its two hexadecimal digits, a blank between two bytes:
// "95 5C".
inline std::string hexBytes(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    if (!text.empty()) text += ' ';
    text += hexByte(static_cast<std::uint8_t>(c));
  }
  return text;
}

// The decimal text of a count, a line or a column.
inline std::string decimal(std::uint64_t n) { return std::to_string(n); }

// A byte as \xNN, which keeps a line meant for a person on one line and shows
// the byte that stood there.
inline std::string escapedByte(std::uint8_t byte) { return "\\x" + hexByte(byte); }

// Each byte of bytes as \xNN.
inline std::string escapedBytes(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) text += escapedByte(static_cast<std::uint8_t>(c));
  return text;
}

}  // namespace datacore
