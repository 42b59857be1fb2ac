#pragma once
// The tables of the check's cases, one beside each file of rules, keyed by the
// code they show: each row a small source, the findings it gives (code, line,
// column, and what a build stores where the finding names it), and the bytes a
// build writes for it, which every row holds to what the check says it stores.

#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "datainit/check/findings.h"
#include "datainit/check/source_check.h"

namespace datainit::cases {

using Bytes = std::string;
using K = FindingKind;

Bytes sj(std::string_view utf8);
// Text padded with blanks to `width` bytes.
Bytes padded(const Bytes& text, std::size_t width);
// A number right-aligned in `width` columns.
Bytes rightAligned(long n, std::size_t width);
Bytes twoDigits(int n);

// Well-formed files of the three kinds, with chosen data lines put in: `lines`
// by data line (from 0), `count` data lines in all. Data line 5 of a map stands
// in editor line 7, of a group in line 8; card 1 in line 2.
Bytes mapFile(const std::map<int, Bytes>& lines = {}, int count = 51);
Bytes groupFile(const std::map<int, Bytes>& lines = {}, int count = 13, const Bytes& name = sj("関東"));
Bytes cardLine(int number, const Bytes& message = "go on");
Bytes cardFile(const std::map<int, Bytes>& lines = {}, int count = 5, bool endLine = true);

// Smaller ones, for the code cases: a map with data line 5 put in (editor line
// 7), `count` groups of one name, and a card list of two cards and the lines put
// in after them, then `end`.
Bytes mapWith(const Bytes& line);
Bytes groupWith(int count, const Bytes& name = "North");
Bytes cardsWith(const Bytes& lines, const Bytes& end = "//\r\n");

// Whole-file changes an editor makes.
Bytes lineFeedsFor(Bytes file);   // every CR LF an LF
Bytes doubledEnds(Bytes file);    // every CR LF a CR CR LF
Bytes lastLineFeed(Bytes file);   // the last CR LF an LF
Bytes tabsForBlanks(Bytes file);  // every run of blanks in a data line a tab, as :retab! leaves it
// Every run of two or more blanks up to a tab stop (one every `stop` columns) in a data line a
// tab, counting columns as an editor shows them.
Bytes retabbed(const Bytes& file, std::size_t stop);
Bytes utf16(const Bytes& ascii, bool littleEndian);  // each byte beside a NUL
Bytes utf16le(const std::u16string& text);

struct Expected {
  FindingKind kind;
  std::size_t line;
  std::size_t column;
  // What the finding says a build stores in the number field it names.
  std::optional<StoredNumber> stored = std::nullopt;
  bool operator==(const Expected&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Expected& e);

// What the check makes of a source: its findings, and the records it says a
// build stores, by position.
struct Checked {
  std::vector<Finding> findings;
  std::map<std::size_t, Bytes> stored;
};
Checked checked(Source source, const Bytes& bytes);
std::vector<Finding> checkBytes(Source source, const Bytes& bytes);
std::string shown(Source source, const std::vector<Finding>& findings);
// The findings as rows: each with what it says a build stores where the row asks.
std::vector<Expected> placesOf(const std::vector<Finding>& findings);

// The dat files a build writes from the three sources, by source.
std::map<Source, Bytes> build(const Bytes& map, const Bytes& group, const Bytes& card);
// The dat file a build writes from the source, the other two sound.
Bytes builtFrom(Source source, const Bytes& bytes);

// One row: a source with one mistake, or none, and the findings it gives.
struct RuleCase {
  const char* what;
  Source source;
  Bytes bytes;
  std::vector<Expected> findings;
  std::string inMessage = {};  // a part of a finding's message
  std::string inNone = {};     // what no finding's message says
};
// Each row gives its findings, at their places, saying what a build stores;
// what the check says a build stores is what a build of the row's file stores.
void expectRows(const std::vector<RuleCase>& rows);

// A code's two sources: one that shows it, and the nearest without it, which
// checks clean.
struct CodeCase {
  std::string_view code;
  Source source;
  Bytes positive;  // a source with the finding
  Bytes negative;  // the nearest source without it, which checks clean
};
// Each of the codes has its pair in `cases`, and each pair holds.
void expectCodeCases(const std::vector<std::string_view>& codes, const std::vector<CodeCase>& cases);

// The code cases of each file of rules, for the test that every code has one.
std::vector<CodeCase> fileRuleCodeCases();
std::vector<CodeCase> lineShapeRuleCodeCases();
std::vector<CodeCase> fieldRuleCodeCases();
std::vector<CodeCase> textRuleCodeCases();
std::vector<CodeCase> labelRuleCodeCases();
std::vector<CodeCase> readingRuleCodeCases();

}  // namespace datainit::cases
