// The cases of the rules of a data line as a whole (line_shape_rules.cc), keyed by code: each row a
// small source with one mistake, or a near one with none, and its findings.
#include <gtest/gtest.h>

#include "datainit/check/rule_cases.h"

namespace datainit::cases {
namespace {

// Three double-byte characters, six bytes. The first byte, 0x96, can begin no UTF-8 character, so
// a file that holds this name does not read as UTF-8 as a whole.
const Bytes shiftJisName = "\x96\x6b\x8a\x43\x93\xb9";          // 北海道
// The same three characters at three bytes each, nine bytes in all.
const Bytes utf8Name = "\xe5\x8c\x97\xe6\xb5\xb7\xe9\x81\x93";  // 北海道
// A card with no line end of its own: a case appends a blank, more message text and "\r\n".
const Bytes third = "03  1    2    3      4 third";
// "　マップ　マップ": a title that lost its ';'.
const Bytes title = "\x81\x40\x83\x7D\x83\x62\x83\x76\x81\x40\x83\x7D\x83\x62\x83\x76";

TEST(LineShapeRules, FindEachLineThatIsNoLineOfFields) {
  expectRows({
      // C104
      {"an empty data line", Source::map, mapFile({{5, ""}}), {{K::emptyDataLine, 7, 1}}, "blank place"},
      {"a line of blanks", Source::card, cardFile({{1, "   "}}), {{K::emptyDataLine, 3, 1}}, "blank card"},
      // C105
      {"a comment after a blank", Source::map, mapFile({{5, " ; note"}}), {{K::misplacedMark, 7, 1}}},
      {"an end line after a blank",
       Source::card,
       cardFile({{4, " //"}}, 5, false),
       {{K::misplacedMark, 6, 1}, {K::noEndLine, 7, 1}}},
      // C110
      {"a card put out of the list with #",
       Source::card,
       cardFile({{1, "#" + cardLine(2)}}),
       {{K::otherCommentMark, 3, 1}},
       "'#' in column 1 marks no comment: a build reads this line as a card (a line to skip begins with "
       "';')"},
      {"'//' in column 1 of a map line",
       Source::map,
       mapFile({{5, "//01 Harbor          10 "}}),
       {{K::otherCommentMark, 7, 1}},
       "'//' in column 1 ends only a card list"},
      {"'//' in column 1 of a group line",
       Source::group,
       groupFile({{5, "// North          28 "}}),
       {{K::otherCommentMark, 8, 1}}},
      // C114
      {"a title without its ';'",
       Source::map,
       mapFile({{5, sj("　マップデータ　サンプル版")}}),
       {{K::noLineOfItsSet, 7, 1}},
       "the line reads as no line of map.dtf"},
      {"a message wrapped onto a line of its own",
       Source::card,
       cardFile({{2, sj("を受け取る")}}),
       {{K::noLineOfItsSet, 4, 1}},
       "a build stores it as a card all the same"},
      // C206
      // What UTF-8 tools do to a Shift_JIS file.
      {"a card appended from a UTF-8 shell",
       Source::card,
       cardFile({{2, "03 01    0    0      0 新しいカードを引く"}}),
       {{K::utf8Line, 4, 24}},
       "the line reads as UTF-8 from here, though the file is Shift_JIS"},
  });
}

}  // namespace

// Stands between two unnamed namespaces to keep external linkage, yet still sees the constants
// above.
std::vector<CodeCase> lineShapeRuleCodeCases() {
  // In each row the first source shows the code and the second is its near, clean twin. For C114
  // the title's first 14 bytes, seven whole characters, fill the name's columns 7-20. For C206 the
  // Shift_JIS name in card 03 matters: utf8LineRule finds nothing in a file that is UTF-8
  // throughout.
  return {
      {"C104", Source::card, cardsWith("\r\n"), cardsWith(";\r\n")},
      {"C105", Source::card, cardsWith(" ; a note\r\n"), cardsWith("; a note\r\n")},
      {"C110", Source::card, cardsWith("# a note\r\n"), cardsWith("; a note\r\n")},
      {"C114", Source::map, mapWith(title), mapWith("05 01 " + title.substr(0, 14) + " 10 ")},
      {"C206", Source::card,
       cardsWith(third + " " + shiftJisName + "\r\n04  1    2    3      4 " + utf8Name + "\r\n"),
       cardsWith(third + " " + shiftJisName + "\r\n04  1    2    3      4 " + shiftJisName + "\r\n")},
  };
}

namespace {

// The codes are written out by hand beside the cases, so a new row above needs its code here too.
TEST(LineShapeRules, EachCodeHasASourceThatShowsItAndOneAsNearThatChecksClean) {
  expectCodeCases({"C104", "C105", "C110", "C114", "C206"}, lineShapeRuleCodeCases());
}

}  // namespace
}  // namespace datainit::cases
