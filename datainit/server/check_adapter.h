#pragma once
// What the language server asks of the check and of a build's reading of a
// line, and nothing more: every call the server makes into datainit/check and
// the line parsers stands behind this header, so that the check can change its
// insides without the server knowing.
//
// The bytes checked are those a build would read: the server hands them over
// whole, and the check reads them through the same text file and the same walk
// of data lines as `datainit --check` reads a file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace datainit::server {

enum class SourceKind { map, group, card };

// The source a document's name says: a path or URI ending in map.dtf,
// group.dtf or card.dtf (any case), or nothing.
std::optional<SourceKind> sourceKindOfName(std::string_view name);

enum class ServedSeverity { error, warning };

// One change of a fix: the `length` bytes from byte `offset` (from 0) of the
// bytes checked written as `replacement`.
struct ServedEdit {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::string replacement;
};

// How the check mends a finding: its edits, in the order of the bytes and none
// over another; safe where a build of the mended bytes stores what the line
// means beyond doubt, else only suggested.
struct ServedFix {
  std::vector<ServedEdit> edits;
  bool safe = true;
};

// One finding of the check, placed in the bytes checked.
struct ServedFinding {
  std::uint64_t line = 1;    // as an editor counts lines, from 1
  std::uint64_t column = 1;  // the byte of that line, from 1
  std::uint64_t length = 0;  // the bytes it is about (0: a place, no bytes)
  ServedSeverity severity = ServedSeverity::error;
  std::string code;         // "C204"
  std::string message;      // UTF-8, in the language of the messages, with the bytes it is about
  std::string description;  // the code's short description, UTF-8, in the same language
  std::optional<ServedFix> fix;
};

// How the bytes checked decode for a person: as Shift_JIS, or as UTF-8 when
// the check judged the file to be UTF-8.
enum class TextEncoding { shiftJis, utf8 };

struct CheckedSource {
  TextEncoding encoding = TextEncoding::shiftJis;
  std::vector<ServedFinding> findings;
};

// Checks `bytes` as the source `kind`, as `datainit --check` checks a file of
// those bytes. Never fails: the bytes are in memory.
CheckedSource checkBytes(SourceKind kind, std::string_view bytes);

// The bytes as `datainit --check --fix` writes them: the safe fixes applied,
// the check made again on the mended bytes, round after round.
std::string mendedBytes(SourceKind kind, std::string_view bytes);

// The length of the character that begins at byte `at`, 1 for a byte that
// begins none (an editor shows such a byte as one character).
std::size_t characterBytes(std::string_view bytes, std::size_t at, TextEncoding encoding);

// What a build stores from one field of a data line.
struct StoredField {
  std::string name;       // "name", "p3": the field's name as messages give it
  std::size_t first = 0;  // its byte columns, from 1
  std::size_t last = 0;
  bool text = false;         // a name or message: `stored` holds its bytes
  std::int64_t value = 0;    // a number: what the record holds
  std::string stored;        // a text: the bytes the record holds
  std::uint64_t record = 0;  // the data line's record as its label counts: place 0, group 1, card 1
};

// The field of the data line that holds byte `offset` of `bytes` (the source
// `kind`), with what a build stores from it; nothing when the byte is in no
// data line a build reads or in no field of one.
std::optional<StoredField> storedFieldAt(SourceKind kind, std::string_view bytes, std::uint64_t offset);

// Bytes a build stores as a person reads them: the code page 932 text in
// UTF-8, a byte that begins no character shown as \xNN.
std::string storedText(std::string_view bytes);

// The message language: Japanese or English.
void useJapaneseMessages(bool japanese);

// A translated text of the server's own, in UTF-8.
std::string serverText(std::string_view english);
// A field's name ("p1", "group") as the messages of the check say it, in the
// same language and in UTF-8.
std::string fieldNameText(std::string_view english);

}  // namespace datainit::server
