#pragma once
// The fix of a file saved as UTF-16 (C112): the whole file written in
// Shift_JIS. The file's bytes are gathered in the first reading only where its
// first line holds a NUL byte or begins with a UTF-16 byte order mark, so that
// the check of any other file keeps no more of it than a line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datainit/check/findings.h"
#include "run/text_file.h"

namespace datainit {

class Utf16FileMend {
 public:
  // A line read, as the text file tells it.
  void lineRead(std::string_view text, const datacore::LineShape& shape);
  // The edit that writes the whole file in Shift_JIS, when every character
  // of the text maps and the text was gathered whole (no line past the 255
  // bytes a build keeps, no 0x1A before the end of the file).
  std::optional<Edit> edit(bool littleEndian) const;
  // Whether the file's bytes are gathered, and none lost so far.
  bool gathering() const { return gathering_ && !broken_; }

 private:
  std::string bytes_;
  bool gathering_ = false, broken_ = false;
};

// The UTF-8 text of UTF-16 bytes (a byte order mark dropped), or nothing where
// they are no UTF-16.
std::optional<std::string> utf8FromUtf16(std::string_view bytes, bool littleEndian);

}  // namespace datainit
