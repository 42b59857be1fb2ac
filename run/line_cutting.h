#pragma once
// Where a line of a text file stops: the one rule by which the build, the check
// and the console cut their bytes into lines. A CR ends a line (an LF right after
// it belongs to the line end), a 0x1A byte ends the readable text, and a lone LF
// is an ordinary byte of the line, except from a terminal, which ends a typed line
// with it. No byte of a double-byte Shift_JIS character is below 0x40, so the
// bytes are looked at one by one without decoding.

#include <cstddef>
#include <cstdint>

namespace datacore {

inline constexpr std::uint8_t carriageReturn = 0x0D;
inline constexpr std::uint8_t lineFeed = 0x0A;
inline constexpr std::uint8_t endOfTextMark = 0x1A;

// What stands right after the bytes of a line.
enum class LineStop {
  none,            // the bytes ran out first: the line goes on in the next block
  carriageReturn,  // a CR, which ends the line
  lineFeed,        // an LF that ends a typed line (from a terminal only)
  endOfText,       // a 0x1A byte, which ends the readable text
};

struct LineRun {
  std::size_t length = 0;  // the line's bytes before the stop
  LineStop stop = LineStop::none;
};

// The run of line bytes at the start of `bytes`, up to what stops it.
LineRun lineRun(const std::uint8_t* bytes, std::size_t size, bool lineFeedEnds);

}  // namespace datacore
