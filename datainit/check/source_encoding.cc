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

namespace {

// The length of the Shift_JIS character that begins with the byte at `at`
// (over 0x7F), or 0.
std::size_t shiftJisLength(std::string_view bytes, std::size_t at) {
  const std::uint8_t b = byteAt(bytes, at);
  if (inRange(b, 0xA1, 0xDF)) return 1;  // a half-width katakana
  const bool lead = inRange(b, 0x81, 0x9F) || inRange(b, 0xE0, 0xFC);
  if (!lead || at + 1 >= bytes.size()) return 0;
  const std::uint8_t trail = byteAt(bytes, at + 1);
  return inRange(trail, 0x40, 0x7E) || inRange(trail, 0x80, 0xFC) ? 2 : 0;
}

// The length of the UTF-8 character that begins with the byte at `at` (over
// 0x7F), or 0: no overlong form, no surrogate, nothing past U+10FFFF.
std::size_t utf8Length(std::string_view bytes, std::size_t at) {
  const std::uint8_t b = byteAt(bytes, at);
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the second byte's range
  if (inRange(b, 0xC2, 0xDF)) {
    length = 2;
  } else if (inRange(b, 0xE0, 0xEF)) {
    length = 3;
    low = b == 0xE0 ? 0xA0 : low;
    high = b == 0xED ? 0x9F : high;
  } else if (inRange(b, 0xF0, 0xF4)) {
    length = 4;
    low = b == 0xF0 ? 0x90 : low;
    high = b == 0xF4 ? 0x8F : high;
  } else {
    return 0;
  }
  if (at + length > bytes.size() || !inRange(byteAt(bytes, at + 1), low, high)) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!inRange(byteAt(bytes, at + i), 0x80, 0xBF)) return 0;
  return length;
}

}  // namespace

std::size_t characterLength(std::string_view bytes, std::size_t at, Encoding encoding) {
  if (byteAt(bytes, at) < 0x80) return 1;
  return encoding == Encoding::shiftJis ? shiftJisLength(bytes, at) : utf8Length(bytes, at);
}

void EncodingJudge::take(std::string_view line, bool cut) {
  // A byte order mark tells nothing of the text after it: an editor may put one
  // before Shift_JIS text too.
  if (first_ && line.starts_with(byteOrderMark)) {
    byteOrderMark_ = true;
    line.remove_prefix(byteOrderMark.size());
  }
  first_ = false;
  for (std::size_t at = 0; at < line.size() && !notUtf8_;) {
    const std::size_t length = characterLength(line, at, Encoding::utf8);
    if (length == 0) {
      // The rest of a character that the line's cut leaves for the bytes no line keeps.
      if (cut && line.size() - at < 4) return;
      notUtf8_ = true;
      return;
    }
    if (length > 2) ++wide_;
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
  return !notUtf8_ && wide_ > 0 ? Encoding::utf8 : Encoding::shiftJis;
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
