#pragma once
// The findings of `datainit --check`: what each says, the code it is known by,
// and the one line in which it is printed.
//
// Every kind of finding has a stable code, printed with it, so that a person can
// look it up in the manual page and a script can pick it out. The codes are
// never reused: a kind that goes keeps its number unused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace datainit {

enum class FindingKind {
  // The lines and line ends of the file (C1xx).
  lineFeedEnd,         // a line ends in LF without CR: a build reads on into the next line
  loneCarriageReturn,  // a CR without LF, which ends a line for a build
  endOfTextMark,       // a 0x1A byte with more text after it, which a build never reads
  emptyDataLine,       // an empty or blank line, which is a data line to a build
  misplacedMark,       // ";" or "//" after blanks: neither a comment nor the end line
  tooFewDataLines,     // the text ends before the data lines a map or group file has
  unreadDataLine,      // a data line past those a map or group file has
  noEndLine,           // a card list without its end line
  tooManyCards,        // more cards than the card header can count
  otherCommentMark,    // '#' (or '//' in a map or group file) in column 1, which marks no comment
  linesAfterEndLine,   // card lines or end lines after the end line: a build never reads them
  utf16File,           // a file saved as UTF-16, whose bytes a build reads as Shift_JIS
  lineFeedsOnly,       // a file with LF line ends throughout: one line to a build
  // Names and messages (C2xx).
  utf8File,      // a file whose text reads as UTF-8: its names and messages are stored as UTF-8 bytes
  notShiftJis,   // bytes of a stored name or message that are no Shift_JIS
  cutCharacter,  // a name or message begins or ends inside a double-byte character
  textTooLong,   // a name or message runs past its columns
  controlByte,   // a tab or another control byte in a stored name or message
  // Numbers and the columns between fields (C3xx).
  gapNotBlank,       // a column between two fields is not blank: the fields stand off
  numberNotRead,     // a number column whose text does not read whole as a number
  numberTooWide,     // a number that runs past its columns, or begins before them
  numberOutOfRange,  // a number that the record's field cannot hold
  lineEndsEarly,     // the line ends before a number column
};

// "C101", the code printed with the finding.
std::string_view findingCode(FindingKind kind);

struct Finding {
  FindingKind kind;
  std::uint64_t line;    // as an editor counts: CR LF, LF and a lone CR each end a line
  std::uint64_t column;  // the byte in that line, from 1
  std::string message;   // plain English: what is wrong and what a build stores instead
  std::string bytes;     // the bytes it is about, shown in hexadecimal
};

// "map.dtf:4:20: C204: the name runs past ... [95 5C]": the place as compilers
// print it, so that an editor can jump there, then the code, the message and at
// most 16 of the bytes.
std::string findingLine(std::string_view fileName, const Finding& finding);

}  // namespace datainit
