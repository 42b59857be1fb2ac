#include "datainit/source_check.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "datacore/card_data.h"
#include "datacore/data_lines.h"
#include "datacore/field_codec.h"
#include "datacore/group_data.h"
#include "datacore/map_data.h"
#include "datainit/editor_positions.h"
#include "datainit/line_check.h"

namespace datainit {

using namespace datacore;

namespace {

std::string decimal(std::uint64_t n) { return std::to_string(n); }

std::string plural(std::uint64_t n, const std::string& one) { return decimal(n) + " " + one + (n == 1 ? "" : "s"); }

bool isBlank(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' '; });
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
  int dataLines = 0;     // taken as records (cards for a card list)
  bool textEnded = false;  // the walk met the end of the text
  CardLineRole cardEnd = CardLineRole::card;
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

class EncodingWatcher final : public LineWatcher {
 public:
  void lineFeedAt(std::uint64_t) override {}
  void lineRead(const Text& line, const LineShape& shape) override {
    judge.take(line.view(), shape.length > line.size());
  }
  EncodingJudge judge;
};

// Follows the file line by line as it is read, and hands the listener each
// line's findings in the order of their places, once the line is done.
class SourceChecker final : public LineWatcher {
 public:
  SourceChecker(Source source, Encoding encoding, CheckListener& listener)
      : source_(source), encoding_(encoding), listener_(listener) {}

  // While a build would read the lines, their line ends are checked too.
  void buildReads(bool reads) { buildReads_ = reads; }

  void lineFeedAt(std::uint64_t index) override { positions_.lineFeedAt(index); }

  void lineRead(const Text&, const LineShape& shape) override {
    flush();
    positions_.lineRead(shape);
    if (!buildReads_ || shape.pastEnd) return;
    for (const std::uint64_t at : positions_.lineFeeds())
      lineEnds_.push_back(placed(FindingKind::lineFeedEnd, at,
                                 "the line ends in LF without CR: a build reads on to the next CR, so this line "
                                 "and the next are one line to it",
                                 "\n"));
    if (shape.end == LineEnd::cr)
      lineEnds_.push_back(placed(FindingKind::loneCarriageReturn, shape.length,
                                 "a CR without LF: a build ends a line here, where an editor that writes CR LF "
                                 "or LF may show none",
                                 "\r"));
  }

  // The checks of the last line read, a data line.
  void dataLine(const Text& line) {
    for (LineFinding& found : checkDataLine(source_, encoding_, line))
      pending_.push_back(placed(found.kind, found.index, std::move(found.message), std::move(found.bytes)));
  }

  // A finding at the start of the last line read (at the end of the text, after
  // a line read past it).
  void atLineStart(FindingKind kind, std::string message, std::string bytes = {}) {
    pending_.push_back(placed(kind, 0, std::move(message), std::move(bytes)));
  }

  bool atLineStartColumn() const { return positions_.placeOf(0).column == 1; }

  // The line's findings by place; at one place, those of its fields before
  // those of its line end.
  void flush() {
    pending_.insert(pending_.end(), std::make_move_iterator(lineEnds_.begin()),
                    std::make_move_iterator(lineEnds_.end()));
    std::stable_sort(pending_.begin(), pending_.end(), [](const Finding& a, const Finding& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    for (const Finding& finding : pending_) listener_.finding(finding);
    pending_.clear();
    lineEnds_.clear();
  }

 private:
  Finding placed(FindingKind kind, std::uint64_t index, std::string message, std::string bytes) const {
    const EditorPlace place = positions_.placeOf(index);
    return {kind, place.line, place.column, std::move(message), std::move(bytes)};
  }

  Source source_;
  Encoding encoding_;
  CheckListener& listener_;
  EditorPositions positions_;
  bool buildReads_ = true;
  std::vector<Finding> pending_, lineEnds_;
};

// Past the data lines a map or group file has, the lines a build never reads;
// true when there are none, so that the build read up to the end of the text.
bool checkUnreadLines(Source source, int count, TextFile& file, SourceChecker& checker, SourcePlace where) {
  bool reachedEnd = true;
  for (;;) {
    const Text line = file.readLine(where);
    if (file.readPastEnd()) return reachedEnd;
    reachedEnd = false;
    if (isCommentLine(line) || isBlank(line.view())) continue;
    ++count;
    checker.atLineStart(FindingKind::unreadDataLine,
                        "data line " + decimal(count) + ", past the " + decimal(dataLinesOf(source)) + " that " +
                            std::string(sourceFileName(source)) + " has: a build never reads it");
  }
}

// A build that reads to the end of the text stops at a 0x1A byte. One that
// begins a line with nothing but line ends after it closes the file, as DOS
// editors wrote it.
void checkEndOfText(TextFile& file, SourceChecker& checker, SourcePlace where) {
  const bool lineStart = checker.atLineStartColumn();
  const TextFile::Rest rest = file.readRest(where);
  if (!rest.marked || (lineStart && rest.onlyLineEnds)) return;
  checker.atLineStart(FindingKind::endOfTextMark,
                      std::string("a 0x1A byte ends the text here for a build: ") +
                          (lineStart ? "" : "it reads this line only up to it, and ") + "it never reads the " +
                          decimal(rest.bytes) + " bytes after it",
                      "\x1A");
}

}  // namespace

Encoding judgeEncoding(Source source, TextFile& file, SourcePlace where) {
  EncodingWatcher watcher;
  file.watchLines(&watcher);
  readAsABuild(source, file, [](const Text&) {}, where);
  file.watchLines(nullptr);
  return watcher.judge.encoding();
}

void checkSource(Source source, Encoding encoding, TextFile& file, CheckListener& listener,
                 SourcePlace where) {
  SourceChecker checker(source, encoding, listener);
  file.watchLines(&checker);
  std::size_t position = source == Source::card ? 1 : 0;
  const BuildRead read = readAsABuild(
      source, file,
      [&](const Text& line) {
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
                          ends + ", where " + std::string(sourceFileName(source)) + " has " + decimal(wanted) +
                              ": a build stores " + plural(missing, std::string("blank ") + recordName(source)) +
                              (read.dataLines == 0 ? "" : " after them"));
      for (int i = read.dataLines; i < wanted; ++i) listener.stored(position++, storedRecord(source, Text()));
    } else {
      reachedEnd = checkUnreadLines(source, read.dataLines, file, checker, where);
    }
  } else {
    if (read.cardEnd == CardLineRole::endOfText)
      checker.atLineStart(FindingKind::noEndLine,
                          "the card list has no end line (// in column 1): a build ends it here, after " +
                              plural(read.dataLines, "card"));
    if (read.cardEnd == CardLineRole::overCount)
      checker.atLineStart(FindingKind::tooManyCards,
                          "card " + decimal(read.dataLines + 1) + ": the card header counts " +
                              decimal(read.dataLines) +
                              " cards at most, so a build stops here with Runtime error 201, keeping the cards "
                              "before it");
    if (read.cardEnd == CardLineRole::endLine) {
      file.readLine(where);
      reachedEnd = file.readPastEnd();
    }
    listener.stored(0, bytesOf(encodeCardRecord(cardHeader(static_cast<std::int16_t>(read.dataLines)))));
  }
  if (reachedEnd) checkEndOfText(file, checker, where);
  file.watchLines(nullptr);
  checker.flush();
}

}  // namespace datainit
