#pragma once
// The source check behind `datainit --check`: what a build would make of a dtf
// file, set against what its lines most likely mean.
//
// The file is read as a build reads it, line by line with the text file's rules,
// and each data line through the data set's own parser and columns; a finding is
// a place where what the build stores and what the line shows part. The check
// works on the file's bytes alone and changes nothing.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "datacore/short_string.h"

namespace datainit {

enum class Source { map, group, card };

// The file a source is read from: "map.dtf", "group.dtf", "card.dtf".
std::string_view sourceFileName(Source source);

enum class FindingKind {
  lineFeedEnd,         // a line ends in LF without CR: a build reads on into the next line
  loneCarriageReturn,  // a CR without LF, which ends a line for a build
  endOfTextMark,       // a 0x1A byte with more text after it, which a build never reads
  utf8Text,            // a stored name or message in a file whose text reads as UTF-8
  notShiftJis,         // bytes of a stored name or message that are no Shift_JIS
  cutCharacter,        // a name or message begins or ends inside a double-byte character
  textTooLong,         // a name or message runs past its columns
  controlByte,         // a tab or another control byte in a stored name or message
  gapNotBlank,         // a column between two fields is not blank: the fields stand off
  numberNotRead,       // a number column whose text does not read whole as a number
  numberTooWide,       // a number that runs past its columns, or begins before them
  numberOutOfRange,    // a number that the record's field cannot hold
  lineEndsEarly,       // the line ends before a number column
  emptyDataLine,       // an empty or blank line, which is a data line to a build
  misplacedMark,       // ";" or "//" after blanks: neither a comment nor the end line
  tooFewDataLines,     // the text ends before the data lines a map or group file has
  unreadDataLine,      // a data line past those a map or group file has
  noEndLine,           // a card list without its end line
  tooManyCards,        // more cards than the card header can count
};

struct Finding {
  FindingKind kind;
  std::size_t line;     // as an editor counts: CR LF, LF and a lone CR each end a line
  std::size_t column;   // the byte in that line, from 1
  std::string message;  // plain English: what is wrong and what a build stores instead
  std::string bytes;    // the bytes it is about, shown in hexadecimal
};

// Every finding for the source's bytes, in the order of the file; none when a
// build stores what the lines say.
std::vector<Finding> checkSource(Source source, std::string_view bytes);

// "map.dtf:4:20: message [95 5C]"
std::string findingLine(std::string_view fileName, const Finding& finding);

// One line of a source as TextFile::readLine gives it to a build, with the bytes
// it takes in the file: from `start` to `end`, its line end included.
struct SourceLine {
  datacore::Text text;
  std::size_t start = 0;
  std::size_t end = 0;
  bool pastEnd = false;  // read past the end of the text: the empty line stands for nothing
};

// A source's lines by the text file's rules for a file: the text ends at the
// first 0x1A byte or the end; CR or CR LF ends a line, a lone LF is a byte of
// it; a line keeps its first 255 bytes.
class SourceLines {
 public:
  explicit SourceLines(std::string_view bytes);
  SourceLine next();
  // Where the text ends: the first 0x1A byte, or the size.
  std::size_t textEnd() const { return textEnd_; }

 private:
  std::string_view bytes_;
  std::size_t textEnd_;
  std::size_t at_ = 0;
};

}  // namespace datainit
