// The rules of a name or message: where it is cut or runs past its columns, and
// what its stored bytes hold that a person does not see or the game cannot show.
#include "datacore/digits.h"
#include "datainit/check/line_rules.h"
#include "run/messages.h"
#include "run/text_pattern.h"

namespace datainit {

using namespace datacore;

namespace {

constexpr char blank = ' ';

bool isText(const DataLine& line, std::size_t i) {
  return reached(line, i) && line.fields[i].layout.kind == FieldKind::text;
}

// Blanks and LFs only: the bytes after a line's last field that hold nothing
// (an LF there is the line-end finding's).
bool isBlankButLineFeeds(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == blank || c == '\n'; });
}

// An editor that cannot save a character in the file's encoding writes '?'
// for it: "?X?^?[?g" is what is left of a Shift_JIS text read as UTF-8 and
// saved back. A run of at least 4 bytes with a '?' in every second one at
// least, and two '?' in all, is taken for such a rest.
Findings questionMarks(std::string_view text, const StoredField& field) {
  const std::string_view stored = field.text.view();
  for (std::size_t at = 0; at < stored.size(); ++at) {
    if (stored[at] != '?') continue;
    // Each '?' stood for a character's first byte, or all of it: what follows
    // one is another '?' or the character's second byte.
    std::size_t end = at, marks = 0;
    while (end < stored.size() && stored[end] == '?') {
      ++end, ++marks;
      if (end < stored.size() && stored[end] != '?' && stored[end] != blank) ++end;
    }
    if (end - at < 4 || marks < 2) {
      at = end;
      continue;
    }
    // A run whose bytes show no text is named by its bytes beside the message alone.
    const std::string run = quoted(stored.substr(at, end - at));
    return {{FindingKind::questionMarks, field.layout.first - 1 + at,
             run.empty()
                 // TRANSLATORS: %1 is the field ("name", "message"), %2 says where lost text comes back from.
                 ? fillPattern(tr("the %1 holds a run of '?' as an editor leaves for characters it could not "
                                  "save: the text that stood here is most likely lost; %2"),
                               {nameOf(field.layout), tr(lostTextComesBack)})
                 // TRANSLATORS: %1 is the field ("name", "message"), %2 the run in quotes with a blank before
                 // it, %3 says where lost text comes back from.
                 : fillPattern(tr("the %1 holds%2, a run of '?' as an editor leaves for characters it could "
                                  "not save: the text that stood here is most likely lost; %3"),
                               {nameOf(field.layout), run, tr(lostTextComesBack)}),
             std::string(text.substr(field.layout.first - 1 + at, end - at))}};
  }
  return {};
}

// Blanks that a person does not see and a build keeps: full-width blanks at the
// end of a text (a build drops only blanks 0x20), blanks at its start.
Findings hiddenBlanks(const DataLine& line, const StoredField& field) {
  Findings found;
  const std::size_t from = field.layout.first - 1;
  const std::string_view stored = field.text.view();
  std::size_t end = stored.size();
  while (end >= 2 && stored.substr(end - 2, 2) == fullWidthBlank && line.characters.starts[from + end - 2])
    end -= 2;
  const std::string name = nameOf(field.layout);
  if (end < stored.size()) {
    const std::size_t count = (stored.size() - end) / 2;
    found.push_back(
        {FindingKind::hiddenBlanks, from + end,
         fillPattern(
             // TRANSLATORS: %1 is the field ("name", "message"), %2 the count of full-width blanks.
             trPlural("the %1 ends in a full-width blank (81 40), which a build stores as part of it: "
                      "it drops only blanks (0x20) at the end",
                      "the %1 ends in %2 full-width blanks (81 40), which a build stores as part of "
                      "it: it drops only blanks (0x20) at the end",
                      count),
             {name, decimal(count)}),
         std::string(stored.substr(end)), std::nullopt,
         // Blanks in their place, which a build drops: what is meant most likely, but
         // a person may have meant them.
         Fix{{{from + end, stored.size() - end, std::string(stored.size() - end, blank)}},
             FixSafety::suggested}});
  }
  // After a field that runs into the blank before the text, the text's first
  // blank is that field's finding.
  if (!stored.empty() && stored.front() == blank && line.text[from - 1] == blank) {
    std::size_t blanks = 0;
    while (stored[blanks] == blank) ++blanks;
    found.push_back(
        {FindingKind::hiddenBlanks, from,
         // TRANSLATORS: %1 is the field ("name", "message"), %2 its first column, %3
         // the column of the blank before it, %4 the count of blanks it begins with.
         fillPattern(trPlural("the %1 begins with a blank in column %2, which a build stores as its first "
                              "byte (the blank before the %1 is column %3)",
                              "the %1 begins with %4 blanks in column %2, which a build stores as its "
                              "first %4 bytes (the blank before the %1 is column %3)",
                              blanks),
                     {name, decimal(field.layout.first), decimal(field.layout.first - 1), decimal(blanks)}),
         std::string(stored.substr(0, blanks)), std::nullopt,
         // The text moved to its first column: a message, the line's last field, loses the
         // blanks; a name keeps its columns, the blanks put after it, where a build drops them.
         &field == &line.fields.back()
             ? Fix{{{from, blanks, ""}}, FixSafety::suggested}
             : Fix{{{from, stored.size(), std::string(stored.substr(blanks)) + std::string(blanks, blank)}},
                   FixSafety::suggested}});
  }
  return found;
}

// The first byte of the stored text that begins no Shift_JIS character or is a
// control byte a build stores as it is.
Findings unshownBytes(const DataLine& line, const StoredField& field) {
  const std::string_view text = line.text;
  const std::size_t from = field.layout.first - 1;  // index of the field's first byte
  const std::string name = nameOf(field.layout);
  for (std::size_t at = from; at < from + field.text.size(); ++at) {
    if (!line.characters.starts[at]) continue;
    const auto b = static_cast<std::uint8_t>(text[at]);
    if (line.characters.invalid[at])
      return {{FindingKind::notShiftJis, at,
               fillPattern(
                   // TRANSLATORS: %1 is the field ("name", "message").
                   tr("the %1 holds a byte that begins no Shift_JIS character: a build stores it as it is"),
                   {name}),
               std::string(text.substr(at, std::min<std::size_t>(2, text.size() - at)))}};
    // An LF is a line end to an editor: the line-end finding names it.
    if (b == '\n') return {};
    if (b >= 0x20 && b != 0x7F) continue;
    const std::string what = b == '\r'   ? std::string(tr("a CR"))
                             : b == 0    ? std::string(tr("a NUL byte"))
                             : b == 0x7F ? std::string(tr("a DEL byte"))
                                         // TRANSLATORS: %1 is a byte in hexadecimal ("1B").
                                         : fillPattern(tr("the control byte %1"), {hexByte(b)});
    return {{FindingKind::controlByte, at,
             b == '\t'
                 // TRANSLATORS: %1 is the field ("name", "message").
                 ? fillPattern(tr("the %1 holds a tab: a build stores it as it is, and columns count bytes, "
                                  "so line up with blanks"),
                               {name})
                 // TRANSLATORS: %1 is the field ("name", "message"), %2 the byte ("a CR", "a NUL byte", "the
                 // control byte 1B").
                 : fillPattern(tr("the %1 holds %2: a build stores it as it is"), {name, what}),
             std::string(text.substr(at, 1))}};
  }
  return {};
}

// The column after the text's last: a cut character there, or text that runs
// on past the last field.
// The line's last text cut at byte `at`, where a whole character ends within
// its columns: what a build keeps of it, and nothing after. Suggested, since the
// bytes cut may be what someone meant; none where the line goes on past the
// bytes a build keeps, or an LF among the bytes cut begins a line an editor shows.
std::optional<Fix> cutAt(const DataLine& line, std::size_t at) {
  const std::string_view cut = line.text.substr(at);
  if (line.cut || cut.find('\n') != std::string_view::npos) return std::nullopt;
  return Fix{{{at, cut.size(), ""}}, FixSafety::suggested};
}

std::optional<LineFinding> textEnd(const DataLine& line, const StoredField& field, bool lastField) {
  const std::string_view text = line.text;
  const Characters& characters = line.characters;
  const FieldLayout& layout = field.layout;
  const std::size_t after = layout.last() + 1;  // the column after the field
  if (after > text.size()) return {};
  if (!characters.starts[after - 1]) {
    std::size_t begin = after - 1;
    while (!characters.starts[begin - 1]) --begin;
    std::size_t end = after;
    while (end < text.size() && !characters.starts[end]) ++end;
    const std::size_t kept = after - begin;
    // The last field's text that goes on past the character: how far, and what is lost.
    std::string_view rest = text.substr(end);
    while (!rest.empty() && (rest.back() == blank || rest.back() == '\n')) rest.remove_suffix(1);
    if (lastField && !isBlank(rest)) {
      const std::size_t over = end + rest.size() - layout.last();
      LineFinding found{
          FindingKind::cutCharacter, begin - 1,
          // TRANSLATORS: %1 is the field ("message"), %5 the text as typed in quotes with a blank before
          // it, or nothing; %6 the count of bytes past its columns, %7 its columns ("columns 24-87"); %2-%3
          // the cut character's columns, %4 the count of its bytes a build keeps; %8 what follows the
          // character in quotes with a blank before it, or nothing.
          fillPattern(trPlural("the %1%5 runs one byte past its %7 and ends inside a double-byte character "
                               "(columns %2-%3): a build keeps %4 of the character's bytes and loses what "
                               "follows it%8",
                               "the %1%5 runs %6 bytes past its %7 and ends inside a double-byte character "
                               "(columns %2-%3): a build keeps %4 of the character's bytes and loses what "
                               "follows it%8",
                               over),
                      {nameOf(layout), decimal(begin), decimal(end), decimal(kept), typed(text, layout, end),
                       decimal(over), columnsOf(layout), quoted(rest)}),
          std::string(text.substr(begin - 1, end - begin + 1))};
      found.fix = cutAt(line, begin - 1);
      return found;
    }
    return LineFinding{
        FindingKind::cutCharacter, begin - 1,
        // TRANSLATORS: %1 is the field ("name", "message"), %5 the text as typed in
        // quotes with a blank before it, or nothing; %2-%3 the character's columns,
        // %4 the count of its bytes a build keeps.
        fillPattern(trPlural("the %1%5 ends inside a double-byte character (columns %2-%3): a build keeps "
                             "only its first byte",
                             "the %1%5 ends inside a double-byte character (columns %2-%3): a build keeps "
                             "only its first %4 bytes",
                             kept),
                    {nameOf(layout), decimal(begin), decimal(end), decimal(kept), typed(text, layout, end)}),
        std::string(text.substr(begin - 1, end - begin + 1))};
  }
  if (!lastField || isBlankButLineFeeds(text.substr(after - 1))) return {};
  std::size_t at = after;
  while (text[at - 1] == blank) ++at;
  LineFinding found = textRunsPastFinding(text, field, at, true);
  found.fix = cutAt(line, after - 1);
  return found;
}

}  // namespace

LineFinding textRunsPastFinding(std::string_view text, const StoredField& field, std::size_t column,
                                bool toTheEnd) {
  // The line's last text runs on to the line's end; another into the fields after it.
  std::size_t end = wordEnd(text, column);
  if (toTheEnd) {
    end = text.size();
    while (end > column && (text[end - 1] == blank || text[end - 1] == '\n')) --end;
  }
  const std::size_t over = end - field.layout.last();
  const std::string_view lost = text.substr(column - 1, end - column + 1);
  return {
      FindingKind::textTooLong, column - 1,
      // TRANSLATORS: %1 is the field ("name", "message"), %2 the text as typed in quotes with a blank
      // before it, or nothing, %3 its columns ("columns 7-20"), %4 the column it runs into, %5 the count
      // of bytes a build keeps, %6 the count of bytes past its columns, %7 the bytes lost in quotes with
      // a blank before them, or nothing.
      fillPattern(trPlural("the %1%2 runs past its %3 into column %4, one byte too many: a build keeps its "
                           "first %5 bytes and loses the rest%7",
                           "the %1%2 runs past its %3 into column %4, %6 bytes too many: a build keeps its "
                           "first %5 bytes and loses the rest%7",
                           over),
                  {nameOf(field.layout), typed(text, field.layout, end), columnsOf(field.layout),
                   decimal(column), decimal(field.layout.width), decimal(over), quoted(lost)}),
      std::string(lost)};
}

// A name or message begins inside a double-byte character, or ends inside one
// or runs past its columns at the line's end; one that begins early is the
// gap's finding.
Findings textPlaceRule(const DataLine& line, std::size_t i) {
  if (!isText(line, i)) return {};
  Findings found;
  const FieldLayout& layout = line.fields[i].layout;
  const Characters& characters = line.characters;
  if (!beginsEarly(line, i) && !characters.starts[layout.first - 1]) {
    std::size_t begin = layout.first - 1;
    while (!characters.starts[begin - 1]) --begin;
    found.push_back(
        {FindingKind::cutCharacter, begin - 1,
         // TRANSLATORS: %1 is the field ("name", "message"), %2 the column the character starts in.
         fillPattern(tr("the %1 begins inside a double-byte character that starts in column %2: a "
                        "build stores the character's second byte first"),
                     {nameOf(layout), decimal(begin)}),
         std::string(line.text.substr(begin - 1, layout.first - begin + 1))});
  }
  if (std::optional<LineFinding> end = textEnd(line, line.fields[i], i + 1 == line.fields.size()))
    found.push_back(std::move(*end));
  return found;
}

// What the stored bytes of a name or message hold.
Findings storedBytesRule(const DataLine& line, std::size_t i) {
  if (!isText(line, i)) return {};
  const StoredField& field = line.fields[i];
  Findings found = questionMarks(line.text, field);
  // A file saved as UTF-8 is one finding of its own (file_rules.cc), which tells
  // what its characters do; a blank before the text is one in any encoding.
  if (line.set.encoding == Encoding::utf8) {
    for (LineFinding& f : hiddenBlanks(line, field))
      if (f.bytes.starts_with(' ')) found.push_back(std::move(f));
    return found;
  }
  Findings hidden = hiddenBlanks(line, field), unshown = unshownBytes(line, field);
  found.insert(found.end(), std::make_move_iterator(hidden.begin()), std::make_move_iterator(hidden.end()));
  found.insert(found.end(), std::make_move_iterator(unshown.begin()), std::make_move_iterator(unshown.end()));
  return found;
}

// Bytes EF BF BD, U+FFFD in UTF-8, are what an editor puts for a character it
// could not read: Shift_JIS text opened as UTF-8 and saved loses its
// characters so.
Findings replacementCharacterRule(const DataLine& line) {
  const std::string_view text = line.text;
  const std::size_t at = text.find(replacementCharacter);
  if (at == std::string_view::npos) return {};
  std::size_t count = 0;
  for (std::size_t from = at; from != std::string_view::npos;
       from = text.find(replacementCharacter, from + replacementCharacter.size()))
    ++count;
  return {{FindingKind::replacementCharacter, at,
           // TRANSLATORS: %1 is the count of U+FFFD in the line, %2 says where lost text comes back from.
           fillPattern(tr("the bytes EF BF BD are U+FFFD, which an editor puts where it could not read a "
                          "character (%1 in this line): the text that stood here is lost, and a build stores "
                          "these bytes; %2"),
                       {decimal(count), tr(lostTextComesBack)}),
           std::string(replacementCharacter)}};
}

}  // namespace datainit
