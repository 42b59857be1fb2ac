#pragma once
// The checks of one data line: what a build stores from each of its fields, by
// the data set's own parser and columns, set against what the line shows.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "datacore/short_string.h"
#include "datainit/check/findings.h"
#include "datainit/check/source_encoding.h"
#include "datainit/check/sources.h"

namespace datainit {

// Whether the bytes are blanks only (or none): a blank field, a line of blanks.
bool isBlank(std::string_view bytes);

// A finding at byte `index` (from 0) of the line.
struct LineFinding {
  FindingKind kind;
  std::size_t index;
  std::string message;
  std::string bytes;
};

// The bytes in quotes, as the editor typed them, for a finding's message, when
// they show as text: they are in the console's own code page, which converts
// them with the rest of the line for a UTF-8 terminal. Else nothing: the
// hexadecimal beside every message shows the bytes either way. When the system
// cannot convert the code page (`codePageConverts` false) the quote is never
// dropped: printable ASCII as it is, every other byte as \xNN.
std::string quotedText(std::string_view bytes, bool codePageConverts);

// The findings for a data line of `source`, as a build reads it (at most 255
// bytes), in a file that reads as `encoding`; none when a build stores what the
// line says.
std::vector<LineFinding> checkDataLine(Source source, Encoding encoding, const datacore::Text& line);

}  // namespace datainit
