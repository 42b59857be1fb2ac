#include "datacore/field_codec.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace datacore {
namespace {

constexpr std::uint8_t blank = 0x20;

// The value of `byte` as a digit of the base, or -1.
int digitValue(std::uint8_t byte, bool hexadecimal) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (!hexadecimal) return -1;
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  return -1;
}

ParsedNumber failedAt(std::size_t position) { return {0, static_cast<std::uint16_t>(position)}; }

}  // namespace

Text columnText(const Text& line, std::size_t first, std::size_t width) {
  if (first > line.size()) return Text();
  return Text(line.view().substr(first - 1, width));
}

Text trimTrailingBlanks(const Text& text) {
  std::size_t size = text.size();
  while (size > 0 && text[size - 1] == blank) --size;
  return Text(text.view().substr(0, size));
}

Text fixedWidthText(const Text& text, std::size_t width) {
  std::array<char, Text::capacity> bytes;
  bytes.fill(static_cast<char>(blank));
  const std::size_t kept = std::min(text.size(), width);
  std::copy_n(text.view().data(), kept, bytes.data());
  return Text(std::string_view(bytes.data(), std::min(width, bytes.size())));
}

ParsedNumber parseNumber(const Text& text) {
  const std::size_t size = text.size();
  std::size_t at = 0;  // index of the next byte; its position is at + 1
  while (at < size && text[at] == blank) ++at;
  if (at == size) return failedAt(size + 1);

  bool negative = false;
  if (text[at] == '+' || text[at] == '-') {
    negative = text[at] == '-';
    if (++at == size) return failedAt(size + 1);
  }
  bool hexadecimal = false;
  if (text[at] == '$') {
    hexadecimal = true;
    if (++at == size) return failedAt(size + 1);
  }

  // The magnitude is kept unsigned so that -$80000000 and the wrap of the
  // negation stay defined.
  std::uint32_t magnitude = 0;
  for (; at < size; ++at) {
    const int digit = digitValue(text[at], hexadecimal);
    if (digit < 0) break;
    const auto d = static_cast<std::uint32_t>(digit);
    if (hexadecimal) {
      if ((magnitude >> 28) != 0) return failedAt(at + 1);
      magnitude = (magnitude << 4) | d;
    } else {
      if (magnitude > (2147483647u - d) / 10) return failedAt(at + 1);
      magnitude = magnitude * 10 + d;
    }
  }
  // Also catches a sign or "$" followed by something that is no digit.
  if (at < size) return failedAt(at + 1);

  if (negative) magnitude = 0u - magnitude;
  return {static_cast<std::int32_t>(magnitude), 0};
}

Text plainNumber(std::int32_t value) {
  std::array<char, 11> digits;  // "-2147483648" is the longest
  std::size_t first = digits.size();
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) magnitude = 0u - magnitude;
  do {
    digits[--first] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--first] = '-';
  return Text(std::string_view(digits.data() + first, digits.size() - first));
}

Text paddedNumber(std::int32_t value, std::size_t width) {
  const Text digits = plainNumber(value);
  if (digits.size() >= width) return digits;
  return fixedWidthText(Text(), width - digits.size()) + digits;
}

Text twoDigitText(std::int32_t value) {
  const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 100u);
  return columnText(plainNumber(sum), 2, 2);
}

Text twoColumnText(std::int32_t value) {
  if (value >= -9 && value <= -1) return plainNumber(value);
  return twoDigitText(value);
}

bool isCommentLine(const Text& line) { return !line.empty() && line[0] == ';'; }

}  // namespace datacore
