#include "datainit/check/findings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "datainit/check/rule_cases.h"
#include "datainit/check/source_check.h"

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

// "code line:column character-column" a finding.
std::vector<std::string> placesFound(Source source, const cases::Bytes& bytes) {
  std::vector<std::string> places;
  for (const Finding& f : cases::checkBytes(source, bytes))
    places.push_back(std::string(findingCode(f.kind)) + " " + std::to_string(f.line) + ":" +
                     std::to_string(f.column) + " " + std::to_string(characterColumnOf(f)));
  return places;
}

// The character column counts the characters of the editor's line before the
// place: a double-byte character is one, a half-width katakana one, a byte
// that begins no character one, and a lone LF begins a line of its own.
TEST(FindingPlaces, CountCharactersAsAnEditorThatDecodesTheFileDoes) {
  const cases::Bytes tokyo = "\x93\x8c\x8b\x9e";  // 東京, four bytes, two characters
  // 21 bytes, 19 characters before the value: "05 01 ", 東京, ｱｲ, 9 blanks.
  EXPECT_EQ(
      placesFound(Source::map, cases::mapWith("05 01 " + tokyo + "\xB1\xB2" + cases::Bytes(9, ' ') + "1O ")),
      std::vector<std::string>{"C302 7:22 20"});
  EXPECT_EQ(
      placesFound(Source::map, cases::mapWith("05 01 " + tokyo + "AB\x80" + cases::Bytes(8, ' ') + "1O ")),
      (std::vector<std::string>{"C202 7:13 11", "C302 7:22 20"}));
  // After a lone LF in a card's message the place is counted from it: the
  // message runs past column 87 at the 60th byte of the line after the LF.
  EXPECT_EQ(placesFound(Source::card, cases::cardsWith("03  1    2    3      4 " + tokyo + "\n" + tokyo +
                                                       cases::Bytes(60, 'x') + "\r\n")),
            (std::vector<std::string>{"C101 4:28 26", "C204 5:60 58"}));
  // Past the end of the text, the place just after the last line counts its
  // characters: 20 bytes, 16 characters (関東関東 is 8 bytes); a 0x1A after 15.
  const cases::Bytes kanto = "\x8A\xD6\x93\x8C\x8A\xD6\x93\x8C";
  EXPECT_EQ(placesFound(Source::group, cases::groupWith(11) + "12 " + kanto + "123456789"),
            (std::vector<std::string>{"C303 13:18 14", "C106 13:21 17"}));
  EXPECT_EQ(placesFound(Source::group, cases::groupWith(12) + "13 " + kanto + "12345 89\x1Amore\r\n"),
            (std::vector<std::string>{"C303 14:18 14", "C103 14:20 16"}));
  // Bytes that begin inside a character end where it does: 速 (91 AC) in
  // columns 3-4, the type's bytes AC 20 in 4-5 end before character 5.
  const std::vector<Finding> found =
      cases::checkBytes(Source::card, cases::cardsWith("03\x91\xAC  1    2    3      4 go\r\n"));
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[0].kind, K::gapNotBlank);
  EXPECT_EQ(found[1].kind, K::numberNotRead);
  EXPECT_EQ(characterColumnOf(found[1]), 4u);
  EXPECT_EQ(endCharacterColumnOf(found[1], Encoding::shiftJis), 5u);
}

// Each code of the table has its pair of sources, one that shows it and one as
// near that checks clean, in the table of the rules that find it, and only there.
TEST(FindingCodes, EachHasASourceThatShowsItAndOneAsNearThatChecksCleanBesideItsRule) {
  std::map<std::string_view, int> pairs;
  for (const auto& table :
       {cases::fileRuleCodeCases, cases::lineShapeRuleCodeCases, cases::fieldRuleCodeCases,
        cases::textRuleCodeCases, cases::labelRuleCodeCases, cases::readingRuleCodeCases})
    for (const cases::CodeCase& c : table()) ++pairs[c.code];
  std::map<std::string_view, int> expected;
  for (const FindingCode& code : findingCodes) expected[code.code] = 1;
  EXPECT_EQ(pairs, expected);
}

}  // namespace
}  // namespace datainit
