#include "datainit/check/findings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "datainit/check/source_check.h"
#include "testing/check_in_memory.h"
#include "testing/many_cards.h"

namespace datainit {
namespace {

using K = FindingKind;

TEST(FindingLine, NamesThePlaceTheSeverityTheMessageWithItsBytesAndTheCode) {
  EXPECT_EQ(findingLine("map.dtf", {K::cutCharacter, 4, 20, "cut", "\x95\x5C"}),
            "map.dtf:4:20: error: cut [95 5C] [C203]");
  EXPECT_EQ(findingLine("card.dtf", {K::noEndLine, 9, 1, "no end", ""}),
            "card.dtf:9:1: warning: no end [C108]");
  EXPECT_EQ(findingLine("sub/card.dtf", {K::textTooLong, 1, 88, "long", std::string(20, 'A')}),
            "sub/card.dtf:1:88: error: long [41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 ...] [C204]");
}

TEST(FindingCodes, EachCodeIsACAndThreeDigitsWithItsDescriptions) {
  for (const FindingCode& code : findingCodes) {
    SCOPED_TRACE(std::string(code.code));
    EXPECT_EQ(code.code.size(), 4u);
    EXPECT_EQ(code.code[0], 'C');
    EXPECT_FALSE(code.shortDescription.empty());
    // A sentence of its own, longer than the line it explains.
    EXPECT_GT(code.fullDescription.size(), code.shortDescription.size());
    EXPECT_TRUE(code.fullDescription.ends_with("."));
    EXPECT_EQ(findingCode(code.kind), code.code);
  }
}

// ---- One positive and one negative case a code --------------------------------

using Bytes = std::string;

// Well-formed sources with one line put in: at data line 5 (from 0) of a map,
// and after the second card of a card list, before the list's end.
Bytes mapWith(const Bytes& line) {
  Bytes file = ";  map\r\n";
  for (int i = 0; i < 51; ++i) {
    const Bytes label = Bytes(i < 10 ? "0" : "") + std::to_string(i);
    file += (i == 5 ? line : label + " 01 Alpha          10 ") + "\r\n";
  }
  return file;
}

Bytes groupWith(int count, const Bytes& name = "North") {
  Bytes file = ";- groups\r\n";
  for (int i = 1; i <= count; ++i)
    file +=
        Bytes(i < 10 ? "0" : "") + std::to_string(i) + " " + name + Bytes(15 - name.size(), ' ') + "05 \r\n";
  return file;
}

const Bytes firstCards = "; cards\r\n01  1    2    3      4 first\r\n02  1    2    3      4 second\r\n";

Bytes cardsWith(const Bytes& lines, const Bytes& end = "//\r\n") { return firstCards + lines + end; }

struct CodeCase {
  std::string_view code;
  Source source;
  Bytes positive;  // a source with the finding; empty where the code cannot fire
  Bytes negative;  // the nearest source without it, which checks clean
};

std::vector<CodeCase> codeCases() {
  const Bytes shiftJisName = "\x96\x6b\x8a\x43\x93\xb9";          // 北海道
  const Bytes utf8Name = "\xe5\x8c\x97\xe6\xb5\xb7\xe9\x81\x93";  // 北海道
  Bytes lineFeeds = groupWith(13);
  for (std::size_t at; (at = lineFeeds.find("\r\n")) != Bytes::npos;) lineFeeds.replace(at, 2, "\n");
  Bytes utf16 = "\xFF\xFE";
  for (const char c : groupWith(13)) utf16 += Bytes{c, '\0'};
  const Bytes third = "03  1    2    3      4 third";
  // "　マップ　マップ": a title that lost its ';'.
  const Bytes title = "\x81\x40\x83\x7D\x83\x62\x83\x76\x81\x40\x83\x7D\x83\x62\x83\x76";
  Bytes doubledEnds = groupWith(13);
  for (std::size_t at = 0; (at = doubledEnds.find("\r\n", at)) != Bytes::npos; at += 3)
    doubledEnds.insert(at, "\r");
  const Bytes tabbed = "; cards\r\n01\t1\t2\t3\t4\tfirst\r\n02\t1\t2\t3\t4\tsecond\r\n//\r\n";
  return {
      {"C101", Source::card, cardsWith(third + "\n"), cardsWith(third + "\r\n")},
      {"C102", Source::card, cardsWith(third + "\r"), cardsWith(third + "\r\n")},
      {"C103", Source::card, cardsWith("", "//\r\n\x1A; a note\r\n"), cardsWith("", "//\r\n\x1A")},
      {"C104", Source::card, cardsWith("\r\n"), cardsWith(";\r\n")},
      {"C105", Source::card, cardsWith(" ; a note\r\n"), cardsWith("; a note\r\n")},
      {"C106", Source::group, groupWith(12), groupWith(13)},
      {"C107", Source::group, groupWith(14), groupWith(13) + "; 14 North\r\n"},
      {"C108", Source::card, cardsWith("", ""), cardsWith("")},
      {"C109", Source::card, datacore::testing::manyCards(32768), datacore::testing::manyCards(32767)},
      {"C110", Source::card, cardsWith("# a note\r\n"), cardsWith("; a note\r\n")},
      {"C111", Source::card, cardsWith("", "//\r\n" + third + "\r\n"),
       cardsWith("", "//\r\n; " + third + "\r\n")},
      {"C112", Source::group, utf16, groupWith(13)},
      {"C113", Source::group, lineFeeds, groupWith(13)},
      {"C114", Source::map, mapWith(title), mapWith("05 01 " + title.substr(0, 14) + " 10 ")},
      {"C115", Source::group, doubledEnds, groupWith(13)},
      {"C116", Source::card, tabbed,
       "; cards\r\n01  1    2    3      4 first\r\n02  1    2    3      4 second\r\n//\r\n"},
      {"C201", Source::group, groupWith(13, utf8Name), groupWith(13, shiftJisName)},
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
      {"C206", Source::card,
       cardsWith(third + " " + shiftJisName + "\r\n04  1    2    3      4 " + utf8Name + "\r\n"),
       cardsWith(third + " " + shiftJisName + "\r\n04  1    2    3      4 " + shiftJisName + "\r\n")},
      // U+FFFD; '?' alone; a full-width blank (81 40) at a name's end and inside it.
      {"C207", Source::map, mapWith("05 01 Ab\xEF\xBF\xBD          10 "),
       mapWith("05 01 Ab?            10 ")},
      {"C208", Source::map, mapWith("05 01 ?X?^?[?g       10 "), mapWith("05 01 X^[g           10 ")},
      {"C209", Source::map, mapWith("05 01 Ab\x81\x40           10 "),
       mapWith("05 01 Ab\x81\x40"
               "Cd         10 ")},
      {"C301", Source::map, mapWith("05x01 Alpha          10 "), mapWith("05 01 Alpha          10 ")},
      {"C302", Source::map, mapWith("05 01 Alpha          1O "), mapWith("05 01 Alpha          10 ")},
      {"C303", Source::map, mapWith("05 01 Alpha           17"), mapWith("05 01 Alpha          17 ")},
      {"C305", Source::map, mapWith("05 01 Alpha"), mapWith("05 01 Alpha          0")},
      {"C306", Source::map, mapWith("06 01 Alpha          10 "), mapWith("05 01 Alpha          10 ")},
      {"C307", Source::map, mapWith("05 14 Alpha          10 "), mapWith("05 13 Alpha          10 ")},
  };
}

// The findings the check gives for `bytes` as `source`.
class Found final : public CheckListener {
 public:
  void finding(const Finding& finding) override { findings.push_back(finding); }
  void stored(std::size_t, std::string_view) override {}
  std::vector<Finding> findings;
};

std::vector<Finding> findingsOf(Source source, const Bytes& bytes) {
  Found found;
  EXPECT_FALSE(datacore::testing::checkInMemory(source, bytes, found).has_value());
  return found.findings;
}

std::set<std::string> codesFound(Source source, const Bytes& bytes) {
  std::set<std::string> codes;
  for (const Finding& f : findingsOf(source, bytes)) codes.insert(std::string(findingCode(f.kind)));
  return codes;
}

// "code line:column character-column" a finding.
std::vector<std::string> placesFound(Source source, const Bytes& bytes) {
  std::vector<std::string> places;
  for (const Finding& f : findingsOf(source, bytes))
    places.push_back(std::string(findingCode(f.kind)) + " " + std::to_string(f.line) + ":" +
                     std::to_string(f.column) + " " + std::to_string(characterColumnOf(f)));
  return places;
}

// The character column counts the characters of the editor's line before the
// place: a double-byte character is one, a half-width katakana one, a byte
// that begins no character one, and a lone LF begins a line of its own.
TEST(FindingPlaces, CountCharactersAsAnEditorThatDecodesTheFileDoes) {
  const Bytes tokyo = "\x93\x8c\x8b\x9e";  // 東京, four bytes, two characters
  // 21 bytes, 19 characters before the value: "05 01 ", 東京, ｱｲ, 9 blanks.
  EXPECT_EQ(placesFound(Source::map, mapWith("05 01 " + tokyo + "\xB1\xB2" + Bytes(9, ' ') + "1O ")),
            std::vector<std::string>{"C302 7:22 20"});
  EXPECT_EQ(placesFound(Source::map, mapWith("05 01 " + tokyo + "AB\x80" + Bytes(8, ' ') + "1O ")),
            (std::vector<std::string>{"C202 7:13 11", "C302 7:22 20"}));
  // After a lone LF in a card's message the place is counted from it: the
  // message runs past column 87 at the 60th byte of the line after the LF.
  EXPECT_EQ(placesFound(Source::card, cardsWith("03  1    2    3      4 " + tokyo + "\n" + tokyo +
                                                Bytes(60, 'x') + "\r\n")),
            (std::vector<std::string>{"C101 4:28 26", "C204 5:60 58"}));
}

TEST(FindingCodes, EachHasASourceThatShowsItAndOneAsNearThatChecksClean) {
  std::map<std::string_view, CodeCase> cases;
  for (const CodeCase& c : codeCases()) cases.emplace(c.code, c);
  for (const FindingCode& code : findingCodes) {
    SCOPED_TRACE(std::string(code.code));
    const auto c = cases.find(code.code);
    ASSERT_NE(c, cases.end()) << "no case for the code";
    if (!c->second.positive.empty()) {
      EXPECT_TRUE(codesFound(c->second.source, c->second.positive).count(std::string(code.code)));
    }
    EXPECT_EQ(codesFound(c->second.source, c->second.negative), std::set<std::string>{});
    cases.erase(c);
  }
  EXPECT_TRUE(cases.empty()) << "a case for a code the table does not have";
}

}  // namespace
}  // namespace datainit
