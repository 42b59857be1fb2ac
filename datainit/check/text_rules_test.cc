// The cases of the rules of names and messages (text_rules.cc), keyed by code: each row a
// small source with one mistake, or a near one with none, and its findings.
#include <gtest/gtest.h>

#include "datainit/check/rule_cases.h"

namespace datainit::cases {
namespace {

TEST(TextRules, FindWhatANameOrMessageLosesOrHides) {
  expectRows({
      // C202
      {"bytes that are no Shift_JIS",
       Source::map,
       mapFile({{5, "05 01 Har\x80or         10 "}}),
       {{K::notShiftJis, 7, 10}}},
      {"a lead byte at the line's end",
       Source::group,
       groupFile({{3, "04 North\x95"}}),
       {{K::notShiftJis, 6, 9}, {K::lineEndsEarly, 6, 10}}},
      // Edges that a finding stands on.
      {"0xA0, which begins no Shift_JIS character",
       Source::map,
       mapFile({{5, "05 01 Har\xA0or         10 "}}),
       {{K::notShiftJis, 7, 10}}},
      // C203
      {"a name cut at its end",
       Source::map,
       mapFile({{5, "05 01 ABCDEFGHIJKLM" + sj("表") + "10 "}}),
       {{K::cutCharacter, 7, 20}},
       "keeps only its first byte"},
      {"a message cut at its end",
       Source::card,
       cardFile({{2, cardLine(3, Bytes(63, 'm') + sj("表"))}}),
       {{K::cutCharacter, 4, 87}},
       "ends inside a double-byte character (columns 87-88): a build keeps only its first byte"},
      // A message too long by 5 bytes, cut in a character: how far it runs and what is lost.
      {"a message of 69 bytes cut in a character",
       Source::card,
       cardFile({{2, cardLine(3, Bytes(63, 'm') + sj("表") + "xyzw")}}),
       {{K::cutCharacter, 4, 87}},
       "runs 5 bytes past its columns 24-87 and ends inside a double-byte character (columns 87-88): a build "
       "keeps 1 of the character's bytes and loses what follows it 'xyzw'"},
      // C204
      {"a name one byte too long",
       Source::map,
       mapFile({{5, "05 01 ABCDEFGHIJKLMNO 10 "}}),
       {{K::textTooLong, 7, 21}, {K::numberTooWide, 7, 23}},
       "keeps its first 14 bytes"},
      {"a message past its columns",
       Source::card,
       cardFile({{2, cardLine(3, Bytes(64, 'm') + "TOO")}}),
       {{K::textTooLong, 4, 88}},
       "keeps its first 64 bytes"},
      // How far it runs and what is lost, the blanks between its words included.
      {"a message 5 bytes too long, in two words",
       Source::card,
       cardFile({{2, cardLine(3, Bytes(64, 'm') + "xy zw  ")}}),
       {{K::textTooLong, 4, 88}},
       "runs past its columns 24-87 into column 88, 5 bytes too many: a build keeps its first 64 bytes and "
       "loses the rest 'xy zw'"},
      // C205
      {"a DEL in a name",
       Source::map,
       mapFile({{5,
                 "05 01 Har\x7F"
                 "bor        10 "}}),
       {{K::controlByte, 7, 10}},
       "a DEL byte"},
      {"a tab in a name",
       Source::map,
       mapFile({{5, "05 01 Har\tbor        10 "}}),
       {{K::controlByte, 7, 10}},
       "a tab"},
      // C207
      {"U+FFFD saved back as Shift_JIS",
       Source::map,
       mapFile({{5, "05 01 " + sj("東京") + "\xEF\xBF\xBD" + "        10 "}}),
       {{K::replacementCharacter, 7, 11}},
       "(1 in this line): the text that stood here is lost"},
      // U+FFFD as a line's only UTF-8 is the loss it is, not a line from a UTF-8 tool.
      {"U+FFFD as a line's only UTF-8",
       Source::map,
       mapFile({{5, "05 01 Ab\xEF\xBF\xBD          10 "}}),
       {{K::replacementCharacter, 7, 9}}},
      {"U+FFFD beside a UTF-8 character",
       Source::map,
       mapFile({{5, "05 01 Ab\xEF\xBF\xBD\xE6\x9D\xB1      10 "}}),
       {{K::replacementCharacter, 7, 9}, {K::utf8Line, 7, 12}}},
      // C208
      {"the shortest run of '?' told, four bytes",
       Source::map,
       mapFile({{5, "05 01 ?X?^           10 "}}),
       {{K::questionMarks, 7, 7}},
       "the name holds '?X?^', a run of '?'"},
      {"the '?' an editor leaves for characters it could not save",
       Source::group,
       groupFile({{4, "05 ?X?^?[?g       35 "}}),
       {{K::questionMarks, 7, 4}},
       "the name holds '?X?^?[?g', a run of '?'"},
      // A run whose bytes show no text is told without a quote, never with an empty one.
      {"a run of '?' between bytes that are no characters",
       Source::card,
       cardFile({{1, "02  1    2    3      4 ?\x80?\x80?\x80"}}),
       {{K::questionMarks, 3, 24}, {K::notShiftJis, 3, 25}},
       "the message holds a run of '?' as an editor leaves",
       "holds, a run"},
      // C209
      // Characters a person cannot see.
      {"a name padded with full-width blanks",
       Source::map,
       mapFile({{5, "05 01 " + sj("札幌") + "\x81\x40\x81\x40" + "       10 "}}),
       {{K::hiddenBlanks, 7, 11}},
       "the name ends in 2 full-width blanks (81 40), which a build stores as part of it"},
      {"a blank typed before a message",
       Source::card,
       cardFile({{1, "02  1    2    3      4  go"}}),
       {{K::hiddenBlanks, 3, 24}},
       "the message begins with a blank in column 24, which a build stores as its first byte"},
      // A blank put before a Shift_JIS text, in each of the files and beside the
      // line's other findings.
      {"a blank typed before a Shift_JIS message",
       Source::card,
       cardFile({{1, "02  1    2    3      4  " + sj("３マス進む")}}),
       {{K::hiddenBlanks, 3, 24}}},
      {"a blank typed before a Shift_JIS name",
       Source::map,
       mapFile({{5, "05 01 " + padded(" " + sj("東京駅"), 14) + " 10 "}}),
       {{K::hiddenBlanks, 7, 7}},
       "the name begins with a blank in column 7"},
      {"two blanks typed before a Shift_JIS group's name",
       Source::group,
       groupFile({{3, "04 " + padded("  " + sj("北海道"), 14) + "  5 "}}),
       {{K::hiddenBlanks, 6, 4}},
       "the name begins with 2 blanks in column 4, which a build stores as its first 2 bytes"},
      {"a blank before a message that runs past its columns",
       Source::card,
       cardFile({{1, "02  1    2    3      4  " + Bytes(32, 'm') + sj("表") + Bytes(30, 'm')}}),
       {{K::hiddenBlanks, 3, 24}, {K::textTooLong, 3, 88}}},
      {"a blank before a message from a UTF-8 tool in a Shift_JIS file",
       Source::card,
       cardFile({{1, "02  1    2    3      4  新宿駅"}}),
       {{K::hiddenBlanks, 3, 24}, {K::utf8Line, 3, 25}}},
      // Near misses: a blank inside a text is its own, and a full-width blank
      // that begins a message is a person's indent, which they see.
      {"a blank inside a Shift_JIS message",
       Source::card,
       cardFile({{1, "02  1    2    3      4 " + sj("３マス") + " " + sj("進む")}}),
       {}},
      {"a full-width blank that begins a message",
       Source::card,
       cardFile({{1, "02  1    2    3      4 " + sj("　３マス進む")}}),
       {}},
  });
}

}  // namespace

std::vector<CodeCase> textRuleCodeCases() {
  return {
      // 0xA0 begins no Shift_JIS character; 0xB1 is a half-width katakana.
      {"C202", Source::map, mapWith("05 01 Ab\xA0            10 "), mapWith("05 01 Ab\xB1            10 ")},
      {"C203", Source::map,
       mapWith("05 01 ABCDEFGHIJKLM\x96\x6b"
               "10 "),
       mapWith("05 01 ABCDEFGHIJKL\x96\x6b"
               " 10 ")},
      {"C204", Source::map, mapWith("05 01 ABCDEFGHIJKLMNO 10 "), mapWith("05 01 ABCDEFGHIJKLMN 10 ")},
      {"C205", Source::card, cardsWith("03  1    2    3      4 go\ton\r\n"),
       cardsWith("03  1    2    3      4 go on\r\n")},
      // U+FFFD; '?' alone; a full-width blank (81 40) at a name's end and inside it.
      {"C207", Source::map, mapWith("05 01 Ab\xEF\xBF\xBD          10 "),
       mapWith("05 01 Ab?            10 ")},
      {"C208", Source::map, mapWith("05 01 ?X?^?[?g       10 "), mapWith("05 01 X^[g           10 ")},
      {"C209", Source::map, mapWith("05 01 Ab\x81\x40           10 "),
       mapWith("05 01 Ab\x81\x40"
               "Cd         10 ")},
  };
}

namespace {

TEST(TextRules, EachCodeHasASourceThatShowsItAndOneAsNearThatChecksClean) {
  expectCodeCases({"C202", "C203", "C204", "C205", "C207", "C208", "C209"}, textRuleCodeCases());
}

}  // namespace
}  // namespace datainit::cases
