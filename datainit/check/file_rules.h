#pragma once
// The rules of a source as a whole: the causes that spoil every line of a file
// (UTF-16, LF line ends, CR CR LF line ends, UTF-8, tabs for blanks), judged in
// a first reading of the lines a build reads, each told as one finding at 1:1.

#include <cstdint>
#include <string>
#include <vector>

#include "datacore/short_string.h"
#include "datainit/check/findings.h"
#include "datainit/check/source_check.h"
#include "datainit/check/utf16_file_mend.h"
#include "datainit/check/utf8_file_mend.h"
#include "run/text_file.h"

namespace datainit {

// The first reading: the encoding, and what spoils the whole file.
class SourceJudge final : public datacore::LineWatcher {
 public:
  void lineFeedAt(std::uint64_t) override {}
  void lineRead(const datacore::Text& line, const datacore::LineShape& shape) override;
  // A line a build takes as data.
  void dataLine(Source source, const datacore::Text& line);
  SourceJudgement judgement() const;
  // Whether the judge wants the lines after those a build reads too (a file that looks like UTF-16).
  bool wantsWholeFile() const { return utf16Mend_.gathering(); }

 private:
  void labelRead(std::int32_t label);

  EncodingJudge encoding_;
  std::string firstBytes_;
  std::uint64_t nulsEven_ = 0, nulsOdd_ = 0, seen_ = 0, lineFeeds_ = 0;
  std::uint64_t doubledEnds_ = 0, dataLines_ = 0, tabbedLines_ = 0, lostLines_ = 0, labelsFollow_ = 0,
                labelsJump_ = 0;
  std::int32_t previousLabel_ = -1;
  // Each label that reads as another number than a build gives its line, written
  // as that number: the labels' fix, where the file is labelled in order.
  std::vector<Edit> labelEdits_;
  std::uint64_t lineStart_ = 0;  // of the last line read
  Utf8FileMend utf8Mend_;
  Utf16FileMend utf16Mend_;
  Source source_ = Source::map;
  bool carriageReturns_ = false, loneCarriageReturn_ = false, otherEnds_ = false;
  bool commentAfterMark_ = false, lostText_ = false;
};

// The one finding for a cause that spoils the whole file, at its start.
Finding fileWideFinding(const SourceJudgement& judged);

// The finding for a UTF-8 byte order mark at the file's start.
Finding byteOrderMarkFinding();

// The one finding for tabs where blanks belong throughout, at the file's start.
Finding tabsFinding(const SourceJudgement& judged);

}  // namespace datainit
