/*
 * Cuts fields out of fixed-column lines, reads numbers from them and renders numbers and text back
 * into columns. Reading works on views into the caller's bytes, so a view lasts only as long as
 * the line it came from. Rendering is written once, in the LineBuilder members: the functions that
 * return a rendered Text run the matching member on a fresh builder through rendered(), so both
 * forms give the same bytes. Numbers reach the builder through DecimalText.
 */
#include "field_codec.h"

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

// The decimal digits of a value, formed from the right in a small array.
class DecimalText {
 public:
  explicit DecimalText(std::int32_t value) {
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    // Negated as unsigned because -2147483648 has no positive int32_t; its magnitude 2147483648
    // fits here.
    if (value < 0) magnitude = 0u - magnitude;
    // The body runs before the test so that 0 still yields one digit.
    do {
      digits_[--first_] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits_[--first_] = '-';
  }
  std::string_view view() const { return {digits_.data() + first_, digits_.size() - first_}; }

 private:
  std::array<char, 11> digits_;  // "-2147483648" is the longest
  std::size_t first_ = digits_.size();
};

template <typename Render>
Text rendered(Render render) {
  LineBuilder line;
  render(line);
  return line.text();
}

}  // namespace

std::string_view columnView(std::string_view line, std::size_t first, std::size_t width) {
  if (first > line.size()) return {};
  return line.substr(first - 1, width);
}

Text columnText(const Text& line, std::size_t first, std::size_t width) {
  return Text(columnView(line.view(), first, width));
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  std::size_t size = text.size();
  while (size > 0 && text[size - 1] == blank) --size;
  return text.substr(0, size);
}

Text trimTrailingBlanks(const Text& text) { return Text(withoutTrailingBlanks(text.view())); }

Text fixedWidthText(const Text& text, std::size_t width) {
  return rendered([&](LineBuilder& line) { line.appendFixedWidth(text.view(), width); });
}

ParsedNumber parseNumber(std::string_view text) {
  // Keeps every error position at 256 or less, which fits errorPosition.
  if (text.size() > Text::capacity) text = text.substr(0, Text::capacity);
  const std::size_t size = text.size();
  const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::size_t at = 0;  // index of the next byte; its position is at + 1
  while (at < size && byteAt(at) == blank) ++at;
  if (at == size) return failedAt(size + 1);

  bool negative = false;
  if (byteAt(at) == '+' || byteAt(at) == '-') {
    negative = byteAt(at) == '-';
    if (++at == size) return failedAt(size + 1);
  }
  bool hexadecimal = false;
  if (byteAt(at) == '$') {
    hexadecimal = true;
    if (++at == size) return failedAt(size + 1);
  }

  // The magnitude is kept unsigned so that -$80000000 and the wrap of the
  // negation stay defined.
  std::uint32_t magnitude = 0;
  for (; at < size; ++at) {
    const int digit = digitValue(byteAt(at), hexadecimal);
    if (digit < 0) break;
    const auto d = static_cast<std::uint32_t>(digit);
    if (hexadecimal) {
      // A set top nibble means eight significant digits are already held, and another shift would
      // lose it. Leading zeros leave it clear, so they cost nothing.
      if ((magnitude >> 28) != 0) return failedAt(at + 1);
      magnitude = (magnitude << 4) | d;
    } else {
      // Tests before multiplying, so the product cannot overflow. After 214748364, a 7 gives the
      // bound 214748364 and passes; an 8 gives 214748363 and fails at position 10.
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
  return rendered([&](LineBuilder& line) { line.appendPlainNumber(value); });
}

Text paddedNumber(std::int32_t value, std::size_t width) {
  return rendered([&](LineBuilder& line) { line.appendPaddedNumber(value, width); });
}

Text twoDigitText(std::int32_t value) {
  return rendered([&](LineBuilder& line) { line.appendTwoDigits(value); });
}

Text twoColumnText(std::int32_t value) {
  return rendered([&](LineBuilder& line) { line.appendTwoColumns(value); });
}

bool isCommentLine(const Text& line) { return !line.empty() && line[0] == ';'; }

void LineBuilder::appendFixedWidth(std::string_view text, std::size_t width) {
  const std::string_view kept = text.substr(0, std::min(text.size(), width));
  append(kept);
  // Limited to the room left in the buffer. kept is never longer than width, so the subtraction
  // cannot wrap.
  const std::size_t blanks = std::min(width - kept.size(), bytes_.size() - size_);
  std::fill_n(bytes_.data() + size_, blanks, static_cast<char>(blank));
  size_ += blanks;
}

void LineBuilder::appendPaddedNumber(std::int32_t value, std::size_t width) {
  const DecimalText digits(value);
  // The test guards the unsigned subtraction: 12345 in width 4 would otherwise wrap to a huge
  // count of blanks.
  if (digits.view().size() < width) appendFixedWidth({}, width - digits.view().size());
  append(digits.view());
}

void LineBuilder::appendNumberColumns(std::int32_t value, std::size_t first, std::size_t width) {
  const DecimalText digits(value);
  append(columnView(digits.view(), first, width));
}

void LineBuilder::appendTwoDigits(std::int32_t value) {
  // Adding 100 puts a leading 1 before the two digits: 7 becomes 107, whose columns 2 and 3 are
  // "07". The sum is unsigned because signed overflow near the int32_t maximum would be undefined.
  appendNumberColumns(static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 100u), 2, 2);
}

void LineBuilder::appendTwoColumns(std::int32_t value) {
  // For -5, appendTwoDigits would form 95 and write only "5".
  if (value >= -9 && value <= -1)
    appendPlainNumber(value);
  else
    appendTwoDigits(value);
}

}  // namespace datacore
