#pragma once
// The checks of one data line: what a build stores from each of its fields, by
// the data set's own parser and columns, set against what the line shows. The
// rules stand in line_rules.h, one list of them a kind of line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datacore/short_string.h"
#include "datainit/check/findings.h"
#include "datainit/check/source_encoding.h"
#include "datainit/check/sources.h"

namespace datainit {

// Whether the bytes are blanks only (or none): a blank field, a line of blanks.
bool isBlank(std::string_view bytes);

// Whether a tab stands where a build reads a label, a number or the blank
// between two fields: where an editor that turns runs of blanks into tabs puts
// one. A tab in a name's or message's columns, or past the last field, is no
// such tab: it is the text's own, or a note's.
bool holdsTabForBlanks(Source source, std::string_view line);

// The line as an editor with a tab stop every `stop` columns shows it, each
// tab that stands for blanks written as those blanks. A run of tabs that begins
// in a name's or message's columns and ends inside them before more of that
// text (or ends the line) is the text's own, as is a tab past the last field:
// it stays; its columns
// as the editor shows them still count for the tabs after it, which the editor
// put by what it showed.
std::string tabsAsBlanks(Source source, std::string_view line, std::size_t stop);

// A finding at byte `index` (from 0) of the line.
struct LineFinding {
  FindingKind kind;
  std::size_t index;
  std::string message;
  std::string bytes;
  // What a build stores in the number field the finding is about, where it names one.
  std::optional<StoredNumber> stored = std::nullopt;
  // How the line is mended, in its bytes (from 0), where its meaning has one reading.
  std::optional<Fix> fix = std::nullopt;
  // Its own severity, where it differs from its code's.
  std::optional<Severity> severity = std::nullopt;
};

// What the rules of a data line know of the set around it: how its text reads,
// and the causes that spoil more than a line, whose findings tell what follows
// from them in the line.
struct SetState {
  Encoding encoding = Encoding::shiftJis;
  bool utf8File = false;       // the file reads as UTF-8 throughout (C201)
  bool tabsForBlanks = false;  // the file's runs of blanks are tabs (C116)
  // The file reads as UTF-8 and most of its data lines hold U+FFFD: the file's
  // finding (C201) tells the loss once.
  bool lostThroughout = false;
};

// How a data line was read: `cut` where it went on past the 255 bytes a build
// keeps; `afterMark` where it is the file's first line and begins with the UTF-8
// byte order mark that a finding of its own tells (C117).
struct LineReading {
  bool cut = false;
  bool afterMark = false;
};

// The bytes in quotes, as the editor typed them, for a finding's message, when
// they show as text: they are in the console's own code page, which converts
// them with the rest of the line for a UTF-8 terminal. Else nothing: the
// hexadecimal beside every message shows the bytes either way. When the system
// cannot convert the code page (`codePageConverts` false) the quote is never
// dropped: printable ASCII as it is, every other byte as \xNN.
std::string quotedText(std::string_view bytes, bool codePageConverts);

// The findings for a data line of `source`, as a build reads it (at most 255
// bytes), in a set as `set` says; none when a build stores what the line says.
// One cause is one finding.
std::vector<LineFinding> checkDataLine(Source source, const SetState& set, const datacore::Text& line,
                                       LineReading reading = {});

}  // namespace datainit
