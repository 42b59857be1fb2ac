#include "datainit/check/source_check.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "datacore/card_lines.h"
#include "datacore/digits.h"
#include "datacore/field_codec.h"
#include "datacore/field_layout.h"
#include "datacore/group_lines.h"
#include "datacore/map_lines.h"
#include "datainit/check/editor_positions.h"
#include "datainit/check/file_rules.h"
#include "datainit/check/label_rules.h"
#include "datainit/check/line_check.h"
#include "datainit/check/one_cause.h"
#include "run/data_lines.h"
#include "run/messages.h"
#include "run/text_pattern.h"

namespace datainit {

using namespace datacore;

namespace {

int dataLinesOf(Source source) { return source == Source::map ? mapRecordCount : groupRecordCount; }

template <std::size_t Size>
std::string_view bytesOf(const std::array<std::uint8_t, Size>& record) {
  return {reinterpret_cast<const char*>(record.data()), Size};
}

// What a build stores for a data line of the source, as record bytes.
std::string storedRecord(Source source, const Text& line) {
  switch (source) {
    case Source::map:
      return std::string(bytesOf(encodeMapRecord(parseMapLine(line))));
    case Source::group:
      return std::string(bytesOf(encodeGroupRecord(parseGroupLine(line))));
    case Source::card:
      return std::string(bytesOf(encodeCardRecord(parseCardLine(line))));
  }
  return {};
}

// How a build's walk over a source ended.
struct BuildRead {
  int dataLines = 0;       // taken as records (cards for a card list)
  bool textEnded = false;  // the walk met the end of the text
  CardLineRole cardEnd = CardLineRole::card;
  Text endLine;  // the card list's end line, when it ended at one
};

// The data lines a build takes from the source, through the build's own walk,
// each given to `dataLine`; the lines read past the end of the text are not.
BuildRead readAsABuild(Source source, TextFile& file, const std::function<void(const Text&)>& dataLine,
                       Location where) {
  BuildRead read;
  if (source == Source::card) {
    CardList cards(file);
    for (;;) {
      const CardListLine line = cards.next(where);
      if (line.role != CardLineRole::card) {
        read.cardEnd = line.role;
        read.endLine = line.text;
        read.textEnded = line.role == CardLineRole::endOfText;
        return read;
      }
      dataLine(line.text);
      ++read.dataLines;
    }
  }
  while (read.dataLines < dataLinesOf(source)) {
    const Text line = nextDataLine(file, where);
    if (file.readPastEnd()) {
      read.textEnded = true;
      return read;
    }
    dataLine(line);
    ++read.dataLines;
  }
  return read;
}

// The message of an LF at the end of the text, where no line follows.
constexpr const char* lastLineFeedMessage = N_(
    "the line ends in LF without CR, and the text ends after it: a build reads the LF as a byte of the line "
    "and stores it");

// Follows the file line by line as it is read, and hands the listener each
// line's findings in the order of their places, once the line is done.
class SourceChecker final : public LineWatcher {
 public:
  SourceChecker(Source source, const SourceJudgement& judged, CheckListener& listener)
      : source_(source), judged_(judged), listener_(listener) {
    // A file's line ends are mended by one fix, whose edits are known once the
    // file is read: its one finding is told then.
    if (mendsLineEnds())
      lineEndsFinding_ = fileWideFinding(judged);
    else if (judged.cause != SourceJudgement::Cause::none)
      listener_.finding(withFix(fileWideFinding(judged), judged.encodingEdits));
    if (judged.utf8Mark && !spoilsEveryLine(judged.cause)) {
      Finding mark = byteOrderMarkFinding();
      // The text after the mark is what it is: without the mark a build reads it so.
      mark.fix = Fix{{{0, byteOrderMark.size(), ""}}, FixSafety::safe};
      listener_.finding(mark);
    }
    if (judged.tabbedLines > 0 && !spoilsEveryLine(judged.cause)) listener_.finding(tabsFinding(judged));
  }

  // While a build would read the lines, their line ends are checked too.
  void buildReads(bool reads) { buildReads_ = reads; }

  void lineFeedAt(std::uint64_t index) override {
    positions_.lineFeedAt(index);
    if (judged_.cause == SourceJudgement::Cause::lineFeeds) readingFeeds_.push_back(index);
  }

  void lineRead(const Text& line, const LineShape& shape) override {
    // The LFs that end the last line, with nothing after them but line ends,
    // speak of no next line: where a build stores the same without them they
    // are no finding, else the finding says what it stores.
    if (shape.pastEnd && trailingFeeds_ > 0) {
      for (std::size_t i = lineEnds_.size(); i-- > 0;) {
        if (lineEnds_[i].kind != FindingKind::lineFeedEnd || lineEndIndex_[i] < trailingFrom_) continue;
        if (trailingStoresSame_)
          lineEnds_.erase(lineEnds_.begin() + static_cast<std::ptrdiff_t>(i));
        else
          lineEnds_[i].message = tr(lastLineFeedMessage);
      }
    }
    flush();
    positions_.lineRead(shape);
    mendLineEnds(shape);
    lineStart_ = shape.start;
    if (!shape.pastEnd) lastLineEnded_ = shape.end != LineEnd::endOfFile && shape.end != LineEnd::endOfText;
    previousLine_ = std::move(line_);
    line_ = line;
    lineAtStart_ = shape.start == 0;
    lineLength_ = shape.length;
    trailingFeeds_ = 0;
    if (!buildReads_ || shape.pastEnd) return;
    const std::vector<std::uint64_t>& feeds = positions_.lineFeeds();
    for (const std::uint64_t at : feeds) {
      lineEnds_.push_back(
          placed(FindingKind::lineFeedEnd, at,
                 std::string(tr("the line ends in LF without CR: a build reads on to the next CR, so this "
                                "line and the next are one line to it")),
                 "\n"));
      // A CR before the LF ends the line where the editor shows it ending.
      lineEnds_.back().fix = Fix{{{shape.start + at, 0, "\r"}}, FixSafety::safe};
      lineEndIndex_.push_back(at);
    }
    if (shape.end == LineEnd::cr) {
      lineEnds_.push_back(
          placed(FindingKind::loneCarriageReturn, shape.length,
                 std::string(tr("a CR without LF: a build ends a line here, where an editor that writes CR "
                                "LF or LF may show none")),
                 "\r"));
      lineEndIndex_.push_back(shape.length);
    }
    // The LFs that stand at the line's very end; past the bytes a build keeps
    // they change nothing, else a data line must store the same without them
    // (dataLine).
    if (positions_.lineFeedCount() != feeds.size()) return;
    while (trailingFeeds_ < feeds.size() &&
           feeds[feeds.size() - 1 - trailingFeeds_] == shape.length - 1 - trailingFeeds_)
      ++trailingFeeds_;
    trailingFrom_ = shape.length - trailingFeeds_;
    trailingStoresSame_ = true;
  }

  // The checks of the last line read, the data line a build stores at
  // `position`. Where `record` is asked for, each of its findings carries what
  // a build stores for the line.
  void dataLine(const Text& line, std::size_t position, bool record) {
    if (trailingFeeds_ > 0 && trailingFrom_ < line.size())
      trailingStoresSame_ =
          storedRecord(source_, line) == storedRecord(source_, Text(line.view().substr(0, trailingFrom_)));
    SetState set;
    set.encoding = judged_.encoding;
    set.utf8File = judged_.cause == SourceJudgement::Cause::utf8;
    set.tabsForBlanks = judged_.tabbedLines > 0;
    set.lostThroughout = set.utf8File && judged_.lostThroughout;
    const LineReading reading{lineLength_ > line.size(), judged_.utf8Mark && lineAtStart_};
    std::vector<LineFinding> found = checkDataLine(source_, set, line, reading);
    const std::optional<StoredRecord> stored =
        record && !found.empty() ? std::optional(StoredRecord{position, storedRecord(source_, line)})
                                 : std::nullopt;
    for (LineFinding& f : found) {
      Finding finding = placed(f.kind, f.index, std::move(f.message), std::move(f.bytes));
      finding.storedNumber = f.stored;
      finding.record = stored;
      finding.fix = inFile(std::move(f.fix));
      finding.severity = f.severity;
      pending_.push_back(std::move(finding));
    }
  }

  // A finding at the start of the last line read (at the end of the text, after
  // a line read past it), with its fix in the line's bytes.
  void atLineStart(FindingKind kind, std::string message, std::string bytes = {},
                   std::optional<Fix> fix = std::nullopt) {
    pending_.push_back(placed(kind, 0, std::move(message), std::move(bytes)));
    pending_.back().fix = inFile(std::move(fix));
  }

  // The last finding told takes a fix whose edits stand in the file's bytes.
  void fixInFile(Fix fix) { pending_.back().fix = std::move(fix); }

  // The end line put in where the text ends (at the start of the line read
  // past it), after the card list's last line.
  Fix endLineAdded() const {
    return {{{0, 0, std::string(lastLineEnded_ ? "" : "\r\n") + "//\r\n"}}, FixSafety::safe};
  }

  // The last findings, once the whole file is read.
  void finish() {
    flush();
    if (!lineEndsFinding_) return;
    if (!lineEndEdits_.empty()) lineEndsFinding_->fix = Fix{std::move(lineEndEdits_), FixSafety::safe};
    listener_.finding(*lineEndsFinding_);
  }
  // A finding at a place met before, told now.
  void at(EditorPlace place, FindingKind kind, std::string message, std::optional<Fix> fix = std::nullopt) {
    pending_.push_back({kind, place.line, place.column, std::move(message), ""});
    pending_.back().fix = std::move(fix);
  }

  EditorPlace lineStart() const { return positions_.placeOf(0); }
  // The offset in the file of the last line read, and whether the text's last line has its line end.
  std::uint64_t lineOffset() const { return lineStart_; }
  bool lastLineEnded() const { return lastLineEnded_; }

  // The line's findings by place; at one place, those of its fields before
  // those of its line end. One cause is one finding: never two of one kind, nor
  // two about the same bytes, at one place.
  void flush() {
    pending_.insert(pending_.end(), std::make_move_iterator(lineEnds_.begin()),
                    std::make_move_iterator(lineEnds_.end()));
    lineEnds_.clear();
    lineEndIndex_.clear();
    // A file spoilt as a whole is its one finding.
    if (spoilsEveryLine(judged_.cause)) pending_.clear();
    keepOnePerPlace(pending_);
    for (const Finding& finding : pending_) listener_.finding(finding);
    pending_.clear();
  }

 private:
  bool mendsLineEnds() const {
    return judged_.cause == SourceJudgement::Cause::lineFeeds ||
           judged_.cause == SourceJudgement::Cause::doubleCarriageReturns;
  }

  // The finding with the fix of these edits of the file's bytes, where there are any.
  static Finding withFix(Finding finding, const std::vector<Edit>& edits) {
    if (!edits.empty()) finding.fix = Fix{edits, FixSafety::safe};
    return finding;
  }

  // A fix in the bytes of the last line read, placed in the file's.
  std::optional<Fix> inFile(std::optional<Fix> fix) const {
    if (fix)
      for (Edit& edit : fix->edits) edit.offset += lineStart_;
    return fix;
  }

  // The edits of a file whose line ends are all LF (a CR before each lone
  // LF) or all CR CR LF (the first CR of each taken out).
  void mendLineEnds(const LineShape& shape) {
    if (judged_.cause == SourceJudgement::Cause::lineFeeds) {
      for (const std::uint64_t at : readingFeeds_) lineEndEdits_.push_back({shape.start + at, 0, "\r"});
      readingFeeds_.clear();
    }
    if (judged_.cause == SourceJudgement::Cause::doubleCarriageReturns) {
      if (previousEnd_ == LineEnd::cr && shape.length == 0 && shape.end == LineEnd::crLf)
        lineEndEdits_.push_back({shape.start - 1, 1, ""});
      previousEnd_ = shape.end;
    }
  }

  Finding placed(FindingKind kind, std::uint64_t index, std::string message, std::string bytes) const {
    const EditorPlace place = positions_.placeOf(index);
    Finding finding{kind, place.line, place.column, std::move(message), {}, characterColumn(index, place)};
    // Counted through the line: bytes that begin inside a character end where it does.
    finding.endCharacterColumn = characterColumn(index + bytes.size(), index, place);
    finding.bytes = std::move(bytes);
    return finding;
  }

  // The characters of the editor's line before byte `index` of the build's
  // line, counted in the bytes a build keeps; past them each byte is one.
  std::uint64_t characterColumn(std::uint64_t index, EditorPlace place) const {
    return characterColumn(index, index, place);
  }
  // A place in a line read before the last one (the end of the text, after a
  // line read past it): just past the end of that line's last editor line, its
  // characters and one; else its byte column.
  std::uint64_t columnInLineBefore(EditorPlace place) const {
    const std::string_view before = previousLine_.view();
    const std::size_t feed = before.rfind('\n');
    const std::string_view last = feed == std::string_view::npos ? before : before.substr(feed + 1);
    if (last.size() + 1 != place.column) return place.column;
    return characterCount(last, judged_.encoding) + 1;
  }

  // The same for byte `index`, in the editor's line in which byte `at` stands
  // at `place`.
  std::uint64_t characterColumn(std::uint64_t index, std::uint64_t at, EditorPlace place) const {
    if (place.column > at + 1) return columnInLineBefore(place) + (index - at);
    const std::uint64_t from = at + 1 - place.column;
    const std::string_view kept = line_.view();
    if (from >= kept.size()) return place.column + (index - at);
    const std::uint64_t to = std::min<std::uint64_t>(index, kept.size());
    return characterCount(kept.substr(from, to - from), judged_.encoding) + (index - to) + 1;
  }

  Source source_;
  const SourceJudgement& judged_;  // lives as long as the check of the source
  CheckListener& listener_;
  EditorPositions positions_;
  bool buildReads_ = true;
  // The LFs at the end of the last line read, from its byte `trailingFrom_` on,
  // and whether a build stores the same without them.
  std::uint64_t lineLength_ = 0;  // of the last line read, the bytes past the 255 kept too
  std::uint64_t trailingFeeds_ = 0, trailingFrom_ = 0;
  bool trailingStoresSame_ = true;
  std::vector<Finding> pending_, lineEnds_;
  std::uint64_t lineStart_ = 0;  // the offset in the file of the last line read
  bool lastLineEnded_ = true;    // the last line of the text has its line end
  // The finding of a file's line ends, and its edits as the lines are read.
  std::optional<Finding> lineEndsFinding_;
  std::vector<Edit> lineEndEdits_;
  std::vector<std::uint64_t> readingFeeds_;  // of the line being read
  LineEnd previousEnd_ = LineEnd::crLf;
  std::vector<std::uint64_t> lineEndIndex_;  // the byte of each of lineEnds_
  Text line_;                                // the last line read, for the character columns of its findings
  Text previousLine_;                        // the one before it, for a place just past its end
  bool lineAtStart_ = false;                 // it begins at the file's first byte
};

std::string nulNote(std::string_view line) {
  const auto nuls = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\0'));
  if (nuls == 0) return "";
  if (nuls != line.size()) return std::string(tr(" (it holds NUL bytes)"));
  // TRANSLATORS: %1 is a count of NUL bytes.
  const std::string counts = counted("%1 NUL byte", "%1 NUL bytes", nuls);
  return fillPattern(tr(" (%1)"), {counts});
}

// Past the data lines a map or group file has, the lines a build never reads;
// true when there are none, so that the build read up to the end of the text.
bool checkUnreadLines(Source source, int count, const LabelWatch& labels, bool oneOver, TextFile& file,
                      SourceChecker& checker, Location where) {
  bool reachedEnd = true;
  for (;;) {
    const Text line = file.readLine(where);
    if (file.readPastEnd()) return reachedEnd;
    reachedEnd = false;
    if (isCommentLine(line) || isBlank(line.view())) continue;
    ++count;
    // The line that a comment made a data line has put out is that comment's finding.
    if (oneOver && count == dataLinesOf(source) + 1) continue;
    checker.atLineStart(FindingKind::unreadDataLine,
                        // TRANSLATORS: %1 is the data line's number, %2 a note on NUL bytes in parentheses,
                        // or nothing, %3 the count of data lines the file has (51, 13), %4 the file
                        // ("map.dtf"), %5 what the labels tell in parentheses, or nothing.
                        fillPattern(tr("data line %1%2, past the %3 that %4 has: a build never reads it%5"),
                                    {decimal(count), nulNote(line.view()), decimal(dataLinesOf(source)),
                                     sourceFileName(source),
                                     count == dataLinesOf(source) + 1 ? labels.hint() : std::string()}));
  }
}

// Whether a line reads as a card, as it would be one in the list: its number
// columns blank or numbers, and one of them written or a message. A note whose
// number columns hold words is none.
bool looksLikeCard(const Text& line) {
  bool written = !isBlank(fieldText(line, cardMessageField).view());
  for (const FieldLayout& field : {cardTypeField, cardP1Field, cardP2Field, cardP3Field}) {
    const Text text = fieldText(line, field);
    if (isBlank(text.view())) continue;
    if (parseNumber(text).errorPosition != 0) return false;
    written = true;
  }
  return written;
}

// "3 blank places", "1 blank group": the records a build stores for the data
// lines the text does not reach.
std::string blankRecords(Source source, std::uint64_t count) {
  switch (source) {
    case Source::map:
      // TRANSLATORS: %1 is a count of blank places a build stores.
      return counted("%1 blank place", "%1 blank places", count);
    case Source::group:
      // TRANSLATORS: %1 is a count of blank groups a build stores.
      return counted("%1 blank group", "%1 blank groups", count);
    case Source::card:
      break;
  }
  // TRANSLATORS: %1 is a count of blank cards a build stores.
  return counted("%1 blank card", "%1 blank cards", count);
}

// "2 card lines and 1 end line", "1 card line".
std::string lostLines(std::uint64_t cards, std::uint64_t endLines) {
  // TRANSLATORS: %1 is a count of card lines.
  const std::string cardLines = counted("%1 card line", "%1 card lines", cards);
  // TRANSLATORS: %1 is a count of end lines.
  const std::string ends = counted("%1 end line", "%1 end lines", endLines);
  if (endLines == 0) return cardLines;
  if (cards == 0) return ends;
  // TRANSLATORS: %1 and %2 are counted lines, "2 card lines" and "1 end line".
  return fillPattern(tr("%1 and %2"), {cardLines, ends});
}

// What follows a card list's end line: whether the end line reads as a card
// put out of the list, and the card lines and end lines after it.
struct AfterEndLine {
  bool disabled;
  std::uint64_t cards, endLines;
  EditorPlace endPlace, first;
};

// The finding of what a build never reads after the end line, if any.
void tellAfterEndLine(const AfterEndLine& after, SourceChecker& checker, std::optional<Fix> fix) {
  if (after.disabled) {
    checker.at(
        after.endPlace, FindingKind::linesAfterEndLine,
        after.cards + after.endLines == 0
            ? std::string(tr("'//' ends the card list here, but the rest of the line reads as a card: a "
                             "build stores no card from here on (a line to skip begins with ';')"))
            // TRANSLATORS: %1 is the lines after it, "2 card lines and 1 end line".
            : fillPattern(tr("'//' ends the card list here, but the rest of the line reads as a card: a "
                             "build stores no card from here on, and never reads the %1 after it (a line "
                             "to skip begins with ';')"),
                          {lostLines(after.cards, after.endLines)}));
  } else if (after.cards + after.endLines > 0) {
    checker.at(
        after.first, FindingKind::linesAfterEndLine,
        // TRANSLATORS: %1 is the lines a build never reads ("2 card lines and 1 end
        // line"), %2 the number of the end line's line; the form follows their count.
        fillPattern(trPlural("%1 from here on, after the card list's end line in line %2: a build never "
                             "reads it (a line to skip begins with ';')",
                             "%1 from here on, after the card list's end line in line %2: a build never "
                             "reads them (a line to skip begins with ';')",
                             after.cards + after.endLines),
                    {lostLines(after.cards, after.endLines), decimal(after.endPlace.line)}),
        std::move(fix));
  }
}

// After the end line, what a build never reads: card lines and further end
// lines lose what they hold. The end line itself may be a card put out of the
// list with '//'. True when the end line was the last line of the text.
bool checkAfterEndLine(const Text& endLine, TextFile& file, SourceChecker& checker, Location where) {
  const EditorPlace endPlace = checker.lineStart();
  const bool disabled = looksLikeCard(endLine) || looksLikeCard(Text(endLine.view().substr(2)));
  std::uint64_t cards = 0, endLines = 0;
  EditorPlace first;
  bool reachedEnd = true;
  // Where the end line lies, and the offset after the last card after it: a
  // suggested fix moves the end line there, after the cards.
  const std::uint64_t endOffset = checker.lineOffset();
  std::uint64_t endLength = 0, afterLastCard = 0;
  bool lastWasCard = false;
  for (bool next = true;; next = false) {
    const Text line = file.readLine(where);
    if (next) endLength = checker.lineOffset() - endOffset;
    if (lastWasCard) afterLastCard = checker.lineOffset();
    lastWasCard = false;
    if (file.readPastEnd()) break;
    if (next) reachedEnd = false;
    if (isCommentLine(line)) continue;
    const bool endLine = isCardEndLine(line);
    if (!endLine && !looksLikeCard(line)) continue;
    if (cards + endLines == 0) first = checker.lineStart();
    ++(endLine ? endLines : cards);
    lastWasCard = !endLine;
  }
  std::optional<Fix> moved;
  if (cards > 0 && endLines == 0 && afterLastCard > endOffset)
    moved = Fix{{{endOffset, endLength, ""},
                 {afterLastCard, 0, std::string(checker.lastLineEnded() ? "" : "\r\n") + "//\r\n"}},
                FixSafety::suggested};
  tellAfterEndLine({disabled, cards, endLines, endPlace, first}, checker, std::move(moved));
  return reachedEnd;
}

// A build that reads to the end of the text stops at a 0x1A byte. One that
// begins a line with nothing but line ends after it closes the file, as DOS
// editors wrote it.
void checkEndOfText(TextFile& file, SourceChecker& checker, Location where) {
  const bool lineStart = checker.lineStart().column == 1;
  const TextFile::Rest rest = file.readRest(where);
  // A 0x1A right after the last line's text, with nothing after it, as copy con
  // leaves a file, ends the text where it ends anyway.
  if (!rest.marked || (lineStart && rest.onlyLineEnds) || (!lineStart && rest.bytes == 0)) return;
  checker.atLineStart(
      FindingKind::endOfTextMark,
      // TRANSLATORS: %1 is the count of bytes after the 0x1A byte.
      fillPattern(lineStart ? tr("a 0x1A byte ends the text here for a build: it never reads the "
                                 "%1 bytes after it")
                            // TRANSLATORS: %1 is the count of bytes after the 0x1A byte.
                            : tr("a 0x1A byte ends the text here for a build: it reads this line "
                                 "only up to it, and it never reads the %1 bytes after it"),
                  {decimal(rest.bytes)}),
      "\x1A");
}

// A map or group file whose text ends before its data lines: a build stores a
// blank record for each missing one, told from `position` on.
void checkMissingDataLines(Source source, const BuildRead& read, const LabelWatch& labels,
                           SourceChecker& checker, CheckListener& listener, std::size_t position) {
  const int wanted = dataLinesOf(source);
  const int missing = wanted - read.dataLines;
  const std::string blanks = blankRecords(source, static_cast<std::uint64_t>(missing));
  checker.atLineStart(
      FindingKind::tooFewDataLines,
      read.dataLines == 0
          // TRANSLATORS: %1 is the file ("map.dtf"), %2 its count of data lines, %3 the blank records a
          // build stores ("51 blank places"), %4 what the labels tell in parentheses, or nothing.
          ? fillPattern(tr("the text ends before any data line, where %1 has %2: a build stores %3%4"),
                        {sourceFileName(source), decimal(wanted), blanks, labels.hint()})
          // TRANSLATORS: %1 is the data lines read ("12 data lines"), %2 the file, %3 its count of data
          // lines, %4 the blank records a build stores ("1 blank group"), %5 what the labels tell in
          // parentheses, or nothing.
          : fillPattern(tr("the text ends after %1, where %2 has %3: a build stores %4 after them%5"),
                        {counted("%1 data line", "%1 data lines", read.dataLines), sourceFileName(source),
                         decimal(wanted), blanks, labels.hint()}));
  for (int i = read.dataLines; i < wanted && listener.records() == CheckListener::Records::all; ++i)
    listener.stored(position++, storedRecord(source, Text()));
}

// A card list that ends without its end line, or with more cards than its
// header counts.
void checkCardListEnd(const BuildRead& read, SourceChecker& checker) {
  if (read.cardEnd == CardLineRole::endOfText) {
    // TRANSLATORS: %1 is a count of cards.
    const std::string cards = counted("%1 card", "%1 cards", read.dataLines);
    checker.atLineStart(
        FindingKind::noEndLine,
        // TRANSLATORS: %1 is the cards read ("3 cards").
        fillPattern(tr("the card list has no end line (// in column 1): a build ends it here, "
                       "after %1"),
                    {cards}),
        "", checker.endLineAdded());
  }
  if (read.cardEnd == CardLineRole::overCount)
    checker.atLineStart(
        FindingKind::tooManyCards,
        fillPattern(
            // TRANSLATORS: %1 is the card's number (32768), %2 the most the header counts (32767).
            tr("card %1: the card header counts %2 cards at most, so a build stops here with Runtime "
               "error 201, keeping the cards before it"),
            {decimal(read.dataLines + 1), decimal(read.dataLines)}));
}

}  // namespace

SourceJudgement judgeSource(Source source, TextFile& file, Location where) {
  SourceJudge judge;
  file.watchLines(&judge);
  readAsABuild(
      source, file, [&](const Text& line) { judge.dataLine(source, line); }, where);
  // A file that looks like UTF-16 is read to its end, for the fix that writes it whole in Shift_JIS.
  while (judge.wantsWholeFile() && !file.readPastEnd()) file.readLine(where);
  file.watchLines(nullptr);
  return judge.judgement();
}

void checkSource(Source source, const SourceJudgement& judgement, TextFile& file, CheckListener& listener,
                 Location where) {
  SourceChecker checker(source, judgement, listener);
  LabelWatch labels(source);
  LabelCheck labelCheck(source, judgement);
  file.watchLines(&checker);
  std::size_t position = source == Source::card ? 1 : 0;
  bool labelsFixed = false;
  const BuildRead read = readAsABuild(
      source, file,
      [&](const Text& line) {
        if (source != Source::card)
          labels.dataLine(line, checker.lineStart().line, static_cast<int>(position));
        if (std::optional<LineFinding> label = labelCheck.dataLine(line, position)) {
          checker.atLineStart(label->kind, std::move(label->message), std::move(label->bytes));
          // The first of a file's labels told carries the fix of them all.
          if (!labelsFixed && !judgement.labelEdits.empty())
            checker.fixInFile(Fix{judgement.labelEdits, FixSafety::safe});
          labelsFixed = true;
        }
        const CheckListener::Records wanted = listener.records();
        checker.dataLine(line, position, wanted != CheckListener::Records::none);
        if (wanted == CheckListener::Records::all) listener.stored(position, storedRecord(source, line));
        ++position;
      },
      where);
  checker.buildReads(false);

  bool reachedEnd = read.textEnded;
  if (source != Source::card) {
    if (read.textEnded)
      checkMissingDataLines(source, read, labels, checker, listener, position);
    else
      reachedEnd =
          checkUnreadLines(source, read.dataLines, labels, judgement.commentAfterMark, file, checker, where);
  } else {
    checkCardListEnd(read, checker);
    if (read.cardEnd == CardLineRole::endLine)
      reachedEnd = checkAfterEndLine(read.endLine, file, checker, where);
    listener.stored(0, bytesOf(encodeCardRecord(cardHeader(static_cast<std::int16_t>(read.dataLines)))));
  }
  if (reachedEnd) checkEndOfText(file, checker, where);
  file.watchLines(nullptr);
  checker.finish();
}

}  // namespace datainit
