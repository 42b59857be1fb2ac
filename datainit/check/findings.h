#pragma once
// The findings of `datainit --check`: what each says, the code it is known by,
// and the one line in which it is printed.
//
// Every kind of finding has a stable code, printed with it, so that a person can
// look it up in the manual page and a script can pick it out. The codes are
// never reused: a kind that goes keeps its number unused.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datainit/check/source_encoding.h"
#include "run/messages.h"

namespace datainit {

enum class FindingKind {
  // The lines and line ends of the file (C1xx).
  lineFeedEnd,         // a line ends in LF without CR: a build reads on into the next line
  loneCarriageReturn,  // a CR without LF, which ends a line for a build
  endOfTextMark,       // a 0x1A byte with more text after it, which a build never reads
  emptyDataLine,       // an empty or blank line, which is a data line to a build
  misplacedMark,       // ";" or "//" after blanks: neither a comment nor the end line
  tooFewDataLines,     // the text ends before the data lines a map or group file has
  unreadDataLine,      // a data line past those a map or group file has
  noEndLine,           // a card list without its end line
  tooManyCards,        // more cards than the card header can count
  otherCommentMark,    // '#' (or '//' in a map or group file) in column 1, which marks no comment
  linesAfterEndLine,   // card lines or end lines after the end line: a build never reads them
  utf16File,           // a file saved as UTF-16, whose bytes a build reads as Shift_JIS
  lineFeedsOnly,       // a file with LF line ends throughout: one line to a build
  noLineOfItsSet,      // a line that reads as none of its file's lines: a title without ';', a wrapped text
  doubleCarriageReturns,  // a file with CR CR LF line ends throughout: an empty data line after each line
  tabsForBlanks,          // a file whose runs of blanks are tabs throughout
  byteOrderMark,          // a UTF-8 byte order mark at the file's start, which a build reads as text
  // Names and messages (C2xx).
  utf8File,              // a file whose text reads as UTF-8: its names and messages are stored as UTF-8 bytes
  notShiftJis,           // bytes of a stored name or message that are no Shift_JIS
  cutCharacter,          // a name or message begins or ends inside a double-byte character
  textTooLong,           // a name or message runs past its columns
  controlByte,           // a tab or another control byte in a stored name or message
  utf8Line,              // a line that reads as UTF-8 in a file that does not
  replacementCharacter,  // U+FFFD (EF BF BD): an editor replaced characters it could not read
  questionMarks,         // a run of '?' where a name or message stood: characters an editor could not save
  hiddenBlanks,          // full-width blanks at the end of a text, or a blank before a message
  // Numbers and the columns between fields (C3xx).
  gapNotBlank,    // a column between two fields is not blank: the fields stand off
  numberNotRead,  // a number column whose text does not read whole as a number
  numberTooWide,  // a number that runs past its columns, or begins before them
  // C304 went: no text that the columns hold is out of its field's range.
  lineEndsEarly,      // the line ends before a number column
  labelNotItsNumber,  // a label in columns 1-2 that is not the number a build gives the line
  noSuchGroup,        // a place's group outside the groups 1 to 13 of group.dtf
  shiftedFields,      // the fields from one column on all shifted by the same columns
};

// Where text that an editor has lost comes back from, as the findings that see
// such a loss say it.
inline constexpr const char lostTextComesBack[] = N_(
    "it comes back only from a copy: datarestore writes the dtf files again from the dat files of the last "
    "build, or take the file from version control");

// How a finding stands against what a build stores: an error where a build
// stores something other than the line means or loses what it holds, a warning
// where it stores what is meant but the line is fragile or suspicious.
enum class Severity { error, warning };

// "error", "warning": the word of the compilers' form and of SARIF's level.
constexpr std::string_view severityName(Severity severity) {
  return severity == Severity::error ? "error" : "warning";
}

// One kind of finding as it is printed and documented: its code, its severity,
// a short description (the manual page's line) and a full one (the SARIF
// rule's), both in English (tr gives their translations). The rows stand in the order of FindingKind; a new
// kind gets its row at the same place, with a code never used before.
struct FindingCode {
  FindingKind kind;
  std::string_view code;  // "C101"
  Severity severity;
  std::string_view shortDescription;
  std::string_view fullDescription;
};

inline constexpr FindingCode findingCodes[] = {
    {FindingKind::lineFeedEnd, "C101", Severity::error, N_("a line ends in LF without CR"),
     N_("A build ends a line only at a CR, so it reads on past the LF into the next line and stores the two "
        "as one data line.")},
    {FindingKind::loneCarriageReturn, "C102", Severity::warning,
     N_("a CR without LF, which ends a line for a build"),
     N_("A build ends the line at the CR, as a person who sees a line end there means, but an editor that "
        "writes CR LF or LF may show none and join the lines when the file is saved again.")},
    {FindingKind::endOfTextMark, "C103", Severity::error,
     N_("a 0x1A byte that ends the text before more of it"),
     N_("A build stops reading at a 0x1A byte (the DOS end-of-file mark), so it never reads the text after "
        "it.")},
    {FindingKind::emptyDataLine, "C104", Severity::error,
     N_("an empty or blank data line, a blank record to a build"),
     N_("An empty line or a line of blanks is a data line, not a line to skip: a build stores a blank record "
        "for "
        "it and the records after it move one place on. A line to skip begins with ';'.")},
    {FindingKind::misplacedMark, "C105", Severity::error,
     N_("';' or '//' after a blank: neither a comment nor the end line"),
     N_("Only a ';' in column 1 makes a comment and only '//' in column 1 ends a card list; after blanks (or "
        "a "
        "byte order mark) a build reads the line as a record.")},
    {FindingKind::tooFewDataLines, "C106", Severity::error,
     N_("the text ends before the 51 data lines of map.dtf or the 13 of group.dtf"),
     N_("A build reads a fixed number of data lines and stores a blank record for each that is missing.")},
    {FindingKind::unreadDataLine, "C107", Severity::error,
     N_("a data line past those 51 or 13, which a build never reads"),
     N_("A build stops after the 51st data line of map.dtf or the 13th of group.dtf, so what the lines after "
        "them hold is lost.")},
    {FindingKind::noEndLine, "C108", Severity::warning, N_("a card list without its end line"),
     N_("A card list ends with the line '//'; without it a build ends the list at the end of the text and "
        "stores the cards before it, but the file is not one the format allows.")},
    {FindingKind::tooManyCards, "C109", Severity::error,
     N_("more than 32767 cards, where a build stops with 201"),
     N_("The card header counts at most 32767 cards: a build stops at the next card with Runtime error 201, "
        "keeping the cards before it.")},
    {FindingKind::otherCommentMark, "C110", Severity::error,
     N_("'#' in column 1 (or '//' in a map or group file), which marks no comment"),
     N_("Only ';' in column 1 marks a line to skip: a build reads a line that begins with '#', or with '//' "
        "outside a card list, as a record.")},
    {FindingKind::linesAfterEndLine, "C111", Severity::error,
     N_("lines after the card list's end line that read as cards or end lines, or an end line whose rest "
        "reads "
        "as a card"),
     N_("A build never reads past the card list's end line, so cards written after it, or put out of the "
        "list "
        "with '//', are not stored.")},
    {FindingKind::utf16File, "C112", Severity::error, N_("a file saved as UTF-16"),
     N_("A build reads the bytes of a UTF-16 file as Shift_JIS, so none of its lines reads as written.")},
    {FindingKind::lineFeedsOnly, "C113", Severity::error,
     N_("a file with LF line ends throughout, one line to a build"),
     N_("A build ends a line only at a CR, so a file with LF line ends is one line to it, from which it "
        "takes "
        "at "
        "most one record.")},
    {FindingKind::noLineOfItsSet, "C114", Severity::error,
     N_("a line that reads as no line of its file: no digit in its label or number columns"),
     N_("A title or note that lost its ';', or the rest of a name or message that an editor wrapped onto a "
        "line of its own, holds no number where the file's lines hold numbers; a build stores it as a record "
        "all the same. It is one finding in place of its fields' findings.")},
    {FindingKind::doubleCarriageReturns, "C115", Severity::error,
     N_("a file with CR CR LF line ends throughout"),
     N_("A build ends a line at the first CR and reads the CR LF after it as an empty line, so every line is "
        "followed by an empty data line, a blank record.")},
    {FindingKind::tabsForBlanks, "C116", Severity::error,
     N_("a file whose data lines mostly hold tabs where blanks belong"),
     N_("An editor that turns runs of blanks into tabs leaves no field in its columns: a tab is one byte to "
        "a build, so the fields of those lines are misread. Only a tab where a build reads a label, a number "
        "or the blank between two fields counts: a tab in a name or message is that text's own (C205).")},
    {FindingKind::byteOrderMark, "C117", Severity::error,
     N_("a UTF-8 byte order mark (EF BB BF) at the start of a file"),
     N_("A build reads the 3 bytes of a byte order mark as the first bytes of the first line: a comment "
        "there "
        "becomes a data line, and a data line's fields stand 3 columns on. The rest of the file is judged as "
        "the encoding it is in.")},
    {FindingKind::utf8File, "C201", Severity::error, N_("a file whose text reads as UTF-8"),
     N_("A build stores the names and messages of a UTF-8 file as UTF-8 bytes, which the game shows as other "
        "characters, and each character of more than one byte pushes the columns after it. The whole file is "
        "weighed: one that reads as Shift_JIS with characters of the set the rest of it uses is not UTF-8.")},
    {FindingKind::notShiftJis, "C202", Severity::warning,
     N_("bytes in a name or message that begin no Shift_JIS character"),
     N_("A build stores the bytes as they are, but they are no Shift_JIS character, so the game cannot show "
        "them as text.")},
    {FindingKind::cutCharacter, "C203", Severity::error,
     N_("a name or message cut inside a double-byte character"),
     N_("A field's columns end or begin inside a double-byte character: a build keeps only one of its two "
        "bytes.")},
    {FindingKind::textTooLong, "C204", Severity::error,
     N_("a name or message running past its columns or beginning before them"),
     N_("A build reads a name or message from its own columns only, so the bytes outside them are lost.")},
    {FindingKind::controlByte, "C205", Severity::warning,
     N_("a tab or another control byte in a name or message"),
     N_("A build stores the byte as it is; the game shows no text for it, and a tab that lines up fields in "
        "an "
        "editor moves them, since the columns count bytes.")},
    {FindingKind::utf8Line, "C206", Severity::error, N_("a line that reads as UTF-8 in a Shift_JIS file"),
     N_("A line pasted or appended from a UTF-8 tool is stored as UTF-8 bytes, which the game shows as other "
        "characters, though the rest of the file is Shift_JIS; its bytes often read as Shift_JIS too.")},
    {FindingKind::replacementCharacter, "C207", Severity::error,
     N_("U+FFFD (EF BF BD), which an editor puts for a character it could not read"),
     N_("An editor that opened the file in another encoding replaced the characters it could not read by "
        "U+FFFD: the text is lost, and comes back only from the dat files (datarestore) or from version "
        "control. Where most data lines of a file saved as UTF-8 hold it, the file's C201 tells it once.")},
    {FindingKind::questionMarks, "C208", Severity::warning,
     N_("a run of '?' in a name or message, as an editor leaves for characters it could not save"),
     N_("An editor that cannot save a character in the file's encoding writes '?' for it: a name such as "
        "'?X?^?[?g' is most likely a text that is lost and comes back only from a copy. A single '?' may be "
        "meant and is no finding.")},
    {FindingKind::hiddenBlanks, "C209", Severity::warning,
     N_("full-width blanks at the end of a name or message, or a blank before its first character"),
     N_("A build drops only blanks (0x20) at the end of a text, so full-width blanks (81 40) there are "
        "stored, "
        "and a blank before a name's or message's first character is stored as its first byte; a person sees "
        "neither.")},
    {FindingKind::gapNotBlank, "C301", Severity::error,
     N_("something in a column between two fields, which must be blank"),
     N_("A build reads every field from its own columns and never reads the blank column between two, so "
        "what "
        "stands there is lost and the fields after it most likely stand shifted. A tab for the blank, in a "
        "line where nothing else stands out of its columns, leaves every field as meant: a warning.")},
    {FindingKind::numberNotRead, "C302", Severity::error,
     N_("text in a number column that does not read whole as a number"),
     N_("A number field that does not read whole as a number (a tab, a full-width digit, 0x1F for $1F) is "
        "stored as 0; where the field means 0 (a 0 written left-aligned, a full-width 0, 0x0) that is what "
        "is meant, and "
        "the finding is a warning.")},
    {FindingKind::numberTooWide, "C303", Severity::error,
     N_("a number wider than its columns, standing before or after them, or in a name's columns"),
     N_("A build reads a number from its own columns only, so a number that stands partly outside them is "
        "stored as another value, and one typed at the end of a name's columns while its own are empty is "
        "stored as part of the name, and 0 for the number. A number begun in the blank column before its own "
        "with only a sign or zeros there is stored as the value it means: that finding is a warning.")},
    {FindingKind::lineEndsEarly, "C305", Severity::warning, N_("a line that ends before a number column"),
     N_("A build stores 0 for a number whose columns the line does not reach, which is what a blank field "
        "means "
        "too; an editor that strips trailing blanks makes such lines, and a value meant there is lost.")},
    // C304 is no longer used: no text that a number's columns hold is out of its field's range.
    {FindingKind::labelNotItsNumber, "C306", Severity::warning,
     N_("in a file labelled in order, a label in columns 1-2 that is not the number a build gives the line"),
     N_("A build never reads columns 1-2: the order of the data lines decides each record's number, so a "
        "label that says otherwise (lines swapped, lost or pasted) is stored where the order puts it. Told "
        "once for each run of such lines, and only where the labels mostly follow the one before them.")},
    {FindingKind::noSuchGroup, "C307", Severity::error,
     N_("a place whose group is none of the groups 1 to 13, but for a blank place"),
     N_("group.dtf holds the groups 1 to 13: a place of another group, or of group 0 with a name or a value, "
        "belongs to no group. A blank place (group 0, no name, value 0) is no finding.")},
    {FindingKind::shiftedFields, "C308", Severity::error,
     N_("a line whose fields from one column on all stand shifted by the same columns"),
     N_("A blank typed between two fields, or one taken out, moves every field after it: a build reads each "
        "from its own columns and stores what stands there. It is one finding for the line, where the shift "
        "begins, in place of a finding for each field; a warning where every field after the shift reads as "
        "it does unshifted.")},
};

// Whether every kind has its row, in the order of the kinds, under its own code.
constexpr bool findingCodesInOrder() {
  for (std::size_t i = 0; i < std::size(findingCodes); ++i) {
    if (static_cast<std::size_t>(findingCodes[i].kind) != i) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (findingCodes[j].code == findingCodes[i].code) return false;
  }
  return true;
}
static_assert(findingCodesInOrder(), "one row a kind, in the order of FindingKind, each code once");

constexpr const FindingCode& findingCodeOf(FindingKind kind) {
  return findingCodes[static_cast<std::size_t>(kind)];
}

// "C101", the code printed with the finding.
constexpr std::string_view findingCode(FindingKind kind) { return findingCodeOf(kind).code; }

// What a build stores in the number field a finding is about: the field, by
// the name its layout gives it ("p1", "initial value"), and the value.
struct StoredNumber {
  std::string_view field;
  std::int32_t value = 0;
  bool operator==(const StoredNumber&) const = default;
};

// The record a build stores for the data line a finding is about: its place in
// the source's dat file (from 0; a card list's header is 0) and its bytes.
struct StoredRecord {
  std::size_t position = 0;
  std::string bytes;
  bool operator==(const StoredRecord&) const = default;
};

// One change of a fix: the `length` bytes of the file from byte `offset` (from
// 0) written as `replacement`; a length of 0 puts the replacement before that byte.
struct Edit {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::string replacement;
  std::uint64_t end() const { return offset + length; }
  bool operator==(const Edit&) const = default;
};

// How sure a fix is of what the line means: a safe one makes a build store
// exactly what the line means beyond doubt; a suggested one what it most likely
// means (it drops or moves what someone may have meant).
enum class FixSafety { safe, suggested };

// The change to the file that makes a build store what a finding's line means:
// one edit, or several where one cause needs them (every LF of a file), in the
// order of the file and none over another.
struct Fix {
  std::vector<Edit> edits;
  FixSafety safety = FixSafety::safe;
  bool operator==(const Fix&) const = default;
};

// A finding is data: its place, its code (by its kind), what it says, the
// bytes it is about, what a build stores, how the line is mended, and its own
// severity where it differs from its code's. The forms of the report render it
// and nothing else.
struct Finding {
  FindingKind kind;
  std::uint64_t line;    // as an editor counts: CR LF, LF and a lone CR each end a line
  std::uint64_t column;  // the byte in that line, from 1
  std::string message;   // what is wrong and what a build stores instead, in the run's language
                         // (messages.h) and the console's code page
  std::string bytes;     // the bytes it is about, shown in hexadecimal
  // The character of that line, from 1, as an editor that decodes the file
  // counts; 0 where it is the byte column (the first of a line).
  std::uint64_t characterColumn = 0;
  // What a build stores in the number field the finding names, if it names one.
  std::optional<StoredNumber> storedNumber = std::nullopt;
  // The record a build stores for the finding's data line, where the finding is
  // about one and the listener wants it.
  std::optional<StoredRecord> record = std::nullopt;
  // How the file is mended, where the finding's meaning has one reading.
  std::optional<Fix> fix = std::nullopt;
  // The character just after its bytes, as an editor that decodes the file counts;
  // 0 where it is counted from the bytes alone.
  std::uint64_t endCharacterColumn = 0;
  // The finding's own severity where it differs from its code's: a warning
  // where a build stores what the line means though the code most often tells
  // a field misread.
  std::optional<Severity> severity = std::nullopt;
};

// The severity a finding is printed and counted with: its own, else its code's.
constexpr Severity severityOf(const Finding& finding) {
  return finding.severity.value_or(findingCodeOf(finding.kind).severity);
}

// The character column of a finding, and the columns just after its bytes:
// where an editor's mark of it ends, in bytes and in characters.
std::uint64_t characterColumnOf(const Finding& finding);
std::uint64_t endColumnOf(const Finding& finding);
std::uint64_t endCharacterColumnOf(const Finding& finding, Encoding encoding);

// The compilers' form, "map.dtf:4:20: error: the name runs past ... [95 5C] [C204]":
// the place, so that an editor can jump there, the severity, which editors and
// CI annotators match, the message with at most 16 of the bytes, and the code.
inline constexpr std::string_view findingLinePattern = "%1:%2:%3: %4: %5 [%6]";
inline constexpr std::string_view findingMessageWithBytes = "%1 [%2]";
std::string findingLine(std::string_view fileName, const Finding& finding);

}  // namespace datainit
