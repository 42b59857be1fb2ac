#include "datainit/check/file_rules.h"

#include "datacore/digits.h"
#include "datacore/field_codec.h"
#include "datainit/check/label_rules.h"
#include "datainit/check/line_rules.h"
#include "run/messages.h"
#include "run/text_pattern.h"

namespace datainit {

using namespace datacore;

void SourceJudge::lineRead(const Text& line, const LineShape& shape) {
  lineStart_ = shape.start;
  utf16Mend_.lineRead(line.view(), shape);
  if (shape.pastEnd) return;
  utf8Mend_.lineRead(line.view(), shape.start, shape.length > line.size());
  const std::string_view bytes = line.view();
  if (shape.start == 0) {
    firstBytes_ = bytes.substr(0, 2);
    commentAfterMark_ = bytes.starts_with(std::string(byteOrderMark) + ";");
  }
  if (bytes.find(replacementCharacter) != std::string_view::npos) lostText_ = true;
  // CR CR LF ends each line at the first CR and gives an empty line after it.
  if (loneCarriageReturn_) {
    loneCarriageReturn_ = false;
    if (bytes.empty() && shape.end == LineEnd::crLf)
      ++doubledEnds_;
    else
      otherEnds_ = true;
  } else if (shape.end == LineEnd::cr) {
    loneCarriageReturn_ = true;
  } else if (shape.end == LineEnd::crLf || shape.end == LineEnd::lf) {
    otherEnds_ = true;
  }
  encoding_.take(bytes, shape.length > line.size());
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\0') ++((shape.start + i) % 2 == 0 ? nulsEven_ : nulsOdd_);
  seen_ += bytes.size();
  lineFeeds_ += shape.lineFeeds;
  if (shape.end == LineEnd::cr || shape.end == LineEnd::crLf) carriageReturns_ = true;
}

void SourceJudge::dataLine(Source source, const Text& line) {
  // Labels follow each other as the exporter counts them, 99 then 00, from
  // the first label due.
  const ParsedNumber label = parseNumber(columnView(line.view(), 1, labelWidth));
  const bool numbered = label.errorPosition == 0;
  if (numbered && dataLines_ == 0)
    ++(labelOf(source, line, source == Source::card ? 1 : 0) == Label::agrees ? labelsFollow_ : labelsJump_);
  if (numbered && previousLabel_ >= 0)
    ++(label.value == (previousLabel_ + 1) % 100 ? labelsFollow_ : labelsJump_);
  previousLabel_ = numbered ? label.value : -1;
  source_ = source;
  utf8Mend_.dataLine(source);
  if (numbered && line.size() >= labelWidth) labelRead(label.value);
  ++dataLines_;
  if (holdsTabForBlanks(source, line.view())) ++tabbedLines_;
  if (line.view().find(replacementCharacter) != std::string_view::npos) ++lostLines_;
}

void SourceJudge::labelRead(std::int32_t label) {
  // After a comment that a byte order mark made a data line, the labels count
  // from the line after it, as the label check counts them.
  const std::uint64_t shift = commentAfterMark_ ? 1 : 0, at = dataLines_ + (source_ == Source::card ? 1 : 0);
  if (at < shift) return;
  const Text due = labelDue(source_, static_cast<std::size_t>(at - shift));
  if (label != parseNumber(due).value)
    labelEdits_.push_back({lineStart_, labelWidth, std::string(due.view())});
}

SourceJudgement SourceJudge::judgement() const {
  SourceJudgement judged;
  judged.encoding = encoding_.encoding();
  judged.utf8Mark = encoding_.markedUtf8();
  judged.commentAfterMark = commentAfterMark_;
  judged.lostText = lostText_;
  // U+FFFD in most data lines is an editor's doing to the whole file, as tabs are.
  judged.lostThroughout = lostLines_ >= 2 && lostLines_ * 2 > dataLines_;
  judged.labelledInOrder = labelsFollow_ > 0 && labelsFollow_ >= labelsJump_;
  if (judged.labelledInOrder) judged.labelEdits = labelEdits_;
  // A few tabs are a few lines' mistakes; tabs in most data lines are an
  // editor's doing, one cause.
  if (tabbedLines_ >= 2 && tabbedLines_ * 2 > dataLines_) {
    judged.tabbedLines = tabbedLines_;
    judged.dataLines = dataLines_;
  }
  const bool littleMark = firstBytes_ == "\xFF\xFE", bigMark = firstBytes_ == "\xFE\xFF";
  // Text of UTF-16 has a NUL byte beside every ASCII character; Shift_JIS text
  // has none.
  const std::uint64_t nuls = nulsEven_ + nulsOdd_;
  if (littleMark || bigMark || (seen_ >= 8 && nuls * 4 >= seen_)) {
    judged.cause = SourceJudgement::Cause::utf16;
    judged.byteOrderMark = littleMark || bigMark;
    judged.littleEndian = littleMark || (!bigMark && nulsOdd_ >= nulsEven_);
    if (const std::optional<Edit> edit = utf16Mend_.edit(judged.littleEndian)) judged.encodingEdits = {*edit};
  } else if (!carriageReturns_ && lineFeeds_ >= 2) {
    judged.cause = SourceJudgement::Cause::lineFeeds;
  } else if (doubledEnds_ >= 2 && !otherEnds_) {
    judged.cause = SourceJudgement::Cause::doubleCarriageReturns;
  } else if (judged.encoding == Encoding::utf8) {
    judged.cause = SourceJudgement::Cause::utf8;
    judged.encodingEdits = utf8Mend_.edits();
  }
  return judged;
}

// The one finding for a cause that spoils the whole file, at its start.
namespace {

// The findings of the two line ends that spoil every line.
constexpr const char lineFeedsMessage[] = N_(
    "the file has LF line ends throughout: a build ends a line only at a CR, so the whole file is one line "
    "to it, from which it takes at most one record; save it with CR LF line ends");
constexpr const char doubledEndsMessage[] = N_(
    "the file has CR CR LF line ends throughout: a build ends each line at the first CR and reads the CR LF "
    "after it as an empty line, a data line of its own; save it with CR LF line ends");

// A finding about the whole file, told at its start.
Finding atFileStart(FindingKind kind, std::string message) { return {kind, 1, 1, std::move(message), ""}; }

// The UTF-16 file's finding, in its byte order.
std::string utf16Message(const SourceJudgement& judged, const std::string& mark) {
  const std::string_view pattern =
      judged.littleEndian
          // TRANSLATORS: %1 is ", with a byte order mark" or nothing.
          ? tr("the file is saved as UTF-16 (little-endian%1): a build reads its bytes as Shift_JIS, so none "
               "of its lines reads as written; save it as Shift_JIS")
          // TRANSLATORS: %1 is ", with a byte order mark" or nothing.
          : tr("the file is saved as UTF-16 (big-endian%1): a build reads its bytes as Shift_JIS, so none of "
               "its lines reads as written; save it as Shift_JIS");
  return fillPattern(pattern, {mark});
}

// The UTF-8 file's finding, and what it says of text already lost.
std::string utf8Message(const SourceJudgement& judged) {
  if (!judged.lostText)
    return std::string(
        tr("the file is saved as UTF-8: a build stores its names and messages as UTF-8 bytes, "
           "which the game shows as other characters, and every character of more than one "
           "byte pushes the columns after it; save it as Shift_JIS"));
  const std::string_view pattern =
      // TRANSLATORS: %1 says where lost text comes back from.
      tr("the file is saved as UTF-8: a build stores its names and messages as UTF-8 bytes, which "
         "the game shows as other characters, and every character of more than one byte pushes "
         "the columns after it; and its U+FFFD characters (EF BF BD) show that an editor has "
         "already replaced the characters it could not read, which saving it as Shift_JIS does "
         "not bring back: %1");
  return fillPattern(pattern, {tr(lostTextComesBack)});
}

}  // namespace

Finding fileWideFinding(const SourceJudgement& judged) {
  using Cause = SourceJudgement::Cause;
  const std::string mark = judged.byteOrderMark ? std::string(tr(", with a byte order mark")) : "";
  switch (judged.cause) {
    case Cause::utf16:
      return atFileStart(FindingKind::utf16File, utf16Message(judged, mark));
    case Cause::lineFeeds:
      return atFileStart(FindingKind::lineFeedsOnly, std::string(tr(lineFeedsMessage)));
    case Cause::doubleCarriageReturns:
      return atFileStart(FindingKind::doubleCarriageReturns, std::string(tr(doubledEndsMessage)));
    case Cause::utf8:
      return atFileStart(FindingKind::utf8File, utf8Message(judged));
    case Cause::none:
      break;
  }
  return {};
}

Finding byteOrderMarkFinding() {
  return {
      FindingKind::byteOrderMark, 1, 1,
      std::string(tr("the file begins with a UTF-8 byte order mark, which a build reads as the first 3 bytes "
                     "of its first line: a comment there is a data line to it, and a data line's fields "
                     "stand 3 columns on; remove the first 3 bytes")),
      std::string(byteOrderMark)};
}

Finding tabsFinding(const SourceJudgement& judged) {
  // TRANSLATORS: %1 is a count of data lines.
  const std::string lines = counted("%1 data line", "%1 data lines", judged.dataLines);
  const std::string_view pattern =
      // TRANSLATORS: %1 is the count of data lines with tabs (2 or more), %2 the data lines of the file
      // ("13 data lines").
      tr("%1 of the %2 hold tabs, most likely where an editor turned runs of blanks into tabs: a "
         "build counts a tab as one column, so the fields of those lines are read from the wrong "
         "bytes; save the file with blanks for tabs (in vim, :set expandtab, then :retab)");
  return atFileStart(FindingKind::tabsForBlanks, fillPattern(pattern, {decimal(judged.tabbedLines), lines}));
}

}  // namespace datainit
