// The words the rules of a data line share: how they name fields, columns,
// records and characters, and how they quote what the editor typed.
#include <algorithm>

#include "datacore/digits.h"
#include "datainit/check/line_rules.h"
#include "host/text_encoding.h"
#include "run/messages.h"
#include "run/text_pattern.h"

namespace datainit {

using namespace datacore;

namespace {

constexpr char blank = ' ';

std::uint8_t byteAt(std::string_view bytes, std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); }

bool inRange(std::uint8_t b, std::uint8_t low, std::uint8_t high) { return b >= low && b <= high; }

// The fields' names as the messages say them: each layout's own (field_layout.h),
// looked up as it stands. The list is for xgettext, which reads no header of
// the library. "group" is a field of a place and a record of group.dtf: each
// list has its context.
[[maybe_unused]] constexpr std::string_view fieldNames[] = {
    NC_("field", "group"), NC_("field", "name"), NC_("field", "initial value"),
    NC_("field", "value"), NC_("field", "type"), NC_("field", "p1"),
    NC_("field", "p2"),    NC_("field", "p3"),   NC_("field", "message")};

// "place", "group", "card" in the run's language (sources.h).
[[maybe_unused]] constexpr std::string_view recordNames[] = {NC_("record", "place"), NC_("record", "group"),
                                                             NC_("record", "card")};

// Whether the bytes show as text in an editor: Shift_JIS characters (code page
// 932, printable ASCII among them) and no control byte.
bool showsAsText(std::string_view bytes) {
  const bool control =
      std::any_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0 && (c < 0x20 || c == 0x7F); });
  return !control && utf8FromCp932(bytes).has_value();
}

}  // namespace

std::string counted(std::string_view one, std::string_view many, std::uint64_t n) {
  return fillPattern(trPlural(one, many, n), {decimal(n)});
}

std::string columnsOf(const FieldLayout& field) {
  // TRANSLATORS: %1-%2 are the first and last columns of a field.
  return fillPattern(tr("columns %1-%2"), {decimal(field.first), decimal(field.last())});
}

std::string nameOf(const FieldLayout& field) { return std::string(trContext("field", field.name)); }

std::string recordOf(Source source) { return std::string(trContext("record", recordName(source))); }

// The bytes are in the console's own code page, which converts them with the
// rest of the line for a UTF-8 terminal. Where nothing shows, the hexadecimal
// beside every message shows the bytes either way.
std::string quoted(std::string_view bytes) {
  return showsAsText(bytes) ? " '" + std::string(bytes) + "'" : "";
}

// What a person sees in an editor, or the bytes where nothing shows.
std::string characterName(std::string_view text, std::size_t at, const Characters& characters) {
  const std::uint8_t b = byteAt(text, at);
  std::size_t length = 1;
  while (at + length < text.size() && !characters.starts[at + length]) ++length;
  if (length == 2) {
    const std::uint8_t trail = byteAt(text, at + 1);
    const std::string bytes = hexByte(b) + " " + hexByte(trail);
    const std::string shown = quoted(text.substr(at, 2));
    // TRANSLATORS: %1 is the character's bytes in hexadecimal ("81 40").
    if (b == 0x81 && trail == 0x40) return fillPattern(tr("a full-width blank (%1)"), {bytes});
    if (b == 0x82 && inRange(trail, 0x4F, 0x58))
      // TRANSLATORS: %1 is the digit in quotes with a blank before it, or nothing, %2 its bytes in
      // hexadecimal.
      return fillPattern(tr("a full-width digit%1 (%2)"), {shown, bytes});
    // TRANSLATORS: %1 is the character in quotes with a blank before it, or nothing, %2 its bytes in
    // hexadecimal.
    return fillPattern(tr("a double-byte character%1 (%2)"), {shown, bytes});
  }
  if (b == '\t') return std::string(tr("a tab"));
  if (b == 0) return std::string(tr("a NUL byte"));
  if (b > 0x20 && b < 0x7F) return "'" + std::string(1, static_cast<char>(b)) + "'";
  // Half-width katakana, one byte each in Shift_JIS.
  if (b >= 0xA1 && b <= 0xDF)
    // TRANSLATORS: %1 is the character in quotes with a blank before it, or nothing, %2 its byte in
    // hexadecimal.
    return fillPattern(tr("a half-width katakana%1 (%2)"), {quoted(text.substr(at, 1)), hexByte(b)});
  // TRANSLATORS: %1 is a byte in hexadecimal ("A0").
  return fillPattern(tr("the byte %1"), {hexByte(b)});
}

std::string typed(std::string_view text, const FieldLayout& layout, std::size_t end) {
  std::string_view written = text.substr(layout.first - 1, end - (layout.first - 1));
  while (!written.empty() && written.back() == blank) written.remove_suffix(1);
  return quoted(written);
}

// Shift_JIS full-width digits are 82 4F to 82 58, the full-width blank 81 40.
bool holdsFullWidth(std::string_view text, std::size_t from, std::size_t size, const Characters& characters,
                    std::uint8_t lead, std::uint8_t low, std::uint8_t high) {
  for (std::size_t at = from; at + 1 < from + size && at + 1 < text.size(); ++at)
    if (characters.starts[at] && byteAt(text, at) == lead && inRange(byteAt(text, at + 1), low, high))
      return true;
  return false;
}

}  // namespace datainit
