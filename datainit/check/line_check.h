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

// The findings for a data line of `source`, as a build reads it (at most 255
// bytes), in a file that reads as `encoding`; none when a build stores what the
// line says.
std::vector<LineFinding> checkDataLine(Source source, Encoding encoding, const datacore::Text& line);

}  // namespace datainit
