#pragma once
// The source check behind `datainit --check`: what a build would make of a dtf
// source, set against what its lines most likely mean.
//
// The source is read as a build reads it: through the same text file and the
// same walk of data lines (data_lines.h), each data line through the data set's
// own parser and columns (line_check.h). A finding is a place where what the
// build stores and what the line shows part. The check reads a source twice, once
// to judge its encoding and once to check it, keeps no more of a line than a
// build keeps (but for the edits of a fix for a whole file, held until its
// finding is told), and changes nothing.

#include <cstddef>
#include <string_view>
#include <vector>

#include "datainit/check/findings.h"
#include "datainit/check/source_encoding.h"
#include "datainit/check/sources.h"
#include "run/location.h"
#include "run/text_file.h"

namespace datainit {

// Told of what the check finds, in the order of the file.
class CheckListener {
 public:
  // A finding about a data line carries what a build stores for it where the
  // listener wants the records.
  virtual void finding(const Finding& finding) = 0;
  // The bytes of every record a build stores at `position` of the source's dat
  // file, as the data line is read, where the listener wants all of them; for
  // a card list the header (position 0) comes last, with its count.
  virtual void stored(std::size_t, std::string_view) {}
  // Which records to be told of: making one costs a parse of its line.
  enum class Records { all, withFindings, none };
  virtual Records records() const { return Records::all; }

 protected:
  ~CheckListener() = default;
};

// What a first reading tells of a source as a whole.
struct SourceJudgement {
  Encoding encoding = Encoding::shiftJis;
  // A cause that spoils the whole file is one finding, and the findings of its
  // lines that follow from it are not made.
  enum class Cause { none, utf8, utf16, lineFeeds, doubleCarriageReturns } cause = Cause::none;
  bool byteOrderMark = false;  // of a UTF-16 file
  // The file begins with a UTF-8 byte order mark (EF BB BF), which is a finding
  // of its own; the rest of the file is judged as what it is.
  bool utf8Mark = false;
  bool littleEndian = true;  // of a UTF-16 file
  // The first line is a comment but for the byte order mark before its ';': a
  // data line to a build, which puts every data line after it one on.
  bool commentAfterMark = false;
  // As many of the data lines' labels follow the label before them (01, 02,
  // ...; 99, 00), the first the label due, as do not.
  bool labelledInOrder = false;
  // In a file labelled in order, each label that reads as another number than
  // a build gives its line written as that number: one fix for the file.
  std::vector<Edit> labelEdits;
  // Of a file saved as UTF-8, its lines written in Shift_JIS (Utf8FileMend);
  // of one saved as UTF-16, the whole file (Utf16FileMend).
  std::vector<Edit> encodingEdits;
  // U+FFFD among the lines: text an editor has lost already.
  bool lostText = false;
  // U+FFFD in most of the data lines.
  bool lostThroughout = false;
  // Tabs where blanks belong throughout: the data lines that hold tabs where a
  // build reads a label, a number or a gap (holdsTabForBlanks), of how many,
  // when they are most of them.
  std::uint64_t tabbedLines = 0, dataLines = 0;
};

// Judges a source open for reading at its first byte from the lines a build
// reads. A failing read stops the run at `where`.
SourceJudgement judgeSource(Source source, datacore::TextFile& file, datacore::Location where);

// Checks a source open for reading at its first byte, as judged, and reads it
// on past what a build reads for lines whose content a build would lose. A
// failing read stops the run at `where`.
void checkSource(Source source, const SourceJudgement& judgement, datacore::TextFile& file,
                 CheckListener& listener, datacore::Location where);

}  // namespace datainit
