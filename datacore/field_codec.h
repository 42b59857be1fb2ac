#pragma once
// The field codec: how a field is taken out of a fixed-column dtf line, how its
// text becomes a number, and how a number becomes field text again.
//
// Columns are 1-based byte positions. Everything works on bytes: Shift_JIS
// passes through unchanged, and a field boundary may fall between the two bytes
// of a character. What these functions do with short lines, blank fields,
// malformed numbers and values too wide for their columns is what the tools do
// with imperfect input, so each edge is deliberate.

#include <cstddef>
#include <cstdint>

#include "datacore/short_string.h"

namespace datacore {

// The bytes of `width` columns from column `first` (1 or more), clipped to the
// line; empty when the field begins past the end of the line.
Text columnText(const Text& line, std::size_t first, std::size_t width);

// The text without its trailing blanks (0x20 only; tabs and the ideographic
// space are ordinary bytes).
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
// eight significant digits as a signed 32-bit pattern ($FFFFFFFF is -1).
ParsedNumber parseNumber(const Text& text);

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

}  // namespace datacore
