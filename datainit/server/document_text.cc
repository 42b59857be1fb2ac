/*
 * Carries places and edits between an editor's UTF-8 text and the bytes a build reads, by counting
 * characters from the start of a line on one side and stepping over as many on the other. Both
 * text classes keep a table of line starts beside their text, and a line index means the same line
 * in both. CheckedText holds no editor text, so the caller passes the one its bytes stand for.
 * Edits go back through editorChanges, which saves the touched lines again and gives up the whole
 * list if one edit fails to match.
 */
#include "datainit/server/document_text.h"

#include <algorithm>
#include <optional>

#include "host/text_encoding.h"

namespace datainit::server {

namespace {

// The bytes of the UTF-8 character at `at`: a byte that begins none is one.
std::size_t utf8Length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  std::size_t length = 1;
  // The lead byte alone sets the length here: C2 to DF two, E0 to EF three, F0 to F7 four. ASCII,
  // continuation bytes, C0, C1 and F8 upward stay at one.
  if (lead >= 0xF0 && lead <= 0xF7)
    length = 4;
  else if (lead >= 0xE0)
    length = lead <= 0xEF ? 3 : 1;
  else if (lead >= 0xC2)
    length = 2;
  if (at + length > text.size()) return 1;
  // A lead whose followers are not all 10xxxxxx counts as one byte, so the walk takes up again at
  // the very next byte: E3 81 41 is three steps, not one.
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<std::uint8_t>(text[at + i]) & 0xC0) != 0x80) return 1;
  return length;
}

std::uint64_t unitsOf(std::size_t utf8Bytes, PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::utf8:
      return utf8Bytes;
    case PositionEncoding::utf16:
      // Four UTF-8 bytes hold a character above U+FFFF, which UTF-16 writes as a surrogate pair.
      return utf8Bytes == 4 ? 2 : 1;
    case PositionEncoding::utf32:
      return 1;
  }
  return 1;
}

std::string_view lineAt(std::string_view text, const std::vector<std::size_t>& starts, std::uint64_t index) {
  if (index >= starts.size()) return {};
  const std::size_t start = starts[index];
  std::size_t end = start;
  while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
  return text.substr(start, end - start);
}

char32_t codePoint(std::string_view character) {
  const auto lead = static_cast<std::uint8_t>(character[0]);
  if (character.size() == 1) return lead;
  // The shift leaves only the lead's payload bits: for E3 81 82 the mask is 0x0F and the value 3,
  // then 0xC1, then 0x3042. The length must come from utf8Length, which has checked the later
  // bytes.
  char32_t value = lead & (0x7F >> character.size());
  for (std::size_t i = 1; i < character.size(); ++i)
    value = (value << 6) | (static_cast<std::uint8_t>(character[i]) & 0x3F);
  return value;
}

// Encodes the lines from `first` to `last` of `text`, halving a stretch that
// does not encode whole, so that one character the code page lacks costs a
// few conversions, not one a line.
void encodeLines(std::string_view text, const std::vector<std::size_t>& starts, std::size_t first,
                 std::size_t last, EncodedText& encoded) {
  const std::size_t from = starts[first];
  // `last` is exclusive, and may be one past the last line, where the stretch runs to the end of
  // the text.
  const std::size_t to = last < starts.size() ? starts[last] : text.size();
  const std::string_view stretch = text.substr(from, to - from);
  if (const std::optional<std::string> bytes = datacore::cp932FromUtf8(stretch)) {
    encoded.bytes += *bytes;
    return;
  }
  if (last - first > 1) {
    // The middle lies strictly between the two ends, so neither half is empty and the halving
    // stops at one line. The first half goes first because both append to the same bytes. One bad
    // line in 1000 costs about twenty conversions.
    const std::size_t middle = first + (last - first) / 2;
    encodeLines(text, starts, first, middle, encoded);
    encodeLines(text, starts, middle, last, encoded);
    return;
  }
  // Whole lines have been appended up to here, so this size is where the current line begins in
  // the output and columns can be counted from it.
  const std::size_t lineStart = encoded.bytes.size();
  for (std::size_t at = 0; at < stretch.size();) {
    const std::size_t length = utf8Length(stretch, at);
    const std::string_view character = stretch.substr(at, length);
    at += length;
    if (static_cast<std::uint8_t>(character[0]) < 0x80) {
      encoded.bytes += character;
      continue;
    }
    const bool utf8 = length > 1;  // a lone byte over 0x7F is no UTF-8
    const std::optional<std::string> bytes =
        utf8 ? datacore::cp932FromUtf8(character) : std::optional<std::string>();
    if (bytes) {
      encoded.bytes += *bytes;
    } else {
      // Noted before the '?' is appended, so the column is that of the '?' itself: after two bytes
      // of the line it is 2 + 1 = 3.
      encoded.unheld.push_back(
          {first + 1, encoded.bytes.size() - lineStart + 1, utf8 ? codePoint(character) : char32_t{0xFFFD}});
      encoded.bytes += '?';
    }
  }
}

bool validUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8Length(text, at);
    if (length == 1 && static_cast<std::uint8_t>(text[at]) >= 0x80) return false;
    at += length;
  }
  return true;
}

// The bytes the editor's text is saved as, in the encoding of the bytes checked.
std::optional<std::string> savedAs(std::string_view text, TextEncoding encoding, bool linesEndInCrLf) {
  std::string written = linesEndInCrLf ? withCrLf(text) : std::string(text);
  if (encoding == TextEncoding::utf8) return validUtf8(written) ? std::optional(written) : std::nullopt;
  return written.empty() ? std::optional(written) : datacore::cp932FromUtf8(written);
}

// The text that saves as `replacement`: read as UTF-8 in a UTF-8 file, where
// it is UTF-8, else as code page 932 (the bytes of a mend that writes text in
// Shift_JIS); nothing where no text saves as those very bytes.
std::optional<std::string> shownAs(std::string_view replacement, TextEncoding encoding, bool linesEndInCrLf) {
  if (replacement.empty()) return std::string();
  TextEncoding read =
      encoding == TextEncoding::utf8 && validUtf8(replacement) ? TextEncoding::utf8 : TextEncoding::shiftJis;
  std::optional<std::string> text = read == TextEncoding::utf8 ? std::optional(std::string(replacement))
                                                               : datacore::utf8FromCp932(replacement);
  if (!text) return std::nullopt;
  // The editor's text holds LF alone, so the CR goes. CR CR LF loses both CRs here, saves again as
  // CR LF, and is refused by the comparison below.
  if (linesEndInCrLf)
    for (std::size_t at; (at = text->find("\r\n")) != std::string::npos;) text->erase(at, 1);
  // Code page 932 has characters with more than one code, so decoding alone proves nothing; only
  // saving the text again shows that the same bytes return.
  if (savedAs(*text, read, linesEndInCrLf) != replacement) return std::nullopt;
  return text;
}

}  // namespace

std::vector<std::size_t> lineStartsOf(std::string_view text) {
  std::vector<std::size_t> starts = {0};
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Steps onto the LF so that the pair gives one start: "a\r\nb\n" gives 0, 3 and 5, the last an
    // empty line at the end of the text.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    if (text[at] == '\r' || text[at] == '\n') starts.push_back(at + 1);
  }
  return starts;
}

std::size_t offsetInLine(std::string_view text, std::size_t lineStart, std::uint64_t units,
                         PositionEncoding encoding) {
  std::size_t at = lineStart;
  std::uint64_t counted = 0;
  while (at < text.size() && text[at] != '\r' && text[at] != '\n' && counted < units) {
    const std::size_t length = utf8Length(text, at);
    // In UTF-16 a four-byte character adds 2, so a request for unit 1 overshoots and leaves `at`
    // before it.
    counted += unitsOf(length, encoding);
    if (counted > units) break;  // inside a character: its start
    at += length;
  }
  return at;
}

// The starts are read from text_, since `text` has been moved from; this needs text_ declared
// before starts_.
EditorText::EditorText(std::string text) : text_(std::move(text)), starts_(lineStartsOf(text_)) {}

std::string_view EditorText::line(std::uint64_t index) const { return lineAt(text_, starts_, index); }

std::size_t EditorText::offsetOf(TextPosition position, PositionEncoding encoding) const {
  if (position.line >= starts_.size()) return text_.size();
  return offsetInLine(text_, starts_[position.line], position.character, encoding);
}

TextPosition EditorText::positionOf(std::size_t offset, PositionEncoding encoding) const {
  offset = std::min(offset, text_.size());
  const auto index =
      static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) -
      1;
  std::uint64_t units = 0;
  for (std::size_t at = starts_[index], length; at < offset; at += length) {
    length = utf8Length(text_, at);
    units += unitsOf(length, encoding);
  }
  return {index, units};
}

std::size_t EditorText::lineStart(std::uint64_t index) const {
  return index < starts_.size() ? starts_[index] : text_.size();
}

void EditorText::replace(std::size_t from, std::size_t to, std::string_view with) {
  from = std::min(from, text_.size());
  // `from` is bounded first because clamp needs its lower limit no greater than its upper; a `to`
  // before `from` becomes an insertion.
  to = std::clamp(to, from, text_.size());
  text_.replace(from, to - from, with);
  // An edit can join a CR to an LF or part them, so the starts are found afresh.
  starts_ = lineStartsOf(text_);
}

// Neither code page 932 nor UTF-8 uses CR or LF as a later byte of a character, so the starts hold
// for either encoding and setEncoding can leave them alone.
CheckedText::CheckedText(std::string bytes, TextEncoding encoding)
    : bytes_(std::move(bytes)), encoding_(encoding), starts_(lineStartsOf(bytes_)) {}

std::string_view CheckedText::lineBytes(std::uint64_t index) const { return lineAt(bytes_, starts_, index); }

TextPosition CheckedText::positionOf(std::uint64_t line, std::uint64_t column, const EditorText& editor,
                                     PositionEncoding encoding) const {
  const std::uint64_t index = line == 0 ? 0 : line - 1;
  const std::string_view bytes = lineBytes(index);
  const std::uint64_t before = std::min<std::uint64_t>(column == 0 ? 0 : column - 1, bytes.size());
  std::uint64_t characters = 0;
  // A column inside a character counts that character whole, so the place falls after it: in a
  // Shift_JIS line that begins 83 5E, columns 2 and 3 both give one character.
  for (std::size_t at = 0; at < before; at += characterBytes(bytes, at, encoding_)) ++characters;
  const std::string_view shown = editor.line(index);
  std::uint64_t units = 0;
  for (std::size_t at = 0; at < shown.size() && characters > 0; --characters) {
    const std::size_t length = utf8Length(shown, at);
    units += unitsOf(length, encoding);
    at += length;
  }
  return {index, units};
}

std::uint64_t CheckedText::offsetOf(TextPosition position, const EditorText& editor,
                                    PositionEncoding encoding) const {
  if (position.line >= starts_.size()) return bytes_.size();
  const std::string_view shown = editor.line(position.line);
  const std::size_t end = offsetInLine(shown, 0, position.character, encoding);
  std::uint64_t characters = 0;
  for (std::size_t at = 0; at < end; at += utf8Length(shown, at)) ++characters;
  const std::string_view bytes = lineBytes(position.line);
  std::size_t at = 0;
  for (; at < bytes.size() && characters > 0; --characters) at += characterBytes(bytes, at, encoding_);
  return starts_[position.line] + std::min(at, bytes.size());
}

std::uint64_t CheckedText::lineOf(std::uint64_t offset) const {
  return static_cast<std::uint64_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                                    starts_.begin()) -
         1;
}

std::size_t CheckedText::lineStart(std::uint64_t index) const {
  return index < starts_.size() ? starts_[index] : bytes_.size();
}

std::optional<std::size_t> CheckedText::editorOffsetOf(std::uint64_t offset, const EditorText& editor) const {
  if (offset > bytes_.size()) return std::nullopt;
  const std::uint64_t index = lineOf(offset);
  if (index >= editor.lineCount()) return std::nullopt;
  const std::string_view bytes = lineBytes(index);
  const std::uint64_t column = offset - starts_[index];
  if (column > bytes.size()) return std::nullopt;  // between the CR and the LF of a line end
  std::uint64_t characters = 0;
  std::size_t at = 0;
  // The walk lands on `column` only when a character begins or the line ends there; otherwise it
  // steps past.
  for (; at < column; at += characterBytes(bytes, at, encoding_)) ++characters;
  if (at != column) return std::nullopt;  // inside a character
  const std::string_view shown = editor.line(index);
  std::size_t into = 0;
  for (; characters > 0; --characters) {
    if (into >= shown.size()) return std::nullopt;
    into += utf8Length(shown, into);
  }
  // The end of the line's bytes is the end of the editor's line, or the two differ.
  if (column == bytes.size() && into != shown.size()) return std::nullopt;
  return editor.lineStart(index) + into;
}

std::optional<std::vector<TextChange>> editorChanges(const CheckedText& checked, const EditorText& editor,
                                                     const std::vector<ServedEdit>& edits,
                                                     bool linesEndInCrLf) {
  const std::string_view bytes = checked.bytes();
  const std::string_view text = editor.text();
  std::vector<TextChange> changes;
  bool changesText = false;
  for (const ServedEdit& edit : edits) {
    // Comparing with the bytes left, not with offset + length, keeps a huge length from wrapping
    // round.
    if (edit.offset > bytes.size() || edit.length > bytes.size() - edit.offset) return std::nullopt;
    const std::uint64_t end = edit.offset + edit.length;
    const std::optional<std::size_t> from = checked.editorOffsetOf(edit.offset, editor);
    const std::optional<std::size_t> to = checked.editorOffsetOf(end, editor);
    if (!from || !to) return std::nullopt;
    // The lines the edit touches, line ends and all, save as the bytes hold them:
    // the editor holds there what the check read.
    const std::uint64_t first = checked.lineOf(edit.offset);
    // One past the last line touched. An edit that takes a line end with it ends at the start of
    // the next line, so that line is compared too.
    const std::uint64_t last = checked.lineOf(end) + 1;
    const std::size_t heldFrom = checked.lineStart(first);
    const std::size_t shownFrom = editor.lineStart(first);
    if (savedAs(text.substr(shownFrom, editor.lineStart(last) - shownFrom), checked.encoding(),
                linesEndInCrLf) != bytes.substr(heldFrom, checked.lineStart(last) - heldFrom))
      return std::nullopt;
    std::optional<std::string> replacement = shownAs(edit.replacement, checked.encoding(), linesEndInCrLf);
    if (!replacement) return std::nullopt;
    if (*replacement != text.substr(*from, *to - *from)) changesText = true;
    // The offsets are those of the text before any change, so applying one change shifts the
    // places of those after it.
    changes.push_back({*from, *to, std::move(*replacement)});
  }
  // One edit that alters the text keeps the whole list, including changes that write what is
  // already there.
  if (!changesText) changes.clear();
  return changes;
}

std::string withCrLf(std::string_view text) {
  std::string written;
  written.reserve(text.size() + text.size() / 16);
  for (std::size_t at = 0; at < text.size(); ++at) {
    // An LF that already follows a CR is left alone, so text in CR LF comes back unchanged and
    // "a\nb\r\n" gains only one CR.
    if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) written += '\r';
    written += text[at];
  }
  return written;
}

EncodedText encodeForBuild(std::string_view utf8) {
  EncodedText encoded;
  encoded.bytes.reserve(utf8.size());
  const std::vector<std::size_t> starts = lineStartsOf(utf8);
  // Even an empty text has one line start, so the range is never empty.
  encodeLines(utf8, starts, 0, starts.size(), encoded);
  return encoded;
}

}  // namespace datainit::server
