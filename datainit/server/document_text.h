#pragma once
// A document as the language server holds it: the text the editor shows
// (UTF-8, as the protocol carries it) and the bytes a build would read of it,
// with the places of one turned into places of the other.
//
// A finding is placed in the bytes checked, by line and byte column. An editor
// counts a line's characters in its own units (UTF-16 code units unless the
// client asks for UTF-8 bytes or UTF-32 characters) in the text it decoded:
// so a byte column becomes that many characters of the bytes, decoded as the
// check decodes them, and those characters are counted in the editor's line.
// The bytes are either the file's own, which the editor decoded into its text,
// or the editor's text encoded one character for one, so both hold the same
// characters in the same order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datainit/server/check_adapter.h"

namespace datainit::server {

enum class PositionEncoding { utf8, utf16, utf32 };

// A place as the protocol gives it: a line from 0 and a count of units.
struct TextPosition {
  std::uint64_t line = 0;
  std::uint64_t character = 0;
  bool operator==(const TextPosition&) const = default;
};

// Where each line begins: CR LF, LF and a lone CR each end a line, as they do
// for an editor and for the protocol. The first line begins at 0.
std::vector<std::size_t> lineStartsOf(std::string_view text);

// The offset in UTF-8 `text` of `position`, whose line begins at `lineStart`:
// a count past the line's end is its end, as the protocol says.
std::size_t offsetInLine(std::string_view text, std::size_t lineStart, std::uint64_t units,
                         PositionEncoding encoding);

// The UTF-8 text of the protocol with its line starts, and the offset of a place in it.
class EditorText {
 public:
  explicit EditorText(std::string text = {});
  const std::string& text() const { return text_; }
  std::size_t lineCount() const { return starts_.size(); }
  // The line's bytes without its line end; an empty line past the last.
  std::string_view line(std::uint64_t index) const;
  std::size_t offsetOf(TextPosition position, PositionEncoding encoding) const;
  // The place of byte `offset` of the text, which begins a character or ends the text.
  TextPosition positionOf(std::size_t offset, PositionEncoding encoding) const;
  // Where line `index` begins; the text's end past the last line.
  std::size_t lineStart(std::uint64_t index) const;
  // Replaces the bytes from `from` to `to` with `with`.
  void replace(std::size_t from, std::size_t to, std::string_view with);

 private:
  std::string text_;
  std::vector<std::size_t> starts_;
};

// The bytes a build reads beside the editor's text they stand for.
class CheckedText {
 public:
  CheckedText(std::string bytes, TextEncoding encoding);
  const std::string& bytes() const { return bytes_; }
  TextEncoding encoding() const { return encoding_; }
  void setEncoding(TextEncoding encoding) { encoding_ = encoding; }

  // Byte column `column` (from 1) of line `line` (from 1) of the bytes, as a
  // place in the editor's text.
  TextPosition positionOf(std::uint64_t line, std::uint64_t column, const EditorText& editor,
                          PositionEncoding encoding) const;
  // The offset in the bytes of a place in the editor's text.
  std::uint64_t offsetOf(TextPosition position, const EditorText& editor, PositionEncoding encoding) const;
  // The offset in the editor's text of byte `offset`, or nothing where that
  // byte begins no character there: inside a character or a line end, or in a
  // line that the editor's line does not match character for character.
  std::optional<std::size_t> editorOffsetOf(std::uint64_t offset, const EditorText& editor) const;
  // The index of the line that holds byte `offset` (a line end belongs to its line).
  std::uint64_t lineOf(std::uint64_t offset) const;
  std::size_t lineStart(std::uint64_t index) const;

 private:
  std::string_view lineBytes(std::uint64_t index) const;
  std::string bytes_;
  TextEncoding encoding_;
  std::vector<std::size_t> starts_;
};

// A character of the editor's text that code page 932 cannot hold.
struct UnheldCharacter {
  std::uint64_t line = 1;    // from 1
  std::uint64_t column = 1;  // its byte in the encoded line, from 1
  char32_t character = 0;
};

// The editor's text as a file saved in code page 932 holds it: each character
// the code page cannot hold (or a byte that is no UTF-8) is written '?', as
// editors save it, and told.
struct EncodedText {
  std::string bytes;
  std::vector<UnheldCharacter> unheld;
};
EncodedText encodeForBuild(std::string_view utf8);

// A change of the editor's text: its UTF-8 bytes from `from` to `to` written as `text`.
struct TextChange {
  std::size_t from = 0;
  std::size_t to = 0;
  std::string text;
  bool operator==(const TextChange&) const = default;
};

// The changes of the editor's text that stand for `edits` of the bytes
// checked: saved as the editor saves it (in the bytes' encoding, and with
// CR LF for LF where `linesEndInCrLf`), the changed text holds the bytes the
// edits make. Nothing where that cannot be made sure: an edit that begins or
// ends inside a character or a line end, a line it touches that the editor
// does not hold as the bytes hold it, or a replacement with a byte that
// decodes to no character or to one that saves as other bytes. An empty list
// where the edits change only what no text shows (the encoding alone).
std::optional<std::vector<TextChange>> editorChanges(const CheckedText& checked, const EditorText& editor,
                                                     const std::vector<ServedEdit>& edits,
                                                     bool linesEndInCrLf);

// The text with each LF that ends a line written CR LF, as an editor that
// holds line ends as LF saves a file whose lines end in CR LF.
std::string withCrLf(std::string_view text);

}  // namespace datainit::server
