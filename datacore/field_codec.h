#pragma once
// The field codec: how a field is taken out of a fixed-column dtf line, how its
// text becomes a number, and how a number becomes field text again.
//
// Columns are 1-based byte positions. Everything works on bytes: Shift_JIS
// passes through unchanged, and a field boundary may fall between the two bytes
// of a character. What these functions do with short lines, blank fields,
// malformed numbers and values too wide for their columns is what the tools do
// with imperfect input, so each edge is deliberate.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "datacore/short_string.h"

namespace datacore {

// The bytes of `width` columns from column `first` (1 or more), clipped to the
// line; empty when the field begins past the end of the line. The view form
// points into the line, so a parser takes its fields without copying them.
std::string_view columnView(std::string_view line, std::size_t first, std::size_t width);
Text columnText(const Text& line, std::size_t first, std::size_t width);

// The text without its trailing blanks (0x20 only; tabs and the ideographic
// space are ordinary bytes).
std::string_view withoutTrailingBlanks(std::string_view text);
Text trimTrailingBlanks(const Text& text);

// Exactly `width` bytes (0 to 255): the text cut, or followed by blanks.
Text fixedWidthText(const Text& text, std::size_t width);

// A number read from field text. errorPosition is 0 when the text is a valid
// number; otherwise it is the 1-based position of the byte at which reading
// failed (leading blanks count) and value is 0.
struct ParsedNumber {
  std::int32_t value;
  std::uint16_t errorPosition;
};

// Reads leading blanks, at most one sign, then decimal digits or "$" and
// hexadecimal digits, up to the end of the text and no further: a trailing blank
// is an error. Decimal stops at a magnitude of 2147483647; hexadecimal takes
// eight significant digits as a signed 32-bit pattern ($FFFFFFFF is -1). Texts
// of more than 255 bytes are read as their first 255.
ParsedNumber parseNumber(std::string_view text);
inline ParsedNumber parseNumber(const Text& text) { return parseNumber(text.view()); }

// The decimal text of the value: "-" for a negative value, no leading zeros.
Text plainNumber(std::int32_t value);

// plainNumber right-aligned in `width` bytes; a longer text is never cut.
Text paddedNumber(std::int32_t value, std::size_t width);

// Bytes 2 and 3 of plainNumber(value + 100), the sum wrapping at 32 bits: 00 to
// 99 for the values 0 to 99, and shorter or other digits outside them.
Text twoDigitText(std::int32_t value);

// The exporter's text for a number in a 2-column field. twoDigitText, except
// that -9 to -1, which the builder reads from two columns, are written as their
// own two bytes: twoDigitText gives them one byte and would shift every later
// column of the line.
Text twoColumnText(std::int32_t value);

// A line whose first byte is ";".
bool isCommentLine(const Text& line);

// A line put together field by field in one buffer, with the texts above
// written straight into it: what the exporter renders costs no string per
// field. Like Text's concatenation it keeps the first 255 bytes.
class LineBuilder {
 public:
  void clear() { size_ = 0; }
  std::string_view view() const { return {bytes_.data(), size_}; }
  Text text() const { return Text(view()); }

  void append(std::string_view bytes) {
    const std::size_t taken = std::min(bytes.size(), bytes_.size() - size_);
    if (taken != 0) std::memcpy(bytes_.data() + size_, bytes.data(), taken);
    size_ += taken;
  }
  void appendBlank() {
    if (size_ < bytes_.size()) bytes_[size_++] = ' ';
  }
  // fixedWidthText, plainNumber, paddedNumber, twoDigitText, twoColumnText.
  void appendFixedWidth(std::string_view text, std::size_t width);
  void appendPlainNumber(std::int32_t value) { appendPaddedNumber(value, 0); }
  void appendPaddedNumber(std::int32_t value, std::size_t width);
  void appendTwoDigits(std::int32_t value);
  void appendTwoColumns(std::int32_t value);
  // Columns first to first + width - 1 of plainNumber(value), clipped as columnText.
  void appendNumberColumns(std::int32_t value, std::size_t first, std::size_t width);

 private:
  std::array<char, Text::capacity> bytes_;
  std::size_t size_ = 0;
};

}  // namespace datacore
