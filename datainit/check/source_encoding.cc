/*
 * Measures characters in Shift_JIS or UTF-8 bytes without decoding them to code points.
 * characterLength holds the byte rules of both encodings, and the other scans step through their
 * bytes by its result, where 0 means no character begins there. EncodingJudge gathers evidence
 * over a file: take must see the lines in order from the first, and encoding gives the verdict on
 * those taken so far.
 */
#include "datainit/check/source_encoding.h"

#include <algorithm>

namespace datainit {
namespace {

bool inRange(std::uint8_t b, std::uint8_t low, std::uint8_t high) { return b >= low && b <= high; }

std::uint8_t byteAt(std::string_view bytes, std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); }

}  // namespace

std::size_t characterCount(std::string_view bytes, Encoding encoding) {
  std::size_t count = 0;
  // A length of 0 still advances one byte, or the loop would never end.
  for (std::size_t at = 0; at < bytes.size(); ++count)
    at += std::max<std::size_t>(1, characterLength(bytes, at, encoding));
  return count;
}

std::size_t characterLength(std::string_view bytes, std::size_t at, Encoding encoding) {
  const std::uint8_t b = byteAt(bytes, at);
  if (b < 0x80) return 1;
  const auto follows = [&](std::size_t i, std::uint8_t low, std::uint8_t high) {
    // The bounds test comes first, so a character the bytes end inside gives 0 rather than a read
    // past the end.
    return at + i < bytes.size() && inRange(byteAt(bytes, at + i), low, high);
  };
  if (encoding == Encoding::shiftJis) {
    if (inRange(b, 0xA1, 0xDF)) return 1;  // a half-width katakana
    const bool lead = inRange(b, 0x81, 0x9F) || inRange(b, 0xE0, 0xFC);
    return lead && (follows(1, 0x40, 0x7E) || follows(1, 0x80, 0xFC)) ? 2 : 0;
  }
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the second byte's range
  if (inRange(b, 0xC2, 0xDF)) {
    length = 2;
  } else if (inRange(b, 0xE0, 0xEF)) {
    length = 3;
    // These narrower ranges refuse overlong forms (after E0 and F0), surrogates (after ED) and
    // values above U+10FFFF (after F4).
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (inRange(b, 0xF0, 0xF4)) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (!follows(1, low, high)) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!follows(i, 0x80, 0xBF)) return 0;
  return length;
}

void EncodingJudge::take(std::string_view line, bool cut) {
  if (first_ && line.starts_with(byteOrderMark)) byteOrderMark_ = true;
  first_ = false;
  for (std::size_t at = 0; at < line.size() && !notUtf8_;) {
    const std::size_t length = characterLength(line, at, Encoding::utf8);
    if (length == 0) {
      // The rest of a character that the line's cut leaves for the bytes no line keeps.
      if (cut && line.size() - at < 4) return;
      notUtf8_ = true;
      return;
    }
    if (length > 1) ++multiByte_;
    at += length;
  }
}

std::size_t utf8LineStart(std::string_view line, bool cut) {
  std::size_t first = std::string_view::npos;
  bool wide = false;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t length = characterLength(line, at, Encoding::utf8);
    if (length == 0) {
      if (cut && line.size() - at < 4) break;
      return std::string_view::npos;
    }
    if (length > 1 && first == std::string_view::npos) first = at;
    if (length > 2) wide = true;
    at += length;
  }
  // The index may be that of an earlier two-byte character: C3 A9 at 3, then E3 81 82 at 5, gives
  // 3.
  return wide ? first : std::string_view::npos;
}

Encoding EncodingJudge::encoding() const {
  if (byteOrderMark_) return Encoding::utf8;
  // A file of ASCII alone has no multi-byte character and so reads as Shift_JIS.
  return !notUtf8_ && multiByte_ > 0 ? Encoding::utf8 : Encoding::shiftJis;
}

Characters charactersOf(std::string_view line, Encoding encoding) {
  Characters characters;
  // A two-byte character beginning at index 254 loses its second byte here, so its first is marked
  // invalid.
  line = line.substr(0, Characters::maxBytes);
  characters.starts[line.size()] = true;
  for (std::size_t at = 0; at < line.size();) {
    if (static_cast<std::uint8_t>(line[at]) < 0x80) {  // most bytes of a line: a character each
      characters.starts[at++] = true;
      continue;
    }
    std::size_t length = characterLength(line, at, encoding);
    characters.starts[at] = true;
    if (length == 0) {
      characters.invalid[at] = true;
      length = 1;
    }
    at += length;
  }
  return characters;
}

}  // namespace datainit
