// The rules of where a data line's fields stand: what stands in the blank
// columns between two fields, a number field that does not read as written or
// stands outside its columns, a line that ends before a number, and a place's
// group.
#include <algorithm>
#include <optional>

#include "datacore/digits.h"
#include "datacore/field_codec.h"
#include "datacore/group_lines.h"
#include "datacore/map_lines.h"
#include "datainit/check/line_rules.h"
#include "run/messages.h"
#include "run/text_pattern.h"

namespace datainit {

using namespace datacore;

namespace {

constexpr char blank = ' ';

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Hexadecimal written as other languages write it, 0x1F or 1F: the digits, or nothing.
std::string_view hexDigitsMeant(std::string_view written) {
  while (!written.empty() && written.front() == blank) written.remove_prefix(1);
  while (!written.empty() && written.back() == blank) written.remove_suffix(1);
  if (written.starts_with("0x") || written.starts_with("0X")) written.remove_prefix(2);
  const bool hex = !written.empty() && std::all_of(written.begin(), written.end(), isHexDigit);
  const bool letter = std::any_of(written.begin(), written.end(), [](char c) { return c > '9'; });
  return hex && letter ? written : std::string_view();
}

std::string hexText(std::int64_t value) {
  std::string text;
  do {
    text.insert(text.begin(), hexDigit(static_cast<unsigned>(value & 0xF)));
    value >>= 4;
  } while (value > 0);
  return "$" + text;
}

bool readsAsNumber(std::string_view written) { return parseNumber(written).errorPosition == 0; }

// A blank number field whose number stands after it, before the next field:
// where a wider text before it (UTF-8, say) has pushed it. Its columns, from 1.
struct Pushed {
  std::size_t at, end;
};

std::optional<Pushed> findPushedNumber(const DataLine& line, std::size_t i, bool early) {
  const StoredField& field = line.fields[i];
  if (!reached(line, i) || field.layout.kind != FieldKind::number || early) return {};
  const std::string_view text = line.text;
  if (!isBlank(fieldView(text, field.layout))) return {};
  // A build reads nothing past the last field, so what stands there (a note
  // that begins with a digit) is never taken for a pushed number.
  const std::size_t until =
      i + 1 == line.fields.size() ? field.layout.last() + 1 : line.fields[i + 1].layout.first;
  std::size_t at = field.layout.last() + 1;
  while (at < until && at <= text.size() && text[at - 1] == blank) ++at;
  if (at >= until || at > text.size() || !isNumberStart(text[at - 1])) return {};
  std::size_t end = at;  // up to the next field at most
  while (end < text.size() && end + 1 < until && isNumberByte(text[end])) ++end;
  if (!readsAsNumber(text.substr(at - 1, end - at + 1))) return {};
  return Pushed{at, end};
}

bool afterText(const DataLine& line, std::size_t i) {
  return i > 0 && line.fields[i - 1].layout.kind == FieldKind::text;
}

std::optional<Pushed> pushedNumber(const DataLine& line, std::size_t i) {
  const FieldPlace& place = line.places[i];
  if (place.pushedAt == 0) return {};
  return Pushed{place.pushedAt, place.pushedEnd};
}

std::size_t gapByte(const DataLine& line, std::size_t i) { return line.places[i].gapByte; }

// A number that fills its columns and goes on in column `next`.
std::optional<LineFinding> numberRunsOn(std::string_view text, const StoredField& field, std::size_t next) {
  if (next > text.size() || !isNumberByte(text[next - 1]) || text[field.layout.last() - 1] == blank)
    return {};
  std::size_t begin = field.layout.first;
  while (text[begin - 1] == blank) ++begin;
  std::size_t end = next;
  while (end < text.size() && isNumberByte(text[end])) ++end;
  const std::string_view written = text.substr(begin - 1, end - begin + 1);
  if (!readsAsNumber(written)) return {};
  return numberPlaceFinding(field, written, begin);
}

// A field written from the gap column `at`, before its columns, after a blank.
LineFinding beginsEarlyFinding(const DataLine& line, const StoredField& field, std::size_t at) {
  const std::string_view text = line.text;
  const std::size_t end = wordEnd(text, at);
  if (field.layout.kind == FieldKind::number) {
    const std::string_view written = text.substr(at - 1, end - at + 1);
    return readsAsNumber(written) ? numberPlaceFinding(field, written, at)
                                  : notANumberFinding(line, field, written, at);
  }
  const std::string name = nameOf(field.layout);
  const std::string early(text.substr(at - 1, field.layout.first - at + 1));
  if (!line.characters.starts[field.layout.first - 1])
    return {
        FindingKind::cutCharacter, at - 1,
        // TRANSLATORS: %1 is the field ("group", "name", "p1", ...), %2 the column it begins in, %3 its
        // columns ("columns 7-20").
        fillPattern(tr("the %1 begins in column %2, before its %3, inside a double-byte character: a build "
                       "stores it from the character's second byte"),
                    {name, decimal(at), columnsOf(field.layout)}),
        early};
  return {FindingKind::textTooLong, at - 1,
          // TRANSLATORS: %1 is the field ("group", "name", "p1", ...), %2 the column it begins in, %3 its
          // columns ("columns 7-20"), %4 the count of bytes dropped.
          fillPattern(trPlural("the %1 begins in column %2, before its %3: a build drops its first %4 byte",
                               "the %1 begins in column %2, before its %3: a build drops its first %4 bytes",
                               field.layout.first - at),
                      {name, decimal(at), columnsOf(field.layout), decimal(field.layout.first - at)}),
          early};
}

// A number written from the gap column `at` into its own field, right after
// the field before: a sign or a digit in the gap is lost to the number. Its
// end column, or 0.
std::size_t numberFromGapEnd(std::string_view text, const StoredField& field, std::size_t at) {
  if (field.layout.kind != FieldKind::number || !isNumberStart(text[at - 1])) return 0;
  const std::size_t end = wordEnd(text, at);
  if (end < field.layout.first || end > field.layout.last()) return 0;
  return readsAsNumber(text.substr(at - 1, end - at + 1)) ? end : 0;
}

// Something in column `at`, which must be blank; named from the column where
// its character begins.
LineFinding gapFinding(const DataLine& line, std::size_t i, std::size_t at) {
  const std::string_view text = line.text;
  const Characters& characters = line.characters;
  std::size_t begin = at;
  while (!characters.starts[begin - 1]) --begin;
  std::size_t end = begin;
  while (end < text.size() && !characters.starts[end]) ++end;
  const std::string first = i == 0 ? std::string(tr("label")) : nameOf(line.fields[i - 1].layout);
  const std::string second = nameOf(line.fields[i].layout);
  const std::string character = characterName(text, begin - 1, characters);
  return {
      FindingKind::gapNotBlank, begin - 1,
      begin == at
          // TRANSLATORS: %1 is the column, %2 and %3 the fields on either side ("label", "group"), %4 the
          // character there ("a tab", "'x'").
          ? fillPattern(tr("column %1, the blank between the %2 and the %3, holds %4: a build reads every "
                           "field from its own columns, so the fields from here on may come out shifted"),
                        {decimal(at), first, second, character})
          // TRANSLATORS: %1-%2 are the character's columns, %3 and %4 the fields on either side, %5 the blank
          // column, %6 the character ("a full-width blank (81 40)").
          : fillPattern(tr("columns %1-%2, across the blank between the %3 and the %4 (column %5), hold "
                           "%6: a build reads every field from its own columns, so the fields from here "
                           "on may come out shifted"),
                        {decimal(begin), decimal(end), first, second, decimal(at), character}),
      std::string(text.substr(begin - 1, end - begin + 1))};
}

}  // namespace

bool reached(const DataLine& line, std::size_t field) {
  return line.fields[field].layout.first <= line.text.size();
}

std::size_t wordEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] != blank) ++at;
  return at;
}

bool isNumberStart(char c) { return c == '+' || c == '-' || c == '$' || (c >= '0' && c <= '9'); }

bool isNumberByte(char c) { return isHexDigit(c); }

bool beginsEarly(const DataLine& line, std::size_t i) { return line.places[i].beginsEarly; }

std::vector<FieldPlace> placesOf(const DataLine& line) {
  std::vector<FieldPlace> places;
  places.reserve(line.fields.size());
  for (std::size_t i = 0; i < line.fields.size(); ++i) {
    FieldPlace place;
    // The gap before the field begins after the field before, or after its
    // number where that stands pushed into the gap.
    const std::size_t from =
        i == 0 ? labelWidth + 1 : std::max(line.fields[i - 1].layout.last(), places[i - 1].pushedEnd) + 1;
    const std::size_t to = std::min(line.fields[i].layout.first - 1, line.text.size());
    std::size_t at = from;
    while (at <= to && line.text[at - 1] == blank) ++at;
    place.gapByte = at > to ? 0 : at;
    if (place.gapByte != 0 && !(afterText(line, i) && !line.characters.starts[at - 1]))
      place.beginsEarly =
          (line.text[at - 2] == blank && wordEnd(line.text, at) >= line.fields[i].layout.first) ||
          numberFromGapEnd(line.text, line.fields[i], at) != 0;
    if (const std::optional<Pushed> pushed = findPushedNumber(line, i, place.beginsEarly)) {
      place.pushedAt = pushed->at;
      place.pushedEnd = pushed->end;
    }
    places.push_back(place);
  }
  return places;
}

LineFinding numberPlaceFinding(const StoredField& field, std::string_view written, std::size_t column) {
  // A value too wide in decimal may fit its columns in hexadecimal.
  const ParsedNumber meant = parseNumber(written);
  const std::string name = nameOf(field.layout);
  std::string hint;
  if (column < field.layout.first && (written.front() == '-' || written.front() == '+'))
    // TRANSLATORS: %1 is the column of the sign.
    hint = fillPattern(tr(" (the sign in column %1 is not read)"), {decimal(column)});
  // A sign or leading zeros in the gap before the field leave a build the value
  // the number means: fragile, a warning, and no other form to suggest.
  const bool storedAsMeant = meant.errorPosition == 0 && meant.value == field.number;
  if (!storedAsMeant && meant.errorPosition == 0 && meant.value > 0 && written.size() > field.layout.width &&
      hexText(meant.value).size() <= field.layout.width)
    hint =
        // TRANSLATORS: %1 is the number, %2 the field ("group", "name", "p1", ...), %3 the count of its
        // columns, %4 the number in hexadecimal ("$F4240").
        fillPattern(tr(" (%1 fits the %2's %3 columns in hexadecimal: %4)"),
                    {std::to_string(meant.value), name, decimal(field.layout.width), hexText(meant.value)});
  const std::string place =
      written.size() == 1
          // TRANSLATORS: %1 is a column of the line.
          ? fillPattern(tr("column %1"), {decimal(column)})
          // TRANSLATORS: %1-%2 are the first and last columns of what stands there.
          : fillPattern(tr("columns %1-%2"), {decimal(column), decimal(column + written.size() - 1)});
  return {FindingKind::numberTooWide, column - 1,
          // TRANSLATORS: %1 is the number as written in quotes, %2 where it stands ("columns 23-24"), %3 the
          // field ("group", "name", "p1", ...), %4 its columns, %5 the value a build stores, %6 a hint in
          // parentheses with a blank before it, or nothing.
          fillPattern(tr("%1 stands in %2, not in the %3's %4: a build stores %5 for the %3%6"),
                      {quoted(written).substr(1), place, name, columnsOf(field.layout),
                       std::to_string(field.number), hint}),
          std::string(written), StoredNumber{field.layout.name, field.number}, std::nullopt,
          storedAsMeant ? std::optional(Severity::warning) : std::nullopt};
}

namespace {

// 0x1F as C writes it, 1Fh as assemblers do: one reading, which $1F gives in as
// many bytes; "" for anything else. Bare digits such as 1F may be a word as well.
std::string hexMeant(std::string_view written) {
  std::string_view word = written.substr(0, written.find_last_not_of(blank) + 1);
  word.remove_prefix(std::min(word.size(), word.find_first_not_of(blank)));
  std::string_view hexDigits;
  if (word.starts_with("0x") || word.starts_with("0X"))
    hexDigits = word.substr(2);
  else if (word.ends_with('h') || word.ends_with('H'))
    hexDigits = word.substr(0, word.size() - 1);
  if (hexDigits.empty() || !std::all_of(hexDigits.begin(), hexDigits.end(), isHexDigit)) return "";
  return "$" + std::string(hexDigits);
}

// The ASCII digit or sign of a full-width one (０ to ９ are 82 4F to 82 58, － 81 7C, ＋ 81 7B), or 0.
char asciiOf(unsigned char lead, unsigned char trail) {
  if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) return static_cast<char>('0' + (trail - 0x4F));
  if (lead == 0x81 && trail == 0x7C) return '-';
  if (lead == 0x81 && trail == 0x7B) return '+';
  return 0;
}

// Full-width digits and signs among blanks, in ASCII; "" for anything else.
std::string fullWidthMeant(std::string_view written, const Characters& characters, std::size_t from) {
  std::string meant;
  for (std::size_t at = 0; at < written.size(); ++at) {
    if (written[at] == blank) continue;
    if (at + 1 >= written.size() || !characters.starts[from + at]) return "";
    const char ascii =
        asciiOf(static_cast<unsigned char>(written[at]), static_cast<unsigned char>(written[at + 1]));
    if (ascii == 0) return "";
    meant += ascii;
    ++at;
  }
  return meant;
}

// The number meant by a field's text that a build does not read, written as a
// build reads it, right-aligned in the bytes the text takes; "" where the text
// has no one reading that fits them.
std::string numberMeant(std::string_view written, const Characters& characters, std::size_t from) {
  std::string meant = hexMeant(written);
  if (meant.empty()) meant = fullWidthMeant(written, characters, from);
  if (meant.empty() || meant.size() > written.size() || !readsAsNumber(meant)) return "";
  return std::string(written.size() - meant.size(), blank) + meant;
}

}  // namespace

LineFinding notANumberFinding(const DataLine& line, const StoredField& field, std::string_view written,
                              std::size_t column) {
  const std::string_view text = line.text;
  std::string hint;
  const std::size_t from = column - 1;
  const std::string_view hexDigits = hexDigitsMeant(written);
  if (written.find('\t') != std::string_view::npos)
    hint = tr(" (a tab is no blank)");
  else if (holdsFullWidth(text, from, written.size(), line.characters, 0x81, 0x40, 0x40) ||
           (written.back() == '\x81' && text.substr(from + written.size()).starts_with("\x40")))
    hint = tr(" (a full-width blank is no blank)");
  else if (written.back() == blank)
    hint = tr(" (a number ends in the field's last column)");
  else if (holdsFullWidth(text, from, written.size(), line.characters, 0x82, 0x4F, 0x58))
    hint = tr(" (full-width digits are no number)");
  else if (!hexDigits.empty())
    // TRANSLATORS: %1 is the hexadecimal digits as written ("1F").
    hint = fillPattern(tr(" (hexadecimal is written $ and its digits: $%1)"), {hexDigits});
  const std::string name = nameOf(field.layout);
  // Quoted from the first byte of the character the field begins in: never a
  // second byte alone (ー is 81 5B, whose 5B alone shows as '[').
  std::size_t shownFrom = from;
  while (shownFrom > 0 && !line.characters.starts[shownFrom]) --shownFrom;
  const std::string shown = quoted(text.substr(shownFrom, from + written.size() - shownFrom));
  std::string message;
  if (column == field.layout.first)
    // TRANSLATORS: %1 is the field ("group", "name", "p1", ...), %2 its columns, %3 the text as
    // written in quotes with a blank before it, or nothing, %4 the value a build stores, %5 a hint
    // in parentheses, or nothing.
    message = fillPattern(tr("the %1 (%2)%3 does not read as a number: a build stores %4%5"),
                          {name, columnsOf(field.layout), shown, std::to_string(field.number), hint});
  else {
    const auto early =
        // TRANSLATORS: %1 is the field ("group", "name", "p1", ...), %2 the column it is written from,
        // %3 its columns, %4 the text as written in quotes with a blank before it, or nothing, %5 the
        // value a build stores, %6 a hint in parentheses, or nothing.
        tr("the %1, written from column %2 for its %3,%4 does not read as a number: a build stores %5%6");
    message = fillPattern(
        early, {name, decimal(column), columnsOf(field.layout), shown, std::to_string(field.number), hint});
  }
  LineFinding found{FindingKind::numberNotRead, column - 1, std::move(message), std::string(written),
                    StoredNumber{field.layout.name, field.number}};
  // Written in its own columns, the number meant is written there as a build reads it; one that
  // runs on past them (a full-width １７ in two columns) may mean more than they hold: no fix.
  const std::size_t after = from + written.size();
  const bool endsInItsColumns = after >= text.size() || text[after] == blank;
  const std::string meant = column == field.layout.first && !line.set.utf8File && endsInItsColumns
                                ? numberMeant(written, line.characters, from)
                                : std::string();
  if (!meant.empty()) found.fix = Fix{{{from, written.size(), meant}}, FixSafety::safe};
  // What a build cannot read it stores as 0: where the line means 0 (a 0 written
  // left-aligned, a full-width ０), it stores what is meant.
  const std::string_view left = written.substr(0, written.find_last_not_of(blank) + 1);
  const std::string reading = numberMeant(written, line.characters, from);
  const ParsedNumber value = parseNumber(reading.empty() ? left : std::string_view(reading));
  if (!left.empty() && value.errorPosition == 0 && value.value == field.number)
    found.severity = Severity::warning;
  return found;
}

// The columns before a field, from the end of the one before, must be blank; a
// byte there means a field runs past its columns or begins before them.
Findings gapRule(const DataLine& line, std::size_t i) {
  const std::size_t at = gapByte(line, i);
  if (at == 0) return {};
  const bool textBefore = afterText(line, i);
  // The rest of a character that the name before began: told with the name.
  if (textBefore && !line.characters.starts[at - 1]) return {};
  const StoredField& field = line.fields[i];
  if (line.text[at - 2] == blank && wordEnd(line.text, at) >= field.layout.first)
    return {beginsEarlyFinding(line, field, at)};
  if (const std::size_t end = numberFromGapEnd(line.text, field, at))
    return {numberPlaceFinding(field, line.text.substr(at - 1, end - at + 1), at)};
  if (textBefore) return {textRunsPastFinding(line.text, line.fields[i - 1], at)};
  if (i > 0)
    if (std::optional<LineFinding> found = numberRunsOn(line.text, line.fields[i - 1], at))
      return {std::move(*found)};
  return {gapFinding(line, i, at)};
}

// A blank number field is 0, as the build reads it, unless its number stands
// pushed after it; a number that does not read is stored as 0.
Findings numberRule(const DataLine& line, std::size_t i) {
  const StoredField& field = line.fields[i];
  if (!reached(line, i) || field.layout.kind != FieldKind::number || beginsEarly(line, i)) return {};
  if (const std::optional<Pushed> pushed = pushedNumber(line, i))
    return {numberPlaceFinding(field, line.text.substr(pushed->at - 1, pushed->end - pushed->at + 1),
                               pushed->at)};
  const std::string_view written = fieldView(line.text, field.layout);
  // No text that the columns hold is out of its field's range (the codec's
  // narrowing never changes a number read from them), so a number that reads
  // is stored as written.
  if (isBlank(written) || readsAsNumber(written)) return {};
  return {notANumberFinding(line, field, written, field.layout.first)};
}

// The number a name ends with after a tab or a run of blanks, as an editor's
// padding leaves it where the name was typed short or aligned with tabs: the
// number's columns in the line, from 1, or none.
std::optional<Pushed> numberEndingText(const DataLine& line, std::size_t i) {
  const StoredField& field = line.fields[i];
  const std::string_view stored = field.text.view();
  std::size_t at = stored.size();
  while (at > 0 && stored[at - 1] != blank && stored[at - 1] != '\t') --at;
  const std::string_view written = stored.substr(at);
  std::size_t gap = at;
  while (gap > 0 && (stored[gap - 1] == blank || stored[gap - 1] == '\t')) --gap;
  const bool padded = at - gap >= 2 || (at > gap && stored[at - 1] == '\t');
  if (gap == 0 || !padded || written.empty() || !isNumberStart(written.front()) || !readsAsNumber(written))
    return {};
  const std::size_t first = field.layout.first + at;
  return Pushed{first, first + written.size() - 1};
}

std::optional<std::size_t> textHoldingNumber(const DataLine& line) {
  for (std::size_t i = 0; i + 1 < line.fields.size(); ++i) {
    const StoredField& next = line.fields[i + 1];
    if (line.fields[i].layout.kind != FieldKind::text || next.layout.kind != FieldKind::number) continue;
    if (!reached(line, i) || !isBlank(fieldView(line.text, next.layout))) continue;
    if (numberEndingText(line, i)) return i;
  }
  return {};
}

// A number typed at the end of a name, in the name's columns, while its own
// field's columns are empty: the name was padded short or aligned with tabs,
// and a build stores the number as part of the name and 0 for the field.
Findings numberInTextRule(const DataLine& line) {
  const std::optional<std::size_t> i = textHoldingNumber(line);
  if (!i) return {};
  const StoredField& text = line.fields[*i];
  const StoredField& number = line.fields[*i + 1];
  const Pushed at = *numberEndingText(line, *i);
  const std::string_view written = line.text.substr(at.at - 1, at.end - at.at + 1);
  return {{FindingKind::numberTooWide, at.at - 1,
           // TRANSLATORS: %1 is the number as written, %2-%3 its columns, %4 the text field ("name"), %5
           // its columns ("columns 7-20"), %6 the number field ("initial value"), %7 that field's columns,
           // %8 the text as a build stores it in quotes with a blank before it, or nothing.
           fillPattern(tr("'%1' stands in columns %2-%3, inside the %4's %5, while the %6's %7 are empty: a "
                          "build stores it as part of the %4%8 and 0 for the %6"),
                       {written, decimal(at.at), decimal(at.end), nameOf(text.layout), columnsOf(text.layout),
                        nameOf(number.layout), columnsOf(number.layout), quoted(text.text.view())}),
           std::string(written), StoredNumber{number.layout.name, 0}}};
}

namespace {

// The line with `columns` blanks taken out at byte `at` (more than 0) or put in
// there (less than 0), as it was before the edit that shifted its fields.
std::optional<std::string> unshifted(std::string_view text, std::size_t at, int columns) {
  if (columns > 0) {
    const auto count = static_cast<std::size_t>(columns);
    if (at + count > text.size() || !isBlank(text.substr(at, count))) return {};
    return std::string(text.substr(0, at)) + std::string(text.substr(at + count));
  }
  if (at >= text.size() || text[at] == blank) return {};
  std::string line = std::string(text.substr(0, at)) +
                     std::string(static_cast<std::size_t>(-columns), blank) + std::string(text.substr(at));
  line.resize(std::min<std::size_t>(line.size(), Characters::maxBytes));
  return line;
}

// "the type 1, the p1 0, the p2 100, the p3 0, the message 'go'": what a build
// stores in each field from field `from` on.
std::string storedFrom(const DataLine& line, std::size_t from) {
  std::string stored;
  for (std::size_t i = from; i < line.fields.size(); ++i) {
    const StoredField& field = line.fields[i];
    if (!stored.empty()) stored += tr(", ");
    stored += field.layout.kind == FieldKind::number
                  // TRANSLATORS: %1 is a number field ("p1"), %2 the value a build stores in it.
                  ? fillPattern(tr("the %1 %2"), {nameOf(field.layout), std::to_string(field.number)})
                  // TRANSLATORS: %1 is a text field ("message"), %2 the text in quotes with a blank before
                  // it, or nothing.
                  : fillPattern(tr("the %1%2"), {nameOf(field.layout), quoted(field.text.view())});
  }
  return stored;
}

}  // namespace

void tabsForBlanksAlone(Findings& placed) {
  // A tab where the blank between two fields belongs, and nothing else of the
  // line out of its columns: every field reads whole, as the line means it.
  const auto tabInGap = [](const LineFinding& f) {
    return f.kind == FindingKind::gapNotBlank && f.bytes == "\t";
  };
  if (placed.empty() || !std::all_of(placed.begin(), placed.end(), tabInGap)) return;
  for (LineFinding& f : placed) f.severity = Severity::warning;
}

Findings shiftedFieldsRule(const DataLine& line, const Findings& placed) {
  // A shift moves two fields at least: one field out of its columns is that field's finding.
  for (std::size_t i = 0; i + 1 < line.fields.size() && reached(line, i); ++i) {
    const std::size_t at = i == 0 ? labelWidth : line.fields[i - 1].layout.last();  // the gap's byte
    const auto after = [&](const LineFinding& f) { return f.index >= at; };
    if (std::count_if(placed.begin(), placed.end(), after) < 2) continue;
    for (const int columns : {1, 2, -1}) {
      const std::optional<std::string> before = unshifted(line.text, at, columns);
      if (!before) continue;
      const Text text(*before);
      const DataLine undone(line.source, line.set, text, {line.cut, line.afterMark});
      const Findings left = placeFindings(undone);
      if (std::any_of(left.begin(), left.end(), after)) continue;
      const std::string stored = storedFrom(line, i);
      // Where each field still stores what it stores unshifted (blanks read as
      // 0, an empty message), the line is fragile but its record is as meant.
      const bool storedAsMeant =
          std::equal(line.fields.begin() + static_cast<std::ptrdiff_t>(i), line.fields.end(),
                     undone.fields.begin() + static_cast<std::ptrdiff_t>(i),
                     [](const StoredField& a, const StoredField& b) {
                       return a.number == b.number && a.text == b.text;
                     });
      return {
          {FindingKind::shiftedFields, at,
           columns > 0
               // TRANSLATORS: %1 is the count of blanks typed, %2 the column of the first, %3 what a
               // build stores in each field after them ("the p1 0, the p2 100, the message 'go'").
               ? fillPattern(trPlural("a blank typed in column %2 moves the fields after it one column to "
                                      "the right: a build stores %3",
                                      "%1 blanks typed from column %2 on move the fields after them %1 "
                                      "columns to the right: a build stores %3",
                                      static_cast<std::uint64_t>(columns)),
                             {decimal(static_cast<std::uint64_t>(columns)), decimal(at + 1), stored})
               // TRANSLATORS: %1 is the column the shifted fields begin in, %2 what a build stores in
               // each field from there on ("the p1 0, the p2 100, the message 'go'").
               : fillPattern(tr("the fields from column %1 on stand one column to the left of their columns, "
                                "as where a byte before them is missing: a build stores %2"),
                             {decimal(at + 1), stored}),
           std::string(line.text.substr(at, 1)), std::nullopt,
           // The blanks typed taken out, or the one missing put back: each field in its columns again.
           columns > 0
               ? Fix{{{at, static_cast<std::uint64_t>(columns), ""}}, FixSafety::safe}
               : Fix{{{at, 0, std::string(static_cast<std::size_t>(-columns), blank)}}, FixSafety::safe},
           storedAsMeant ? std::optional(Severity::warning) : std::nullopt}};
    }
  }
  return {};
}

// An empty text is what a short line means; a missing number is not.
Findings lineEndsEarlyRule(const DataLine& line) {
  const auto unreached = std::find_if(line.fields.begin(), line.fields.end(), [&](const StoredField& f) {
    return f.layout.first > line.text.size();
  });
  const auto missing = std::find_if(unreached, line.fields.end(),
                                    [](const StoredField& f) { return f.layout.kind == FieldKind::number; });
  if (missing == line.fields.end()) return {};
  return {{FindingKind::lineEndsEarly, line.text.size(),
           fillPattern(missing + 1 == line.fields.end()
                           // TRANSLATORS: %1 is the column after the line's end, %2 the number field it does
                           // not reach ("initial value"), %3 that field's columns.
                           ? tr("the line ends in column %1, before the %2 (%3): a build stores 0 for it")
                           // TRANSLATORS: %1 is the column after the line's end, %2 the number field it does
                           // not reach ("p1"), %3 that field's columns.
                           : tr("the line ends in column %1, before the %2 (%3): a build stores 0 for it, "
                                "and the fields after it blank"),
                       {decimal(line.text.size() + 1), nameOf(missing->layout), columnsOf(missing->layout)}),
           "", StoredNumber{missing->layout.name, 0}}};
}

// A number at the end of the data may run on into the blank after it; a blank
// last number with a number right after it and nothing after that is the number
// a column late. A note there has words after its digits, and one that stands
// further off is never taken for the field's number.
Findings lastNumberRule(const DataLine& line) {
  const std::string_view text = line.text;
  const StoredField& field = line.fields.back();
  if (!reached(line, line.fields.size() - 1) || field.layout.kind != FieldKind::number) return {};
  const std::size_t at = field.layout.last() + 1;
  if (std::optional<LineFinding> found = numberRunsOn(text, field, at)) return {std::move(*found)};
  if (at > text.size() || !isBlank(fieldView(text, field.layout)) || !isNumberStart(text[at - 1])) return {};
  const std::size_t end = wordEnd(text, at);
  const std::string_view written = text.substr(at - 1, end - at + 1);
  if (!isBlank(text.substr(end)) || !readsAsNumber(written)) return {};
  return {numberPlaceFinding(field, written, at)};
}

// A place's group is one of the 13 groups of group.dtf; a place left blank has
// none.
Findings noSuchGroupRule(const DataLine& line) {
  const MapRecord place = parseMapLine(line.line);
  if (place.groupNumber >= 1 && place.groupNumber <= groupRecordCount) return {};
  if (place.groupNumber == 0 && place.name.empty() && place.initialValue == 0) return {};
  return {{FindingKind::noSuchGroup, mapGroupField.first - 1,
           // TRANSLATORS: %1 is the group number a build stores for the place.
           fillPattern(tr("the place's group %1 is none of the groups 1 to 13 that group.dtf holds: a build "
                          "stores it all the same, and the place belongs to no group"),
                       {std::to_string(place.groupNumber)}),
           std::string(fieldView(line.text, mapGroupField)),
           StoredNumber{mapGroupField.name, place.groupNumber}}};
}

}  // namespace datainit
