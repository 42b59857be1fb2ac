#pragma once
// Generated field contents for round-trip tests.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "datacore/short_string.h"

namespace datacore::testing {

// Text as the builder stores it: 0 to maxSize bytes, each a blank or one of 0x40
// to 0xFF (Shift_JIS lead and trail bytes among them), with blanks leading and
// inside but never at the end.
inline Text randomStoredText(std::mt19937& random, std::size_t maxSize) {
  std::uniform_int_distribution<std::size_t> sizes(0, maxSize);
  std::uniform_int_distribution<int> bytes(0, 0xFF);
  std::string text(sizes(random), ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    int byte = bytes(random);
    if (byte < 0x40) byte = ' ';  // a quarter of them
    if (i + 1 == text.size() && byte == ' ') byte = 'x';
    text[i] = static_cast<char>(byte);
  }
  return Text(text);
}

// A number in first..last, inclusive.
inline std::int32_t randomNumber(std::mt19937& random, std::int32_t first, std::int32_t last) {
  return std::uniform_int_distribution<std::int32_t>(first, last)(random);
}

}  // namespace datacore::testing
