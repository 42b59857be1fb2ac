#include "datainit/check/line_check.h"

#include <algorithm>
#include <cstdint>

#include "datacore/card_lines.h"
#include "datacore/digits.h"
#include "datacore/field_codec.h"
#include "datacore/field_layout.h"
#include "datacore/group_lines.h"
#include "datacore/map_lines.h"
#include "host/text_encoding.h"
#include "run/messages.h"
#include "run/text_pattern.h"

namespace datainit {

using namespace datacore;

namespace {

constexpr char cr = '\r';
constexpr char lf = '\n';
constexpr char blank = ' ';

std::uint8_t byteAt(std::string_view bytes, std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); }

bool inRange(std::uint8_t b, std::uint8_t low, std::uint8_t high) { return b >= low && b <= high; }

}  // namespace

bool isBlank(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == blank; });
}

namespace {

std::string columns(const FieldLayout& field) {
  return fillPattern(tr("columns %1-%2"), {decimal(field.first), decimal(field.last())});
}

// The fields' names as the messages say them: each layout's own (field_layout.h),
// looked up as it stands. The list is for xgettext, which reads no header of
// the library.
[[maybe_unused]] constexpr std::string_view fieldNames[] = {N_("group"), N_("name"), N_("initial value"),
                                                            N_("value"), N_("type"), N_("p1"),
                                                            N_("p2"),    N_("p3"),   N_("message")};

std::string nameOf(const FieldLayout& field) { return std::string(tr(field.name)); }

// "place", "group", "card" in the run's language (sources.h).
[[maybe_unused]] constexpr std::string_view recordNames[] = {N_("place"), N_("group"), N_("card")};

std::string recordOf(Source source) { return std::string(tr(recordName(source))); }

// Whether the bytes show as text in an editor: Shift_JIS characters (code page
// 932, printable ASCII among them) and no control byte.
bool showsAsText(std::string_view bytes) {
  const bool control =
      std::any_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0 && (c < 0x20 || c == 0x7F); });
  return !control && utf8FromCp932(bytes).has_value();
}

}  // namespace

std::string quotedText(std::string_view bytes, bool codePageConverts) {
  if (codePageConverts) return showsAsText(bytes) ? " '" + std::string(bytes) + "'" : "";
  // Without the converter nothing tells which bytes make characters: the quote
  // shows what is not plain ASCII as \xNN rather than go missing.
  std::string shown;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    shown += b >= 0x20 && b < 0x7F ? std::string(1, c) : datacore::escapedByte(b);
  }
  return " '" + shown + "'";
}

namespace {

std::string quoted(std::string_view bytes) { return quotedText(bytes, datacore::cp932Converts()); }

struct StoredField {
  FieldLayout layout;
  std::int32_t number = 0;
  Text text;
};

// The fields of the line, in column order, with what the build's own parser
// makes of each.
std::vector<StoredField> storedFields(Source source, const Text& line) {
  switch (source) {
    case Source::map: {
      const MapRecord place = parseMapLine(line);
      return {{mapGroupField, place.groupNumber, {}},
              {mapNameField, 0, place.name},
              {mapValueField, place.initialValue, {}}};
    }
    case Source::group: {
      const GroupRecord group = parseGroupLine(line);
      return {{groupNameField, 0, group.name}, {groupValueField, group.value, {}}};
    }
    case Source::card: {
      const CardRecord card = parseCardLine(line);
      return {{cardTypeField, card.type, {}},
              {cardP1Field, card.p1, {}},
              {cardP2Field, card.p2, {}},
              {cardP3Field, card.p3, {}},
              {cardMessageField, 0, card.message}};
    }
  }
  return {};
}

// The character that begins at byte `at` of the line, as a message names it:
// what a person sees in an editor, or the bytes where nothing shows.
std::string characterName(std::string_view text, std::size_t at, const Characters& characters) {
  const std::uint8_t b = byteAt(text, at);
  std::size_t length = 1;
  while (at + length < text.size() && !characters.starts[at + length]) ++length;
  if (length == 2) {
    const std::uint8_t trail = byteAt(text, at + 1);
    const std::string bytes = hexByte(b) + " " + hexByte(trail);
    const std::string shown = quoted(text.substr(at, 2));
    if (b == 0x81 && trail == 0x40) return fillPattern(tr("a full-width blank (%1)"), {bytes});
    if (b == 0x82 && inRange(trail, 0x4F, 0x58))
      return fillPattern(tr("a full-width digit%1 (%2)"), {shown, bytes});
    return fillPattern(tr("a double-byte character%1 (%2)"), {shown, bytes});
  }
  if (b == '\t') return std::string(tr("a tab"));
  if (b == 0) return std::string(tr("a NUL byte"));
  if (b > 0x20 && b < 0x7F) return "'" + std::string(1, static_cast<char>(b)) + "'";
  // Half-width katakana, one byte each in Shift_JIS.
  if (b >= 0xA1 && b <= 0xDF)
    return fillPattern(tr("a half-width katakana%1 (%2)"), {quoted(text.substr(at, 1)), hexByte(b)});
  return fillPattern(tr("the byte %1"), {hexByte(b)});
}

// Whether a full-width character of these bytes stands among the characters of
// the line from byte `from` on: Shift_JIS full-width digits are 82 4F to 82 58,
// the full-width blank 81 40.
bool holdsFullWidth(std::string_view text, std::size_t from, std::size_t size, const Characters& characters,
                    std::uint8_t lead, std::uint8_t low, std::uint8_t high) {
  for (std::size_t at = from; at + 1 < from + size && at + 1 < text.size(); ++at)
    if (characters.starts[at] && byteAt(text, at) == lead && inRange(byteAt(text, at + 1), low, high))
      return true;
  return false;
}

// Blanks and LFs only: the bytes after a line's last field that hold nothing
// (an LF there is the line-end finding's).
bool isBlankButLineFeeds(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == blank || c == lf; });
}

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

bool isNumberByte(char c) { return isHexDigit(c); }

class LineChecker {
 public:
  LineChecker(Source source, Encoding encoding, const Text& line)
      : source_(source), encoding_(encoding), line_(line) {}

  std::vector<LineFinding> run() {
    checkLine();
    return std::move(findings_);
  }

 private:
  void add(FindingKind kind, std::size_t index, std::string message, std::string_view bytes = {}) {
    findings_.push_back({kind, index, std::move(message), std::string(bytes)});
  }

  void checkLine() {
    if (!checkFields()) return;
    checkReplacementCharacters();
    if (source_ == Source::map) checkGroup();
  }

  // The fields one by one; false when the line is no line of fields at all.
  bool checkFields() {
    const std::string_view text = line_.view();
    const std::string record = recordOf(source_);
    if (isBlank(text)) {
      add(FindingKind::emptyDataLine, 0,
          fillPattern(text.empty()
                          ? tr("an empty line is a data line: a build stores a blank %1 for it (a line "
                               "to skip begins with ';')")
                          : tr("a line of blanks is a data line: a build stores a blank %1 for it (a "
                               "line to skip begins with ';')"),
                      {record}));
      return false;
    }
    if (checkMisplacedMark(text) || checkOtherCommentMark(text)) return false;
    const std::vector<StoredField> fields = storedFields(source_, line_);
    if (checkNoLineOfItsSet(text, fields)) return false;
    characters_ = charactersOf(text, encoding_);
    const Characters& characters = characters_;
    std::size_t gapFrom = labelWidth + 1;
    explainedTo_ = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const StoredField& field = fields[i];
      const StoredField* before = i == 0 ? nullptr : &fields[i - 1];
      const bool last = i + 1 == fields.size();
      if (field.layout.first > text.size()) {
        // The columns up to the line's end are looked at whatever its length.
        if (gapFrom <= text.size()) checkGap(text, characters, gapFrom, before, field);
        // An empty text is what a short line means; a missing number is not.
        const auto missing =
            std::find_if(fields.begin() + static_cast<std::ptrdiff_t>(i), fields.end(),
                         [](const StoredField& f) { return f.layout.kind == FieldKind::number; });
        if (missing != fields.end())
          add(FindingKind::lineEndsEarly, text.size(),
              fillPattern(missing + 1 == fields.end()
                              ? tr("the line ends in column %1, before the %2 (%3): a build stores 0 for it")
                              : tr("the line ends in column %1, before the %2 (%3): a build stores 0 for it, "
                                   "and the fields after it blank"),
                          {decimal(text.size() + 1), nameOf(missing->layout), columns(missing->layout)}));
        return true;
      }
      const bool beganEarly = checkGap(text, characters, gapFrom, before, field);
      if (field.layout.kind == FieldKind::text)
        checkText(text, characters, field, last, beganEarly);
      else if (!beganEarly)
        // A build reads nothing past the last field, so what stands there (a note
        // that begins with a digit) is never taken for a pushed number.
        checkNumber(text, field, last ? field.layout.last() + 1 : fields[i + 1].layout.first);
      gapFrom = std::max(field.layout.last(), explainedTo_) + 1;
    }
    // A number at the end of the data may run on into the blank after it.
    const StoredField& last = fields.back();
    if (last.layout.kind == FieldKind::number && !checkNumberRunsOn(text, last, gapFrom))
      checkLastNumberPushed(text, last);
    return true;
  }

  // A blank last number with a number right after it and nothing after that:
  // the number a column late. A note there has words after its digits, and one
  // that stands further off is never taken for the field's number.
  void checkLastNumberPushed(std::string_view text, const StoredField& field) {
    const std::size_t at = field.layout.last() + 1;
    if (at > text.size() || !isBlank(fieldView(text, field.layout)) || !isNumberStart(text[at - 1])) return;
    const std::size_t end = wordEnd(text, at);
    const std::string_view written = text.substr(at - 1, end - at + 1);
    if (!isBlank(text.substr(end)) || parseNumber(written).errorPosition != 0) return;
    reportNumberPlace(field, written, at);
  }

  // A line whose label and number columns hold no digit (and none of whose
  // number columns is blank or reads as a number, as $A does) is no line of the
  // file's fields: a title or note that lost its ';', or the rest of a
  // text that an editor wrapped onto a line of its own. Its fields' findings would only say so column by
  // column.
  bool checkNoLineOfItsSet(std::string_view text, const std::vector<StoredField>& fields) {
    const auto holdsDigit = [](std::string_view bytes) {
      return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (holdsDigit(columnView(text, 1, labelWidth))) return false;
    bool reached = false;
    for (const StoredField& field : fields) {
      if (field.layout.kind != FieldKind::number || field.layout.first > text.size()) continue;
      const std::string_view written = fieldView(text, field.layout);
      if (isBlank(written) || holdsDigit(written) || parseNumber(written).errorPosition == 0) return false;
      reached = true;
    }
    if (!reached) return false;
    add(FindingKind::noLineOfItsSet, 0,
        fillPattern(
            tr("the line reads as no line of %1: neither its label (columns 1-2) nor any of its number "
               "columns holds a digit, as in a title or note without its ';' or a text an editor wrapped "
               "onto a line of its own; a build stores it as a %2 all the same (a line to skip begins "
               "with ';')"),
            {sourceFileName(source_), recordOf(source_)}),
        text.substr(0, std::min<std::size_t>(text.size(), 8)));
    return true;
  }

  // Bytes EF BF BD, U+FFFD in UTF-8, are what an editor puts for a character it
  // could not read: Shift_JIS text opened as UTF-8 and saved loses its
  // characters so.
  void checkReplacementCharacters() {
    const std::string_view text = line_.view();
    const std::size_t at = text.find(replacementCharacter);
    if (at == std::string_view::npos) return;
    std::size_t count = 0;
    for (std::size_t from = at; from != std::string_view::npos;
         from = text.find(replacementCharacter, from + replacementCharacter.size()))
      ++count;
    add(FindingKind::replacementCharacter, at,
        fillPattern(
            tr("the bytes EF BF BD are U+FFFD, which an editor puts where it could not read a character "
               "(%1 in this line): the text that stood here is lost, and a build stores these bytes; %2"),
            {decimal(count), tr(lostTextComesBack)}),
        replacementCharacter);
  }

  // A place's group is one of the 13 groups of group.dtf; a place left blank has
  // none.
  void checkGroup() {
    const MapRecord place = parseMapLine(line_);
    if (place.groupNumber >= 1 && place.groupNumber <= groupRecordCount) return;
    if (place.groupNumber == 0 && place.name.empty() && place.initialValue == 0) return;
    // A group column that does not read as written is told so already.
    const bool toldAlready = std::any_of(findings_.begin(), findings_.end(), [](const LineFinding& f) {
      return f.index < mapGroupField.last() && f.kind != FindingKind::replacementCharacter;
    });
    if (toldAlready) return;
    add(FindingKind::noSuchGroup, mapGroupField.first - 1,
        fillPattern(
            tr("the place's group %1 is none of the groups 1 to 13 that group.dtf holds: a build stores "
               "it all the same, and the place belongs to no group"),
            {std::to_string(place.groupNumber)}),
        fieldView(line_.view(), mapGroupField));
  }

  // A line marked to be skipped the way other files mark one: '#', or '//' where
  // it ends no card list.
  bool checkOtherCommentMark(std::string_view text) {
    const bool hash = text.starts_with("#");
    if (!hash && !(source_ != Source::card && text.starts_with("//"))) return false;
    add(FindingKind::otherCommentMark, 0,
        fillPattern(
            hash ? tr("'#' in column 1 marks no comment: a build reads this line as a %1 (a line to skip "
                      "begins with ';')")
                 : tr("'//' in column 1 ends only a card list: a build reads this line as a %1 (a line to "
                      "skip begins with ';')"),
            {recordOf(source_)}),
        text.substr(0, hash ? 1 : 2));
    return true;
  }

  // ";" or "//" with blanks (or a byte order mark) before it is no comment and no
  // end line.
  bool checkMisplacedMark(std::string_view text) {
    std::size_t at = text.starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
    while (at < text.size() && text[at] == blank) ++at;
    const std::string_view rest = text.substr(at);
    const bool comment = rest.starts_with(";");
    const bool endLine = source_ == Source::card && rest.starts_with("//");
    if (!comment && !endLine) return false;
    const std::string before = text.starts_with(byteOrderMark)
                                   ? std::string(tr("a UTF-8 byte order mark (the file's first bytes)"))
                               : at == 1 ? std::string(tr("a blank"))
                                         : fillPattern(tr("%1 blanks"), {decimal(at)});
    add(FindingKind::misplacedMark, 0,
        fillPattern(comment
                        ? tr("a comment begins with ';' in column 1, but %1 comes first: a build reads this "
                             "line as a %2")
                        : tr("the end line begins with '//' in column 1, but %1 comes first: a build reads "
                             "this line as a %2"),
                    {before, recordOf(source_)}),
        text.substr(0, at + 1));
    return true;
  }

  // The columns from `from` to the field must be blank; a byte there means a field
  // runs past its columns or begins before them. True when `field` begins early,
  // which is reported here.
  bool checkGap(std::string_view text, const Characters& characters, std::size_t from,
                const StoredField* before, const StoredField& field) {
    const std::size_t to = std::min(field.layout.first - 1, text.size());  // the last gap column there is
    std::size_t at = from;
    while (at <= to && text[at - 1] == blank) ++at;
    if (at > to) return false;
    const bool afterText = before != nullptr && before->layout.kind == FieldKind::text;
    // The rest of a character that the name before began: reported with the name.
    if (afterText && !characters.starts[at - 1]) return false;
    if (text[at - 2] == blank && checkBeginsEarly(text, characters, field, at)) return true;
    if (checkNumberBeginsInGap(text, field, at)) return true;
    if (afterText)
      reportTextRunsPast(text, *before, at);
    else if (before == nullptr || !checkNumberRunsOn(text, *before, at))
      reportGap(text, characters, before, field, at);
    return false;
  }

  // Something in column `at`, which must be blank; named from the column where
  // its character begins.
  void reportGap(std::string_view text, const Characters& characters, const StoredField* before,
                 const StoredField& field, std::size_t at) {
    std::size_t begin = at;
    while (!characters.starts[begin - 1]) --begin;
    std::size_t end = begin;
    while (end < text.size() && !characters.starts[end]) ++end;
    const std::string first = before == nullptr ? std::string(tr("label")) : nameOf(before->layout);
    const std::string character = characterName(text, begin - 1, characters);
    add(FindingKind::gapNotBlank, begin - 1,
        begin == at
            ? fillPattern(
                  tr("column %1, the blank between the %2 and the %3, holds %4: a build reads every field "
                     "from its own columns, so the fields from here on may come out shifted"),
                  {decimal(at), first, nameOf(field.layout), character})
            : fillPattern(
                  tr("columns %1-%2, across the blank between the %3 and the %4 (column %5), hold %6: a "
                     "build reads every field from its own columns, so the fields from here on may come "
                     "out shifted"),
                  {decimal(begin), decimal(end), first, nameOf(field.layout), decimal(at), character}),
        text.substr(begin - 1, end - begin + 1));
  }

  // The end column of the bytes from `at` up to the next blank or the line's end.
  static std::size_t wordEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] != blank) ++at;
    return at;
  }

  // A field written from column `at`, before its columns, after a blank.
  bool checkBeginsEarly(std::string_view text, const Characters& characters, const StoredField& field,
                        std::size_t at) {
    const std::size_t end = wordEnd(text, at);
    if (end < field.layout.first) return false;  // the bytes end before the field
    const std::string name = nameOf(field.layout);
    if (field.layout.kind == FieldKind::number) {
      const std::string_view written = text.substr(at - 1, end - at + 1);
      if (parseNumber(Text(written)).errorPosition == 0)
        reportNumberPlace(field, written, at);
      else
        reportNotANumber(field, written, at);
      return true;
    }
    const std::string_view early = text.substr(at - 1, field.layout.first - at + 1);
    if (!characters.starts[field.layout.first - 1])
      add(FindingKind::cutCharacter, at - 1,
          fillPattern(tr("the %1 begins in column %2, before its %3, inside a double-byte character: a build "
                         "stores it from the character's second byte"),
                      {name, decimal(at), columns(field.layout)}),
          early);
    else
      add(FindingKind::textTooLong, at - 1,
          fillPattern(trPlural("the %1 begins in column %2, before its %3: a build drops its first %4 byte",
                               "the %1 begins in column %2, before its %3: a build drops its first %4 bytes",
                               field.layout.first - at),
                      {name, decimal(at), columns(field.layout), decimal(field.layout.first - at)}),
          early);
    return true;
  }

  // A number written from the gap column `at` into its own field, right after
  // the field before: a sign or a digit in the gap is lost to the number.
  bool checkNumberBeginsInGap(std::string_view text, const StoredField& field, std::size_t at) {
    if (field.layout.kind != FieldKind::number || !isNumberStart(text[at - 1])) return false;
    const std::size_t end = wordEnd(text, at);
    if (end < field.layout.first || end > field.layout.last()) return false;
    const std::string_view written = text.substr(at - 1, end - at + 1);
    if (parseNumber(written).errorPosition != 0) return false;
    reportNumberPlace(field, written, at);
    return true;
  }

  // A number that fills its columns and goes on in column `next`.
  bool checkNumberRunsOn(std::string_view text, const StoredField& field, std::size_t next) {
    if (next > text.size() || !isNumberByte(text[next - 1]) || text[field.layout.last() - 1] == blank)
      return false;
    std::size_t begin = field.layout.first;
    while (text[begin - 1] == blank) ++begin;
    std::size_t end = next;
    while (end < text.size() && isNumberByte(text[end])) ++end;
    const std::string_view written = text.substr(begin - 1, end - begin + 1);
    if (parseNumber(Text(written)).errorPosition != 0) return false;
    reportNumberPlace(field, written, begin);
    return true;
  }

  void reportNumberPlace(const StoredField& field, std::string_view written, std::size_t column) {
    // A value too wide in decimal may fit its columns in hexadecimal.
    const ParsedNumber meant = parseNumber(Text(written));
    const std::string name = nameOf(field.layout);
    std::string hint;
    if (column < field.layout.first && (written.front() == '-' || written.front() == '+'))
      hint = fillPattern(tr(" (the sign in column %1 is not read)"), {decimal(column)});
    if (meant.errorPosition == 0 && meant.value > 0 && written.size() > field.layout.width &&
        hexText(meant.value).size() <= field.layout.width)
      hint =
          fillPattern(tr(" (%1 fits the %2's %3 columns in hexadecimal: %4)"),
                      {std::to_string(meant.value), name, decimal(field.layout.width), hexText(meant.value)});
    const std::string place =
        written.size() == 1
            ? fillPattern(tr("column %1"), {decimal(column)})
            : fillPattern(tr("columns %1-%2"), {decimal(column), decimal(column + written.size() - 1)});
    add(FindingKind::numberTooWide, column - 1,
        fillPattern(tr("%1 stands in %2, not in the %3's %4: a build stores %5 for the %3%6"),
                    {quoted(written).substr(1), place, name, columns(field.layout),
                     std::to_string(field.number), hint}),
        written);
  }

  static bool isNumberStart(char c) { return c == '+' || c == '-' || c == '$' || (c >= '0' && c <= '9'); }

  // A blank number field is 0, as the build reads it, unless its number stands
  // after it, before column `until`: where a wider text before it (UTF-8, say)
  // has pushed it.
  void checkNumber(std::string_view text, const StoredField& field, std::size_t until) {
    const Text written = fieldText(Text(text), field.layout);
    if (isBlank(written.view())) {
      std::size_t at = field.layout.last() + 1;
      while (at < until && at <= text.size() && text[at - 1] == blank) ++at;
      if (at >= until || at > text.size() || !isNumberStart(text[at - 1])) return;
      std::size_t end = at;  // up to the next field at most
      while (end < text.size() && end + 1 < until && isNumberByte(text[end])) ++end;
      const std::string_view pushed = text.substr(at - 1, end - at + 1);
      if (parseNumber(Text(pushed)).errorPosition != 0) return;
      reportNumberPlace(field, pushed, at);
      explainedTo_ = end;
      return;
    }
    // No text that the columns hold is out of its field's range (the codec's
    // narrowing never changes a number read from them), so a number that reads
    // is stored as written.
    if (parseNumber(written).errorPosition != 0) reportNotANumber(field, written.view(), field.layout.first);
  }

  // Text written for a number field from `column` on that does not read as one.
  void reportNotANumber(const StoredField& field, std::string_view written, std::size_t column) {
    std::string hint;
    const std::size_t from = column - 1;
    const std::string_view hexDigits = hexDigitsMeant(written);
    if (written.find('\t') != std::string_view::npos)
      hint = tr(" (a tab is no blank)");
    else if (holdsFullWidth(line_.view(), from, written.size(), characters_, 0x81, 0x40, 0x40) ||
             (written.back() == '\x81' && line_.view().substr(from + written.size()).starts_with("\x40")))
      hint = tr(" (a full-width blank is no blank)");
    else if (written.back() == blank)
      hint = tr(" (a number ends in the field's last column)");
    else if (holdsFullWidth(line_.view(), from, written.size(), characters_, 0x82, 0x4F, 0x58))
      hint = tr(" (full-width digits are no number)");
    else if (!hexDigits.empty())
      hint = fillPattern(tr(" (hexadecimal is written $ and its digits: $%1)"), {hexDigits});
    const std::string name = nameOf(field.layout);
    add(FindingKind::numberNotRead, column - 1,
        column == field.layout.first
            ? fillPattern(tr("the %1 (%2)%3 does not read as a number: a build stores %4%5"),
                          {name, columns(field.layout), quoted(written), std::to_string(field.number), hint})
            : fillPattern(
                  tr("the %1, written from column %2 for its %3,%4 does not read as a number: a build "
                     "stores %5%6"),
                  {name, decimal(column), columns(field.layout), quoted(written),
                   std::to_string(field.number), hint}),
        written);
  }

  // The text as the editor typed it, from the field's first column up to byte
  // `end` of the line, quoted where it shows as text (else nothing).
  static std::string typed(std::string_view text, const FieldLayout& layout, std::size_t end) {
    std::string_view written = text.substr(layout.first - 1, end - (layout.first - 1));
    while (!written.empty() && written.back() == blank) written.remove_suffix(1);
    return quoted(written);
  }

  void reportTextRunsPast(std::string_view text, const StoredField& field, std::size_t column) {
    const std::size_t end = wordEnd(text, column);
    const std::string_view past = text.substr(column - 1, end - column + 1);
    add(FindingKind::textTooLong, column - 1,
        fillPattern(tr("the %1%2 runs past its %3 into column %4: a build keeps its first %5 bytes"),
                    {nameOf(field.layout), typed(text, field.layout, end), columns(field.layout),
                     decimal(column), decimal(field.layout.width)}),
        past);
  }

  void checkText(std::string_view text, const Characters& characters, const StoredField& field,
                 bool lastField, bool beganEarly) {
    const FieldLayout& layout = field.layout;
    if (!beganEarly && !characters.starts[layout.first - 1]) {
      std::size_t begin = layout.first - 1;
      while (!characters.starts[begin - 1]) --begin;
      add(FindingKind::cutCharacter, begin - 1,
          fillPattern(
              tr("the %1 begins inside a double-byte character that starts in column %2: a build stores "
                 "the character's second byte first"),
              {nameOf(layout), decimal(begin)}),
          text.substr(begin - 1, layout.first - begin + 1));
    }
    const std::size_t after = layout.last() + 1;  // the column after the field
    if (after <= text.size() && !characters.starts[after - 1]) {
      std::size_t begin = after - 1;
      while (!characters.starts[begin - 1]) --begin;
      std::size_t end = after;
      while (end < text.size() && !characters.starts[end]) ++end;
      const std::size_t kept = after - begin;
      add(FindingKind::cutCharacter, begin - 1,
          fillPattern(
              kept == 1 ? tr("the %1%5 ends inside a double-byte character (columns %2-%3): a build keeps "
                             "only its first byte")
                        : tr("the %1%5 ends inside a double-byte character (columns %2-%3): a build keeps "
                             "only its first %4 bytes"),
              {nameOf(layout), decimal(begin), decimal(end), decimal(kept), typed(text, layout, end)}),
          text.substr(begin - 1, end - begin + 1));
    } else if (lastField && after <= text.size() && !isBlankButLineFeeds(text.substr(after - 1))) {
      std::size_t at = after;
      while (text[at - 1] == blank) ++at;
      reportTextRunsPast(text, field, at);
    }
    checkStoredBytes(text, characters, field);
  }

  // What the stored bytes of a name or message hold.
  void checkStoredBytes(std::string_view text, const Characters& characters, const StoredField& field) {
    const std::size_t from = field.layout.first - 1;  // index of the field's first byte
    const std::size_t size = field.text.size();
    const std::string name = nameOf(field.layout);
    checkQuestionMarks(text, field);
    // A file saved as UTF-8 is one finding of its own (source_check.cc).
    if (encoding_ == Encoding::utf8) return;
    checkHiddenBlanks(characters, field);
    for (std::size_t at = from; at < from + size; ++at) {
      if (!characters.starts[at]) continue;
      const std::uint8_t b = byteAt(text, at);
      if (characters.invalid[at]) {
        add(FindingKind::notShiftJis, at,
            fillPattern(
                tr("the %1 holds a byte that begins no Shift_JIS character: a build stores it as it is"),
                {name}),
            text.substr(at, std::min<std::size_t>(2, text.size() - at)));
        return;
      }
      // An LF is a line end to an editor: the line-end finding names it.
      if (b == lf) return;
      if (b < 0x20 || b == 0x7F) {
        const std::string what = b == cr     ? std::string(tr("a CR"))
                                 : b == 0    ? std::string(tr("a NUL byte"))
                                 : b == 0x7F ? std::string(tr("a DEL byte"))
                                             : fillPattern(tr("the control byte %1"), {hexByte(b)});
        add(FindingKind::controlByte, at,
            b == '\t'
                ? fillPattern(tr("the %1 holds a tab: a build stores it as it is, and columns count bytes, "
                                 "so line up with blanks"),
                              {name})
                : fillPattern(tr("the %1 holds %2: a build stores it as it is"), {name, what}),
            text.substr(at, 1));
        return;
      }
    }
  }

  // An editor that cannot save a character in the file's encoding writes '?'
  // for it: "?X?^?[?g" is what is left of a Shift_JIS text read as UTF-8 and
  // saved back. A run of at least 4 bytes with a '?' in every second one at
  // least, and two '?' in all, is taken for such a rest.
  void checkQuestionMarks(std::string_view text, const StoredField& field) {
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
      if (end - at >= 4 && marks >= 2) {
        add(FindingKind::questionMarks, field.layout.first - 1 + at,
            fillPattern(
                tr("the %1 holds%2, a run of '?' as an editor leaves for characters it could not save: the "
                   "text that stood here is most likely lost; %3"),
                {nameOf(field.layout), quoted(stored.substr(at, end - at)), tr(lostTextComesBack)}),
            text.substr(field.layout.first - 1 + at, end - at));
        return;
      }
      at = end;
    }
  }

  // Blanks that a person does not see and a build keeps: full-width blanks at the
  // end of a text (a build drops only blanks 0x20), blanks at its start.
  void checkHiddenBlanks(const Characters& characters, const StoredField& field) {
    const std::size_t from = field.layout.first - 1;
    const std::string_view stored = field.text.view();
    std::size_t end = stored.size();
    while (end >= 2 && stored.substr(end - 2, 2) == fullWidthBlank && characters.starts[from + end - 2])
      end -= 2;
    const std::string name = nameOf(field.layout);
    if (end < stored.size()) {
      const std::size_t count = (stored.size() - end) / 2;
      add(FindingKind::hiddenBlanks, from + end,
          fillPattern(count == 1
                          ? tr("the %1 ends in a full-width blank (81 40), which a build stores as part of "
                               "it: it drops only blanks (0x20) at the end")
                          : tr("the %1 ends in %2 full-width blanks (81 40), which a build stores as part "
                               "of it: it drops only blanks (0x20) at the end"),
                      {name, decimal(count)}),
          stored.substr(end));
    }
    // After a field that runs into the blank before the text, the text's first
    // blank is that field's finding.
    if (!stored.empty() && stored.front() == blank && line_.view()[from - 1] == blank) {
      std::size_t blanks = 0;
      while (stored[blanks] == blank) ++blanks;
      add(FindingKind::hiddenBlanks, from,
          fillPattern(blanks == 1
                          ? tr("the %1 begins with a blank in column %2, which a build stores as its first "
                               "byte (the blank before the %1 is column %3)")
                          : tr("the %1 begins with %4 blanks in column %2, which a build stores as its "
                               "first %4 bytes (the blank before the %1 is column %3)"),
                      {name, decimal(field.layout.first), decimal(field.layout.first - 1), decimal(blanks)}),
          stored.substr(0, blanks));
    }
  }

  Source source_;
  Encoding encoding_;
  const Text& line_;
  std::vector<LineFinding> findings_;
  std::size_t explainedTo_ = 0;  // the line's columns up to here are reported
  Characters characters_;        // of the line, once it is known to have fields
};

}  // namespace

std::vector<LineFinding> checkDataLine(Source source, Encoding encoding, const Text& line) {
  return LineChecker(source, encoding, line).run();
}

}  // namespace datainit
