#pragma once
// Pieces of fixed-column lines for tests written by hand: a run of one byte, a
// field right- or left-aligned in its columns, a number in two digits.

#include <cstddef>
#include <string>
#include <string_view>

namespace datacore::testing {

// `count` bytes `fill`, then `tail`: long lines without counting by hand.
inline std::string run(std::size_t count, char fill, std::string_view tail = {}) {
  std::string bytes(count, fill);
  bytes.append(tail);
  return bytes;
}

// `text` after as many blanks as bring it to `width` columns.
inline std::string rightAligned(std::string_view text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
}

// `text` followed by as many blanks as bring it to `width` columns.
inline std::string leftAligned(std::string_view text, std::size_t width) {
  std::string field(text);
  if (field.size() < width) field.resize(width, ' ');
  return field;
}

// 0 to 99 as two digits: "07", "42".
inline std::string twoDigits(int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace datacore::testing
