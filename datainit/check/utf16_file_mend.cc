/*
 * Rebuilds a UTF-16 file from the lines handed to lineRead and turns it into one Edit that
 * replaces it whole, by way of UTF-8 to cp932. The line at offset 0 decides whether bytes are
 * gathered, so it must come first, and edit counts on the last line having been read. A lost byte
 * or a failed conversion yields no edit rather than a partial one.
 */
#include "datainit/check/utf16_file_mend.h"

#include "host/text_encoding.h"

namespace datainit {

using namespace datacore;

namespace {

// Surrogates must be ruled out before the call, as they have no valid UTF-8 form. 0x6771 takes the
// three-byte branch and gives E6 9D B1.
void appendUtf8(std::string& text, std::uint32_t c) {
  const auto byte = [&](std::uint32_t b) { text += static_cast<char>(b); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::optional<std::string> utf8FromUtf16(std::string_view bytes, bool littleEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  const auto unit = [&](std::size_t at) {
    const auto first = static_cast<std::uint8_t>(bytes[at]),
               second = static_cast<std::uint8_t>(bytes[at + 1]);
    return static_cast<std::uint32_t>(littleEndian ? first | (second << 8) : (first << 8) | second);
  };
  std::string text;
  // A mark in the other byte order reads as 0xFFFE and is not dropped.
  std::size_t at = bytes.size() >= 2 && unit(0) == 0xFEFF ? 2 : 0;
  for (; at < bytes.size(); at += 2) {
    std::uint32_t c = unit(at);
    if (c >= 0xDC00 && c < 0xE000) return std::nullopt;
    if (c >= 0xD800 && c < 0xDC00) {
      if (at + 2 >= bytes.size()) return std::nullopt;
      const std::uint32_t low = unit(at + 2);
      if (low < 0xDC00 || low >= 0xE000) return std::nullopt;
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      at += 2;
    }
    appendUtf8(text, c);
  }
  return text;
}

void Utf16FileMend::lineRead(std::string_view text, const LineShape& shape) {
  if (shape.start == 0)
    gathering_ = text.find('\0') != std::string_view::npos || text.starts_with("\xFF\xFE") ||
                 text.starts_with("\xFE\xFF");
  if (!gathering_ || broken_ || shape.pastEnd) return;
  if (shape.length > text.size() || shape.end == LineEnd::endOfText) broken_ = true;
  bytes_ += text;
  // The line end goes back in because one missing byte would shift the pairing of every unit after
  // it.
  if (shape.end == LineEnd::crLf) bytes_ += "\r\n";
  if (shape.end == LineEnd::cr) bytes_ += "\r";
}

std::optional<Edit> Utf16FileMend::edit(bool littleEndian) const {
  if (!gathering_ || broken_ || bytes_.empty()) return std::nullopt;
  const std::optional<std::string> utf8 = utf8FromUtf16(bytes_, littleEndian);
  if (!utf8) return std::nullopt;
  const std::optional<std::string> shiftJis = cp932FromUtf8(*utf8);
  if (!shiftJis) return std::nullopt;
  return Edit{0, bytes_.size(), *shiftJis};
}

}  // namespace datainit
