// The rules of a data line as a whole: a line that is no line of fields (an
// empty line, a comment that is none, a title that lost its ';') and a line
// that reads as UTF-8 in a Shift_JIS file.
#include <algorithm>

#include "datacore/digits.h"
#include "datacore/field_codec.h"
#include "datainit/check/line_rules.h"
#include "host/text_encoding.h"
#include "run/messages.h"
#include "run/text_pattern.h"

namespace datainit {

using namespace datacore;

Findings emptyLineRule(const DataLine& line) {
  if (!isBlank(line.text)) return {};
  return {{FindingKind::emptyDataLine, 0,
           fillPattern(line.text.empty()
                           // TRANSLATORS: %1 is the record ("place", "group", "card").
                           ? tr("an empty line is a data line: a build stores a blank %1 for it (a line "
                                "to skip begins with ';')")
                           // TRANSLATORS: %1 is the record ("place", "group", "card").
                           : tr("a line of blanks is a data line: a build stores a blank %1 for it (a "
                                "line to skip begins with ';')"),
                       {recordOf(line.source)}),
           ""}};
}

// ";" or "//" with blanks (or a byte order mark) before it is no comment and no
// end line.
Findings misplacedMarkRule(const DataLine& line) {
  const std::string_view text = line.text;
  std::size_t at = text.starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
  while (at < text.size() && text[at] == ' ') ++at;
  const std::string_view rest = text.substr(at);
  const bool comment = rest.starts_with(";");
  const bool endLine = line.source == Source::card && rest.starts_with("//");
  if (!comment && !endLine) return {};
  const std::string before = text.starts_with(byteOrderMark)
                                 ? std::string(tr("a UTF-8 byte order mark (the file's first bytes)"))
                                 // TRANSLATORS: what stands before the ';' or '//': %1 is their count.
                                 : counted("a blank", "%1 blanks", at);
  return {
      {FindingKind::misplacedMark, 0,
       // TRANSLATORS: %1 is what comes first ("a blank", "3 blanks", the byte order mark), %2 the record
       // ("place", "group", "card").
       fillPattern(comment ? tr("a comment begins with ';' in column 1, but %1 comes first: a build reads "
                                "this line as a %2")
                           // TRANSLATORS: %1 is what comes first ("a blank", "3 blanks", the byte order
                           // mark), %2 the record ("card").
                           : tr("the end line begins with '//' in column 1, but %1 comes first: a build "
                                "reads this line as a %2"),
                   {before, recordOf(line.source)}),
       std::string(text.substr(0, at + 1))}};
}

// A line marked to be skipped the way other files mark one: '#', or '//' where
// it ends no card list.
Findings otherCommentMarkRule(const DataLine& line) {
  const std::string_view text = line.text;
  const bool hash = text.starts_with("#");
  if (!hash && !(line.source != Source::card && text.starts_with("//"))) return {};
  return {{FindingKind::otherCommentMark, 0,
           // TRANSLATORS: %1 is the record ("place", "group", "card").
           fillPattern(hash ? tr("'#' in column 1 marks no comment: a build reads this line as a %1 (a line "
                                 "to skip begins with ';')")
                            // TRANSLATORS: %1 is the record ("place", "group").
                            : tr("'//' in column 1 ends only a card list: a build reads this line as a %1 (a "
                                 "line to skip begins with ';')"),
                       {recordOf(line.source)}),
           std::string(text.substr(0, hash ? 1 : 2)), std::nullopt,
           // The '#' of a line meant to be skipped, made the mark a build knows.
           hash ? std::optional(Fix{{{0, 1, ";"}}, FixSafety::safe}) : std::nullopt}};
}

// A line whose label and number columns hold no digit (and none of whose
// number columns is blank or reads as a number, as $A does) is no line of the
// file's fields: a title or note that lost its ';', or the rest of a text that
// an editor wrapped onto a line of its own. Its fields' findings would only say
// so column by column.
Findings noLineOfItsSetRule(const DataLine& line) {
  const std::string_view text = line.text;
  const auto holdsDigit = [](std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (holdsDigit(columnView(text, 1, labelWidth))) return {};
  bool numbersReached = false;
  for (const StoredField& field : line.fields) {
    if (field.layout.kind != FieldKind::number || field.layout.first > text.size()) continue;
    const std::string_view written = fieldView(text, field.layout);
    if (isBlank(written) || holdsDigit(written) || parseNumber(written).errorPosition == 0) return {};
    numbersReached = true;
  }
  if (!numbersReached) return {};
  return {{FindingKind::noLineOfItsSet, 0,
           // TRANSLATORS: %1 is the file ("map.dtf"), %2 the record ("place", "group", "card").
           fillPattern(tr("the line reads as no line of %1: neither its label (columns 1-2) nor any of its "
                          "number columns holds a digit, as in a title or note without its ';' or a text an "
                          "editor wrapped onto a line of its own; a build stores it as a %2 all the same (a "
                          "line to skip begins with ';')"),
                       {sourceFileName(line.source), recordOf(line.source)}),
           std::string(text.substr(0, std::min<std::size_t>(text.size(), 8)))}};
}

// A line pasted or appended from a UTF-8 tool, in a file that is not UTF-8 as
// a whole: what its fields show follows from its UTF-8.
// The line written again in Shift_JIS, each name or message in its own columns:
// where every byte past 0x7F stands in a name or message, every such text reads
// as UTF-8 whose characters all map, a name fits its columns and a message its
// 64 bytes. A build of the mended line stores the texts as the line shows them.
std::optional<Fix> textsInShiftJis(const DataLine& line) {
  if (line.cut || line.afterMark) return std::nullopt;
  const std::string_view text = line.text;
  std::vector<Edit> edits;
  std::size_t covered = 0;  // the bytes before the text fields' ends that hold no byte past 0x7F
  const auto plain = [](std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  for (std::size_t i = 0; i < line.fields.size(); ++i) {
    const FieldLayout& layout = line.fields[i].layout;
    if (layout.kind != FieldKind::text || layout.first > text.size()) continue;
    const bool last = i + 1 == line.fields.size();
    const std::size_t from = layout.first - 1;
    if (!plain(text.substr(covered, from - covered))) return std::nullopt;
    // A name's bytes past its columns would move the fields after it: only what its columns hold.
    const std::size_t end = last ? text.size() : std::min(text.size(), from + layout.width);
    const std::string_view written = text.substr(from, end - from);
    covered = end;
    if (plain(written)) continue;
    const std::optional<std::string> converted =
        datacore::cp932FromUtf8(written.substr(0, written.find_last_not_of(' ') + 1));
    if (!converted || converted->size() > layout.width) return std::nullopt;
    edits.push_back(
        {from, written.size(),
         last ? *converted : std::string(fixedWidthText(Text(*converted), written.size()).view())});
  }
  if (edits.empty() || !plain(text.substr(covered))) return std::nullopt;
  return Fix{std::move(edits), FixSafety::safe};
}

Findings utf8LineRule(const DataLine& line) {
  if (line.set.utf8File) return {};
  // The file's byte order mark is a finding of its own: the line after it is judged.
  const std::size_t skipped = line.afterMark ? byteOrderMark.size() : 0;
  const std::size_t rest = utf8LineStart(line.text.substr(skipped), line.cut);
  if (rest == std::string_view::npos) return {};
  // U+FFFD is an editor's loss (C207), not a sign of a UTF-8 tool: the line
  // reads as UTF-8 from its first other character of more than one byte.
  std::size_t from = std::string_view::npos;
  for (std::size_t at = skipped + rest; at < line.text.size() && from == std::string_view::npos;) {
    const std::size_t length = std::max<std::size_t>(1, characterLength(line.text, at, Encoding::utf8));
    if (length > 1 && line.text.substr(at, length) != replacementCharacter) from = at;
    at += length;
  }
  if (from == std::string_view::npos) return {};
  return {
      {FindingKind::utf8Line, from,
       std::string(tr("the line reads as UTF-8 from here, though the file is Shift_JIS: a build stores its "
                      "UTF-8 bytes, which the game shows as other characters, and every character of more "
                      "than one byte pushes the columns after it (the line most likely came from a tool "
                      "that writes UTF-8); write it again in Shift_JIS")),
       std::string(line.text.substr(from, characterLength(line.text, from, Encoding::utf8))), std::nullopt,
       textsInShiftJis(line)}};
}

}  // namespace datainit
