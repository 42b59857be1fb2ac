#include "datainit/check/one_cause.h"

#include <algorithm>

#include "datacore/map_lines.h"

namespace datainit {

namespace {

// The findings that say a line is no line of fields at all: its fields'
// findings would only say so column by column.
bool tellsTheWholeLine(FindingKind kind) {
  return kind == FindingKind::emptyDataLine || kind == FindingKind::misplacedMark ||
         kind == FindingKind::otherCommentMark || kind == FindingKind::noLineOfItsSet;
}

bool holdsHighBytes(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

namespace {

// A group column that does not read as written is told so already: the
// place's group is no finding of its own then.
bool groupTold(const std::vector<LineFinding>& found) {
  return std::any_of(found.begin(), found.end(), [](const LineFinding& f) {
    return f.index < datacore::mapGroupField.last() && f.kind != FindingKind::replacementCharacter &&
           f.kind != FindingKind::noSuchGroup && f.kind != FindingKind::utf8Line;
  });
}

// A number typed into a name's columns explains the name's tabs and the line
// that ends before the number's own field.
bool explainedByNumberInText(const LineFinding& f, const DataLine& line, std::optional<std::size_t> holding) {
  if (!holding) return false;
  const datacore::FieldLayout& text = line.fields[*holding].layout;
  const bool inText = f.index + 1 >= text.first && f.index + 1 <= text.last();
  return (f.kind == FindingKind::controlByte && inText) || f.kind == FindingKind::lineEndsEarly;
}

}  // namespace

std::vector<LineFinding> keptOfDataLine(std::vector<LineFinding> found, const DataLine& line) {
  // Where tabs stand for blanks throughout the file, the file-wide finding
  // tells what they do to a line that holds one; a tab in a text is the line's own.
  if (line.set.tabsForBlanks && holdsTabForBlanks(line.source, line.text)) return {};
  std::vector<LineFinding> kept;
  const auto utf8Line = std::find_if(found.begin(), found.end(),
                                     [](const LineFinding& f) { return f.kind == FindingKind::utf8Line; });
  const bool readsAsUtf8 = utf8Line != found.end();
  if (readsAsUtf8) kept.push_back(std::move(*utf8Line));
  const auto wholeLine = std::find_if(found.begin(), found.end(),
                                      [](const LineFinding& f) { return tellsTheWholeLine(f.kind); });
  if (wholeLine != found.end()) found = {std::move(*wholeLine)};
  const bool groupIsTold = groupTold(found);
  // A shift of the fields from a column on is one finding for what follows it.
  const auto shift = std::find_if(found.begin(), found.end(),
                                  [](const LineFinding& f) { return f.kind == FindingKind::shiftedFields; });
  const std::size_t shiftedFrom = shift != found.end() ? shift->index : std::string_view::npos;
  const std::optional<std::size_t> holding = textHoldingNumber(line);
  // What a line with UTF-8 characters shows follows from its UTF-8, but for
  // the characters an editor has lost.
  const bool onlyLoss = readsAsUtf8 || (line.set.utf8File && holdsHighBytes(line.text));
  // Of those, a finding about the ASCII before the line's first byte over 0x7F
  // follows from no encoding.
  const std::size_t firstHigh =
      static_cast<std::size_t>(std::find_if(line.text.begin(), line.text.end(),
                                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
                               line.text.begin());
  const auto beforeText = [&](const LineFinding& f) {
    return f.index + std::max<std::size_t>(1, f.bytes.size()) <= firstHigh;
  };
  // The file's byte order mark is its own finding's (C117).
  const bool markTold = line.set.utf8File || line.afterMark;
  for (LineFinding& f : found) {
    const bool shifted = f.index >= shiftedFrom && f.kind != FindingKind::shiftedFields &&
                         f.kind != FindingKind::replacementCharacter;
    const bool lossTold = line.set.lostThroughout && f.kind == FindingKind::replacementCharacter;
    const bool heldBack = shifted || lossTold || f.kind == FindingKind::utf8Line ||
                          (f.kind == FindingKind::noSuchGroup && groupIsTold) ||
                          explainedByNumberInText(f, line, holding) ||
                          (onlyLoss && f.kind != FindingKind::replacementCharacter && !beforeText(f)) ||
                          (markTold && std::string_view(f.bytes).starts_with(byteOrderMark));
    if (!heldBack) kept.push_back(std::move(f));
  }
  return kept;
}

bool spoilsEveryLine(SourceJudgement::Cause cause) {
  using Cause = SourceJudgement::Cause;
  return cause == Cause::utf16 || cause == Cause::lineFeeds || cause == Cause::doubleCarriageReturns;
}

void keepOnePerPlace(std::vector<Finding>& findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  const auto same = [](const Finding& a, const Finding& b) {
    return a.line == b.line && a.column == b.column &&
           (a.kind == b.kind || (!a.bytes.empty() && a.bytes == b.bytes));
  };
  // The finding kept for a cause keeps the cause's fix too: an LF in a gap is
  // told as the gap's finding, and mended as a line end.
  std::vector<Finding> kept;
  for (Finding& finding : findings) {
    if (!kept.empty() && same(kept.back(), finding)) {
      if (!kept.back().fix) kept.back().fix = std::move(finding.fix);
      continue;
    }
    kept.push_back(std::move(finding));
  }
  findings = std::move(kept);
}

}  // namespace datainit
