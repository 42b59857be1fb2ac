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
  noLineOfItsSet,      // a line that reads as none of its file's lines: a title without ';', a wrapped text
  doubleCarriageReturns,  // a file with CR CR LF line ends throughout: an empty data line after each line
  tabsForBlanks,          // a file whose runs of blanks are tabs throughout
  // Names and messages (C2xx).
  utf8File,      // a file whose text reads as UTF-8: its names and messages are stored as UTF-8 bytes
  notShiftJis,   // bytes of a stored name or message that are no Shift_JIS
  cutCharacter,  // a name or message begins or ends inside a double-byte character
  textTooLong,   // a name or message runs past its columns
  controlByte,   // a tab or another control byte in a stored name or message
  utf8Line,      // a line that reads as UTF-8 in a file that does not
  replacementCharacter,  // U+FFFD (EF BF BD): an editor replaced characters it could not read
  questionMarks,         // a run of '?' where a name or message stood: characters an editor could not save
  hiddenBlanks,          // full-width blanks at the end of a text, or a blank before a message
  // Numbers and the columns between fields (C3xx).
  gapNotBlank,       // a column between two fields is not blank: the fields stand off
  numberNotRead,     // a number column whose text does not read whole as a number
  numberTooWide,     // a number that runs past its columns, or begins before them
  // C304 went: no text that the columns hold is out of its field's range.
  lineEndsEarly,     // the line ends before a number column
  labelNotItsNumber,  // a label in columns 1-2 that is not the number a build gives the line
  noSuchGroup,        // a place's group outside the groups 1 to 13 of group.dtf
};

// Where text that an editor has lost comes back from, as the findings that see
// such a loss say it.
inline constexpr const char lostTextComesBack[] =
    "it comes back only from a copy: datarestore writes the dtf files again from the dat files of the last "
    "build, or take the file from version control";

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
