// The cases of the rules of a file as a whole (file_rules.cc), keyed by code: each row a
// small source with one mistake, or a near one with none, and its findings.
#include <gtest/gtest.h>

#include "datainit/check/rule_cases.h"

namespace datainit::cases {
namespace {

const Bytes shiftJisName = "\x96\x6b\x8a\x43\x93\xb9";          // 北海道
const Bytes utf8Name = "\xe5\x8c\x97\xe6\xb5\xb7\xe9\x81\x93";  // 北海道

TEST(FileRules, FindEachCauseThatSpoilsTheWholeFileOnce) {
  // A group file saved as UTF-8 (this source file is UTF-8): every name is UTF-8
  // text, and one is cut inside a character, which follows from it.
  const Bytes utf8Group = groupFile({{0, "01 北海道札幌01 "}}, 13, "関東");
  // A group file of names an editor has replaced by U+FFFD, saved as UTF-8.
  const Bytes lostGroup = groupFile({}, 13, "\xEF\xBF\xBD\xEF\xBF\xBD");
  expectRows({
      // C112
      {"UTF-16 with a byte order mark",
       Source::group,
       "\xFF\xFE" + utf16(groupFile({}, 13, "Kanto"), true),
       {{K::utf16File, 1, 1}},
       "UTF-16 (little-endian, with a byte order mark)"},
      {"UTF-16 without one", Source::map, utf16(mapFile(), false), {{K::utf16File, 1, 1}}, "(big-endian)"},
      // Kanji have no NUL byte in UTF-16: names this long bring the NULs down to
      // a quarter of the bytes a build reads (115 of 460) the fewest that still tell UTF-16.
      {"UTF-16LE without a byte order mark, of Japanese names",
       Source::group,
       utf16le([] {
         std::u16string lines;
         for (int i = 0; i < 13; ++i)
           lines += i < 10 ? u"01 関東地方の都県の町村 01 \r\n" : u"01 東北地方の町村 01 \r\n";
         return lines;
       }()),
       {{K::utf16File, 1, 1}},
       "(little-endian)"},
      // C113
      {"LF line ends throughout",
       Source::group,
       lineFeedsFor(groupFile()),
       {{K::lineFeedsOnly, 1, 1}},
       "save it with CR LF"},
      // C115
      {"CR CR LF line ends throughout",
       Source::group,
       doubledEnds(groupFile()),
       {{K::doubleCarriageReturns, 1, 1}},
       "CR CR LF line ends throughout"},
      // Near misses: line ends that are a few lines' own, not the file's.
      {"two CR CR LF lines among CR LF lines",
       Source::card,
       "; cards\r\n01  1    2    3      4 first\r\r\n02  1    2    3      4 second\r\n"
       "03  1    2    3      4 third\r\r\n04  1    2    3      4 fourth\r\n//\r\n",
       {{K::loneCarriageReturn, 2, 29},
        {K::emptyDataLine, 3, 1},
        {K::labelNotItsNumber, 4, 1},
        {K::loneCarriageReturn, 5, 29},
        {K::emptyDataLine, 6, 1},
        {K::labelNotItsNumber, 7, 1}}},
      {"lone-CR and CR LF line ends alternating",
       Source::card,
       "; cards\r\n01  1    2    3      4 first\r02  1    2    3      4 second\r\n"
       "03  1    2    3      4 third\r04  1    2    3      4 fourth\r\n//\r\n",
       {{K::loneCarriageReturn, 2, 29}, {K::loneCarriageReturn, 4, 29}}},
      // C116
      // One cause one finding.
      {"runs of blanks turned into tabs throughout",
       Source::card,
       tabsForBlanks(cardFile()),
       {{K::tabsForBlanks, 1, 1}},
       "5 of the 5 data lines hold tabs"},
      // Tabs inside messages are the messages' own: a build stores type 1, p1 100
      // and "Go\tahead" as written.
      {"tabs inside the messages of most card lines",
       Source::card,
       "; cards\r\n01 01  100    0      0 Go\tahead\r\n02 01  100    0      0 Go\tahead\r\n"
       "03 01  100    0      0 Stop\r\n//\r\n",
       {{K::controlByte, 2, 26}, {K::controlByte, 3, 26}}},
      {"tabs for blanks in half the data lines, a few lines' mistakes",
       Source::card,
       cardsWith("03  1    2    3      4\tthird\r\n04  1    2    3      4 fourth\r\n").replace(61, 1, "\t"),
       {{K::gapNotBlank, 3, 23}, {K::gapNotBlank, 4, 23}}},
      // The lines without tabs for blanks keep their own findings.
      {"a line without tabs in a file of tabs for blanks",
       Source::card,
       "; cards\r\n01\t1\t2\t3\t4\tfirst\r\n02\t1\t2\t3\t4\tsecond\r\n03  1    2    3   1O 4 third\r\n"
       "04\t1\t2\t3\t4\tfourth\r\n05  1    2    3      4 go\ton\r\n//\r\n",
       {{K::tabsForBlanks, 1, 1}, {K::numberNotRead, 4, 17}, {K::controlByte, 6, 26}},
       "3 of the 5 data lines hold tabs"},
      // C117: the mark is told apart from the text after it, which is judged as
      // what it is.
      {"a byte order mark before the first comment, which puts the last line out",
       Source::group,
       "\xEF\xBB\xBF" + groupFile({}, 13, "Kanto"),
       {{K::byteOrderMark, 1, 1}},
       "a comment there is a data line to it"},
      {"a byte order mark before Shift_JIS text",
       Source::group,
       "\xEF\xBB\xBF" + groupFile(),
       {{K::byteOrderMark, 1, 1}},
       "remove the first 3 bytes",
       "UTF-8 from here"},
      {"a byte order mark before a data line, whose fields stand 3 columns on",
       Source::group,
       "\xEF\xBB\xBF" + groupFile().substr(groupFile().find("01 ")),
       {{K::byteOrderMark, 1, 1}, {K::gapNotBlank, 1, 3}}},
      {"a byte order mark before UTF-8 text",
       Source::group,
       "\xEF\xBB\xBF" + utf8Group,
       {{K::utf8File, 1, 1}, {K::byteOrderMark, 1, 1}},
       "save it as Shift_JIS"},
      // C201
      // In a file saved as UTF-8, what stands before a line's first UTF-8 byte
      // follows from no encoding: it is told.
      {"a place of group 85 in a map saved as UTF-8",
       Source::map,
       mapWith("05 85 " + padded("東京", 14) + " 10 "),
       {{K::utf8File, 1, 1}, {K::noSuchGroup, 7, 4, StoredNumber{"group", 85}}}},
      {"a blank before a message in a card list saved as UTF-8",
       Source::card,
       cardFile(
           {{0, cardLine(1, "３マス進む")}, {1, cardLine(2, " ３マス進む")}, {2, cardLine(3, "３マス進む")}},
           3),
       {{K::utf8File, 1, 1}, {K::hiddenBlanks, 3, 24}}},
      {"Shift_JIS names that all read as two-byte UTF-8 characters",
       Source::group,
       groupFile({}, 13, sj("ﾃ駅")),
       {}},
      {"a file saved as UTF-8", Source::group, utf8Group, {{K::utf8File, 1, 1}}, "save it as Shift_JIS"},
      // U+FFFD throughout is one finding, as the other file-wide causes are; in a
      // few lines it is those lines' own.
      {"names an editor replaced by U+FFFD, saved as UTF-8",
       Source::group,
       lostGroup,
       {{K::utf8File, 1, 1}},
       "saving it as Shift_JIS does not bring back: it comes back only from a copy: datarestore"},
      {"one name replaced by U+FFFD in a file saved as UTF-8",
       Source::group,
       groupFile({{4, "05 \xEF\xBF\xBD\xEF\xBF\xBD         28 "}}, 13, "関東"),
       {{K::utf8File, 1, 1}, {K::replacementCharacter, 7, 4}},
       "saving it as Shift_JIS does not bring back"},
  });
}

}  // namespace

std::vector<CodeCase> fileRuleCodeCases() {
  return {
      {"C112", Source::group, "\xFF\xFE" + utf16(groupWith(13), true), groupWith(13)},
      {"C113", Source::group, lineFeedsFor(groupWith(13)), groupWith(13)},
      {"C115", Source::group, doubledEnds(groupWith(13)), groupWith(13)},
      {"C116", Source::card, "; cards\r\n01\t1\t2\t3\t4\tfirst\r\n02\t1\t2\t3\t4\tsecond\r\n//\r\n",
       "; cards\r\n01  1    2    3      4 first\r\n02  1    2    3      4 second\r\n//\r\n"},
      {"C117", Source::group, "\xEF\xBB\xBF" + groupWith(13), groupWith(13)},
      {"C201", Source::group, groupWith(13, utf8Name), groupWith(13, shiftJisName)},
  };
}

namespace {

TEST(FileRules, EachCodeHasASourceThatShowsItAndOneAsNearThatChecksClean) {
  expectCodeCases({"C112", "C113", "C115", "C116", "C117", "C201"}, fileRuleCodeCases());
}

}  // namespace
}  // namespace datainit::cases
