#include "datainit/check/source_check.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "datacore/card_data.h"
#include "datacore/field_codec.h"
#include "datacore/field_layout.h"
#include "datacore/group_data.h"
#include "datacore/map_data.h"
#include "datacore/run/data_lines.h"
#include "datainit/check/editor_positions.h"
#include "datainit/check/line_check.h"

namespace datainit {

using namespace datacore;

namespace {

std::string decimal(std::uint64_t n) { return std::to_string(n); }

std::string plural(std::uint64_t n, const std::string& one) {
  return decimal(n) + " " + one + (n == 1 ? "" : "s");
}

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
                       SourcePlace where) {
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

// The first reading: the encoding, and what spoils the whole file.
class SourceJudge final : public LineWatcher {
 public:
  void lineFeedAt(std::uint64_t) override {}
  void lineRead(const Text& line, const LineShape& shape) override {
    if (shape.pastEnd) return;
    const std::string_view bytes = line.view();
    if (shape.start == 0) {
      firstBytes_ = bytes.substr(0, 2);
    }
    encoding_.take(bytes, shape.length > line.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] == '\0') ++((shape.start + i) % 2 == 0 ? nulsEven_ : nulsOdd_);
    seen_ += bytes.size();
    lineFeeds_ += shape.lineFeeds;
    if (shape.end == LineEnd::cr || shape.end == LineEnd::crLf) carriageReturns_ = true;
  }

  SourceJudgement judgement() const {
    SourceJudgement judged;
    judged.encoding = encoding_.encoding();
    const bool littleMark = firstBytes_ == "\xFF\xFE", bigMark = firstBytes_ == "\xFE\xFF";
    // Text of UTF-16 has a NUL byte beside every ASCII character; Shift_JIS text
    // has none.
    const std::uint64_t nuls = nulsEven_ + nulsOdd_;
    if (littleMark || bigMark || (seen_ >= 8 && nuls * 4 >= seen_)) {
      judged.cause = SourceJudgement::Cause::utf16;
      judged.byteOrderMark = littleMark || bigMark;
      judged.littleEndian = littleMark || (!bigMark && nulsOdd_ >= nulsEven_);
    } else if (!carriageReturns_ && lineFeeds_ >= 2) {
      judged.cause = SourceJudgement::Cause::lineFeeds;
    } else if (judged.encoding == Encoding::utf8) {
      judged.cause = SourceJudgement::Cause::utf8;
      judged.byteOrderMark = encoding_.markedUtf8();
    }
    return judged;
  }

 private:
  EncodingJudge encoding_;
  std::string firstBytes_;
  std::uint64_t nulsEven_ = 0, nulsOdd_ = 0, seen_ = 0, lineFeeds_ = 0;
  bool carriageReturns_ = false;
};

// The one finding for a cause that spoils the whole file, at its start.
Finding fileWideFinding(const SourceJudgement& judged) {
  using Cause = SourceJudgement::Cause;
  const std::string mark = judged.byteOrderMark ? ", with a byte order mark" : "";
  switch (judged.cause) {
    case Cause::utf16:
      return {
          FindingKind::utf16File, 1, 1,
          std::string("the file is saved as UTF-16 (") + (judged.littleEndian ? "little" : "big") +
              "-endian" + mark +
              "): a build reads its bytes as Shift_JIS, so none of its lines reads as written; save it as "
              "Shift_JIS",
          ""};
    case Cause::lineFeeds:
      return {FindingKind::lineFeedsOnly, 1, 1,
              "the file has LF line ends throughout: a build ends a line only at a CR, so the whole file is "
              "one line to it, from which it takes at most one record; save it with CR LF line ends",
              ""};
    case Cause::utf8:
      return {
          FindingKind::utf8File, 1, 1,
          "the file is saved as UTF-8" + mark +
              ": a build stores its names and messages as UTF-8 bytes, which the game shows as other "
              "characters, and every character of more than one byte pushes the columns after it; save it "
              "as Shift_JIS",
          ""};
    case Cause::none:
      break;
  }
  return {};
}

bool holdsHighBytes(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Follows the file line by line as it is read, and hands the listener each
// line's findings in the order of their places, once the line is done.
class SourceChecker final : public LineWatcher {
 public:
  SourceChecker(Source source, const SourceJudgement& judged, CheckListener& listener)
      : source_(source), judged_(judged), listener_(listener) {
    if (judged.cause != SourceJudgement::Cause::none) listener_.finding(fileWideFinding(judged));
  }

  // While a build would read the lines, their line ends are checked too.
  void buildReads(bool reads) { buildReads_ = reads; }

  void lineFeedAt(std::uint64_t index) override { positions_.lineFeedAt(index); }

  void lineRead(const Text& line, const LineShape& shape) override {
    // An LF that ends the last line, with nothing after it but line ends, falls
    // where a build stores the same without it: no finding.
    if (shape.pastEnd && lastEndsInLineFeedsOnly_) {
      std::erase_if(lineEnds_, [](const Finding& f) { return f.kind == FindingKind::lineFeedEnd; });
    }
    flush();
    positions_.lineRead(shape);
    line_ = line;
    lastEndsInLineFeedsOnly_ = false;
    if (!buildReads_ || shape.pastEnd) return;
    for (const std::uint64_t at : positions_.lineFeeds())
      lineEnds_.push_back(
          placed(FindingKind::lineFeedEnd, at,
                 "the line ends in LF without CR: a build reads on to the next CR, so this line "
                 "and the next are one line to it",
                 "\n"));
    if (shape.end == LineEnd::cr)
      lineEnds_.push_back(
          placed(FindingKind::loneCarriageReturn, shape.length,
                 "a CR without LF: a build ends a line here, where an editor that writes CR LF "
                 "or LF may show none",
                 "\r"));
    // Whether the line's LFs all stand at its end; a data line must also store
    // the same without them (dataLine).
    const std::vector<std::uint64_t>& feeds = positions_.lineFeeds();
    const std::uint64_t count = positions_.lineFeedCount();
    lastEndsInLineFeedsOnly_ = count > 0 && count == feeds.size() && feeds.front() == shape.length - count &&
                               line.size() == shape.length;
  }

  // The checks of the last line read, a data line.
  void dataLine(const Text& line) {
    if (lastEndsInLineFeedsOnly_) {
      std::string_view kept = line.view();
      while (kept.ends_with('\n')) kept.remove_suffix(1);
      lastEndsInLineFeedsOnly_ = storedRecord(source_, line) == storedRecord(source_, Text(kept));
    }
    // In a file saved as UTF-8, what a line with UTF-8 characters shows follows
    // from the file-wide finding.
    if (judged_.cause == SourceJudgement::Cause::utf8 && holdsHighBytes(line.view())) return;
    for (LineFinding& found : checkDataLine(source_, judged_.encoding, line)) {
      if (judged_.cause == SourceJudgement::Cause::utf8 && found.bytes.starts_with(byteOrderMark)) continue;
      pending_.push_back(placed(found.kind, found.index, std::move(found.message), std::move(found.bytes)));
    }
  }

  // A finding at the start of the last line read (at the end of the text, after
  // a line read past it).
  void atLineStart(FindingKind kind, std::string message, std::string bytes = {}) {
    pending_.push_back(placed(kind, 0, std::move(message), std::move(bytes)));
  }
  // A finding at a place met before, told now.
  void at(EditorPlace place, FindingKind kind, std::string message) {
    pending_.push_back({kind, place.line, place.column, std::move(message), ""});
  }

  EditorPlace lineStart() const { return positions_.placeOf(0); }

  // The line's findings by place; at one place, those of its fields before
  // those of its line end. One cause is one finding: never two of one kind, nor
  // two about the same bytes, at one place.
  void flush() {
    pending_.insert(pending_.end(), std::make_move_iterator(lineEnds_.begin()),
                    std::make_move_iterator(lineEnds_.end()));
    lineEnds_.clear();
    // A file spoilt as a whole is its one finding.
    const bool spoilt =
        judged_.cause == SourceJudgement::Cause::utf16 || judged_.cause == SourceJudgement::Cause::lineFeeds;
    if (spoilt) pending_.clear();
    std::stable_sort(pending_.begin(), pending_.end(), [](const Finding& a, const Finding& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    const auto same = [](const Finding& a, const Finding& b) {
      return a.line == b.line && a.column == b.column &&
             (a.kind == b.kind || (!a.bytes.empty() && a.bytes == b.bytes));
    };
    pending_.erase(std::unique(pending_.begin(), pending_.end(), same), pending_.end());
    for (const Finding& finding : pending_) listener_.finding(finding);
    pending_.clear();
  }

 private:
  Finding placed(FindingKind kind, std::uint64_t index, std::string message, std::string bytes) const {
    const EditorPlace place = positions_.placeOf(index);
    return {
        kind, place.line, place.column, std::move(message), std::move(bytes), characterColumn(index, place)};
  }

  // The characters of the editor's line before byte `index` of the build's
  // line, counted in the bytes a build keeps; past them each byte is one.
  std::uint64_t characterColumn(std::uint64_t index, EditorPlace place) const {
    if (place.column > index + 1) return place.column;  // the line began after a line read before
    const std::uint64_t from = index + 1 - place.column;
    const std::string_view kept = line_.view();
    if (from >= kept.size()) return place.column;
    const std::uint64_t to = std::min<std::uint64_t>(index, kept.size());
    return characterCount(kept.substr(from, to - from), judged_.encoding) + (index - to) + 1;
  }

  Source source_;
  SourceJudgement judged_;
  CheckListener& listener_;
  EditorPositions positions_;
  bool buildReads_ = true;
  bool lastEndsInLineFeedsOnly_ = false;
  std::vector<Finding> pending_, lineEnds_;
  Text line_;  // the last line read, for the character columns of its findings
};

// Where the labels of a map or group file (columns 1-2, never read) first part
// from the count of data lines, or a line repeats the one before it: where a
// line most likely went missing or was doubled.
class LabelWatch {
 public:
  explicit LabelWatch(Source source) : first_(source == Source::map ? 0 : 1) {}

  void dataLine(const Text& line, std::uint64_t editorLine, int index) {
    if (!hint_.empty()) return;
    if (index > 0 && line == previous_) {
      hint_ = "line " + decimal(editorLine) + " repeats the data line before it";
    } else {
      const ParsedNumber label = parseNumber(columnText(line, 1, labelWidth));
      const int due = first_ + index;
      if (label.errorPosition == 0 && label.value == due) {
        labelled_ = true;
      } else if (labelled_) {
        hint_ = "the labels in columns 1-2 first part from the count in line " + decimal(editorLine) +
                ", where " + std::string(twoDigitText(due).view()) + " is due";
      } else {
        hint_ = " ";  // the file is not labelled in order: nothing to tell
      }
    }
    previous_ = line;
  }

  // " (...)" for a message about the count, or "".
  std::string hint() const { return hint_.size() > 1 ? " (" + hint_ + ")" : ""; }

 private:
  int first_;
  bool labelled_ = false;
  Text previous_;
  std::string hint_;
};

std::string nulNote(std::string_view line) {
  const auto nuls = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\0'));
  if (nuls == 0) return "";
  return nuls == line.size() ? " (" + plural(nuls, "NUL byte") + ")" : " (it holds NUL bytes)";
}

// Past the data lines a map or group file has, the lines a build never reads;
// true when there are none, so that the build read up to the end of the text.
bool checkUnreadLines(Source source, int count, const LabelWatch& labels, TextFile& file,
                      SourceChecker& checker, SourcePlace where) {
  bool reachedEnd = true;
  for (;;) {
    const Text line = file.readLine(where);
    if (file.readPastEnd()) return reachedEnd;
    reachedEnd = false;
    if (isCommentLine(line) || isBlank(line.view())) continue;
    ++count;
    checker.atLineStart(FindingKind::unreadDataLine,
                        "data line " + decimal(count) + nulNote(line.view()) + ", past the " +
                            decimal(dataLinesOf(source)) + " that " + std::string(sourceFileName(source)) +
                            " has: a build never reads it" +
                            (count == dataLinesOf(source) + 1 ? labels.hint() : ""));
  }
}

// Whether a line reads as a card: its number columns blank or numbers, two of
// them at least written.
bool looksLikeCard(const Text& line) {
  int written = 0;
  for (const FieldLayout& field : {cardTypeField, cardP1Field, cardP2Field, cardP3Field}) {
    const Text text = fieldText(line, field);
    if (isBlank(text.view())) continue;
    if (parseNumber(text).errorPosition != 0) return false;
    ++written;
  }
  return written >= 2;
}

// After the end line, what a build never reads: card lines and further end
// lines lose what they hold. The end line itself may be a card put out of the
// list with '//'. True when the end line was the last line of the text.
bool checkAfterEndLine(const Text& endLine, TextFile& file, SourceChecker& checker, SourcePlace where) {
  const EditorPlace endPlace = checker.lineStart();
  const bool disabled = looksLikeCard(endLine) || looksLikeCard(Text(endLine.view().substr(2)));
  std::uint64_t lost = 0;
  EditorPlace first;
  bool reachedEnd = true;
  for (bool next = true;; next = false) {
    const Text line = file.readLine(where);
    if (file.readPastEnd()) break;
    if (next) reachedEnd = false;
    if (isCommentLine(line) || !(isCardEndLine(line) || looksLikeCard(line))) continue;
    if (lost++ == 0) first = checker.lineStart();
  }
  const std::string skip = " (a line to skip begins with ';')";
  if (disabled) {
    checker.at(
        endPlace, FindingKind::linesAfterEndLine,
        "'//' ends the card list here, but the rest of the line reads as a card: a build stores no card "
        "from here on" +
            (lost == 0 ? std::string() : ", and never reads the " + plural(lost, "card line") + " after it") +
            skip);
  } else if (lost > 0) {
    checker.at(first, FindingKind::linesAfterEndLine,
               plural(lost, "line") +
                   " from here on read as cards or end lines, after the card list's end line in "
                   "line " +
                   decimal(endPlace.line) + ": a build never reads them" + skip);
  }
  return reachedEnd;
}

// A build that reads to the end of the text stops at a 0x1A byte. One that
// begins a line with nothing but line ends after it closes the file, as DOS
// editors wrote it.
void checkEndOfText(TextFile& file, SourceChecker& checker, SourcePlace where) {
  const bool lineStart = checker.lineStart().column == 1;
  const TextFile::Rest rest = file.readRest(where);
  if (!rest.marked || (lineStart && rest.onlyLineEnds)) return;
  checker.atLineStart(FindingKind::endOfTextMark,
                      std::string("a 0x1A byte ends the text here for a build: ") +
                          (lineStart ? "" : "it reads this line only up to it, and ") +
                          "it never reads the " + decimal(rest.bytes) + " bytes after it",
                      "\x1A");
}

}  // namespace

SourceJudgement judgeSource(Source source, TextFile& file, SourcePlace where) {
  SourceJudge judge;
  file.watchLines(&judge);
  readAsABuild(
      source, file, [](const Text&) {}, where);
  file.watchLines(nullptr);
  return judge.judgement();
}

void checkSource(Source source, const SourceJudgement& judgement, TextFile& file, CheckListener& listener,
                 SourcePlace where) {
  SourceChecker checker(source, judgement, listener);
  LabelWatch labels(source);
  file.watchLines(&checker);
  std::size_t position = source == Source::card ? 1 : 0;
  const BuildRead read = readAsABuild(
      source, file,
      [&](const Text& line) {
        if (source != Source::card)
          labels.dataLine(line, checker.lineStart().line, static_cast<int>(position));
        checker.dataLine(line);
        listener.stored(position++, storedRecord(source, line));
      },
      where);
  checker.buildReads(false);

  bool reachedEnd = read.textEnded;
  if (source != Source::card) {
    const int wanted = dataLinesOf(source);
    if (read.textEnded) {
      const int missing = wanted - read.dataLines;
      const std::string ends = read.dataLines == 0
                                   ? "the text ends before any data line"
                                   : "the text ends after " + plural(read.dataLines, "data line");
      checker.atLineStart(FindingKind::tooFewDataLines,
                          ends + ", where " + std::string(sourceFileName(source)) + " has " +
                              decimal(wanted) + ": a build stores " +
                              plural(missing, std::string("blank ") + recordName(source)) +
                              (read.dataLines == 0 ? "" : " after them") + labels.hint());
      for (int i = read.dataLines; i < wanted; ++i) listener.stored(position++, storedRecord(source, Text()));
    } else {
      reachedEnd = checkUnreadLines(source, read.dataLines, labels, file, checker, where);
    }
  } else {
    if (read.cardEnd == CardLineRole::endOfText)
      checker.atLineStart(FindingKind::noEndLine,
                          "the card list has no end line (// in column 1): a build ends it here, after " +
                              plural(read.dataLines, "card"));
    if (read.cardEnd == CardLineRole::overCount)
      checker.atLineStart(
          FindingKind::tooManyCards,
          "card " + decimal(read.dataLines + 1) + ": the card header counts " + decimal(read.dataLines) +
              " cards at most, so a build stops here with Runtime error 201, keeping the cards "
              "before it");
    if (read.cardEnd == CardLineRole::endLine)
      reachedEnd = checkAfterEndLine(read.endLine, file, checker, where);
    listener.stored(0, bytesOf(encodeCardRecord(cardHeader(static_cast<std::int16_t>(read.dataLines)))));
  }
  if (reachedEnd) checkEndOfText(file, checker, where);
  file.watchLines(nullptr);
  checker.flush();
}

}  // namespace datainit
