#pragma once
// The rules of a data line, each a function from what it needs of the line (its
// bytes, its fields as a build stores them, its characters, the set's state) to
// its findings. The lists of them, one a kind of line, and the one place that
// decides which finding a cause keeps stand in line_check.cc.
//
// The rules are grouped by what they look at: the line as a whole
// (line_shape_rules.cc), where the fields stand (field_rules.cc), what a name or
// message holds (text_rules.cc). The words they share stand in line_texts.cc.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datacore/field_layout.h"
#include "datacore/short_string.h"
#include "datainit/check/line_check.h"

namespace datainit {

// A field of the line with what the build's own parser makes of it.
struct StoredField {
  datacore::FieldLayout layout;
  std::int32_t number = 0;
  datacore::Text text;
};

// Where a field's text stands against its columns, read once for the rules.
struct FieldPlace {
  std::size_t gapByte = 0;   // the first column in the gap before it that is no blank, or 0
  bool beginsEarly = false;  // written from that column, after a blank (beginsEarly)
  std::size_t pushedAt = 0;  // a blank number field's number pushed after it: its columns, or 0
  std::size_t pushedEnd = 0;
};

// What the rules see of a data line.
struct DataLine {
  DataLine(Source source, const SetState& set, const datacore::Text& line, LineReading reading);

  Source source;
  SetState set;
  const datacore::Text& line;
  std::string_view text;
  bool cut;                         // the line went on past the 255 bytes a build keeps
  bool afterMark;                   // the file's byte order mark begins it
  std::vector<StoredField> fields;  // in column order
  Characters characters;            // of the line, as the file's encoding reads it
  std::vector<FieldPlace> places;   // by field
};

using Findings = std::vector<LineFinding>;
// A rule of the whole line, and one of a field (by its index in the line's fields).
using LineRule = Findings (*)(const DataLine& line);
using FieldRule = Findings (*)(const DataLine& line, std::size_t field);

// ---- The line as a whole (line_shape_rules.cc) ----
// Each of the first four finds that the line is no line of fields.
Findings emptyLineRule(const DataLine& line);         // C104
Findings misplacedMarkRule(const DataLine& line);     // C105
Findings otherCommentMarkRule(const DataLine& line);  // C110
Findings noLineOfItsSetRule(const DataLine& line);    // C114
// The line reads as UTF-8 in a file that does not.
Findings utf8LineRule(const DataLine& line);  // C206

// ---- Where the fields stand (field_rules.cc) ----
Findings gapRule(const DataLine& line, std::size_t field);     // C301, and a field that begins early
Findings numberRule(const DataLine& line, std::size_t field);  // C302, C303
Findings numberInTextRule(const DataLine& line);               // C303 inside a name's columns
Findings lineEndsEarlyRule(const DataLine& line);              // C305
// Where a number stands in a name's columns while its own are empty
// (numberInTextRule), the field's index of that name; else none.
std::optional<std::size_t> textHoldingNumber(const DataLine& line);
Findings lastNumberRule(const DataLine& line);   // C303 at the end of the data
Findings noSuchGroupRule(const DataLine& line);  // C307
// Where the only findings of where the fields stand are tabs for the blanks
// between them, every field reads as the line means: those are warnings.
void tabsForBlanksAlone(Findings& placed);
// The fields from one column on all stand shifted by the same columns: one
// finding in place of `placed`, the findings of where the fields stand, from
// that column on.
Findings shiftedFieldsRule(const DataLine& line, const Findings& placed);  // C308
// The findings of where the fields stand and what the texts hold: those of the
// field rules and the rules after them (line_check.cc).
Findings placeFindings(const DataLine& line);

// ---- What a name or message holds (text_rules.cc) ----
Findings textPlaceRule(const DataLine& line, std::size_t field);    // C203, C204
Findings storedBytesRule(const DataLine& line, std::size_t field);  // C202, C205, C208, C209
Findings replacementCharacterRule(const DataLine& line);            // C207

// ---- Shared by the rules ----
// Whether the field's columns begin within the line.
bool reached(const DataLine& line, std::size_t field);
// Whether the field is written from the gap before it, after a blank: the gap's
// finding tells it, in place of the field's own (field_rules.cc).
bool beginsEarly(const DataLine& line, std::size_t field);
// The places of the line's fields, in column order (field_rules.cc).
std::vector<FieldPlace> placesOf(const DataLine& line);
// The end column of the bytes from column `at` up to the next blank or the line's end.
std::size_t wordEnd(std::string_view text, std::size_t at);
bool isNumberStart(char c);
bool isNumberByte(char c);

// The line's names and messages written in Shift_JIS, each in its own columns,
// where they read as UTF-8 and all fit (line_shape_rules.cc).
std::optional<Fix> textsInShiftJis(const DataLine& line);

// The words of the findings (line_texts.cc).
// "3 data lines": the count and its form, in the run's language (xgettext
// takes the two forms given here as a plural message).
std::string counted(std::string_view one, std::string_view many, std::uint64_t n);
std::string columnsOf(const datacore::FieldLayout& field);  // "columns 4-5"
std::string nameOf(const datacore::FieldLayout& field);     // "group", in the run's language
std::string recordOf(Source source);                        // "place", in the run's language
// The bytes in quotes, with a blank before them, where they show as text; else "".
std::string quoted(std::string_view bytes);
// The character that begins at byte `at`, as a person sees it in an editor.
std::string characterName(std::string_view text, std::size_t at, const Characters& characters);
// The text as the editor typed it, from the field's first column up to byte
// `end` of the line, quoted where it shows as text (else nothing).
std::string typed(std::string_view text, const datacore::FieldLayout& layout, std::size_t end);
// Whether a full-width character of these bytes (lead, trail from low to high)
// stands among the characters of the line from byte `from` on, within `size`.
bool holdsFullWidth(std::string_view text, std::size_t from, std::size_t size, const Characters& characters,
                    std::uint8_t lead, std::uint8_t low, std::uint8_t high);

// The findings both the gap before a field and the field itself may make.
LineFinding numberPlaceFinding(const StoredField& field, std::string_view written, std::size_t column);
LineFinding notANumberFinding(const DataLine& line, const StoredField& field, std::string_view written,
                              std::size_t column);
// A name or message past its columns from `column`: the rest of the line where
// it is the line's last field (`toTheEnd`), else the word that stands there.
LineFinding textRunsPastFinding(std::string_view text, const StoredField& field, std::size_t column,
                                bool toTheEnd = false);

}  // namespace datainit
