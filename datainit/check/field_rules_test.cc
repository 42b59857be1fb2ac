// The cases of the rules of where the fields stand (field_rules.cc), keyed by code: each row a
// small source with one mistake, or a near one with none, and its findings.
#include <gtest/gtest.h>

#include "datainit/check/rule_cases.h"

namespace datainit::cases {
namespace {

TEST(FieldRules, FindEachFieldOutOfItsColumns) {
  expectRows({
      // C301
      {"a tab between fields",
       Source::map,
       mapFile({{5, "05\t01 Harbor         10 "}}),
       {{K::gapNotBlank, 7, 3}},
       "column 3"},
      // What a person sees named as they see it.
      {"a full-width blank before a message",
       Source::card,
       cardFile({{2, cardLine(3).replace(22, 1, "\x81\x40")}}),
       {{K::gapNotBlank, 4, 23}},
       "column 23, the blank between the p3 and the message, holds a full-width blank (81 40)"},
      {"blanks turned into tabs",
       Source::card,
       cardFile({{1, "02\t2\t2\t-2\t62\t" + sj("３マス進む")}}),
       {{K::gapNotBlank, 3, 3},
        {K::numberNotRead, 3, 4},
        {K::gapNotBlank, 3, 6},
        {K::numberNotRead, 3, 7},
        {K::gapNotBlank, 3, 11},
        {K::numberNotRead, 3, 12},
        {K::gapNotBlank, 3, 16},
        {K::numberNotRead, 3, 17},
        {K::gapNotBlank, 3, 22}},
       "holds a tab",
       "full-width digits"},
      // C302
      {"text in a number column",
       Source::map,
       mapFile({{5, "05 0x Harbor         1O "}}),
       {{K::numberNotRead, 7, 4, StoredNumber{"group", 0}},
        {K::numberNotRead, 7, 22, StoredNumber{"initial value", 0}}},
       "'0x' does not read as a number: a build stores 0"},
      {"a left-aligned number",
       Source::group,
       groupFile({{5, "06 West           5  "}}),
       {{K::numberNotRead, 8, 19}},
       "ends in the field's last column"},
      {"full-width digits",
       Source::group,
       groupFile({{5, "06 West          " + sj("１０")}}),
       {{K::numberNotRead, 8, 18}},
       "full-width digits are no number"},
      {"hexadecimal written 0x1F",
       Source::card,
       cardFile({{1, "02  1 0x1F    3      4 go"}}),
       {{K::numberNotRead, 3, 7}},
       "(hexadecimal is written $ and its digits: $1F)"},
      {"hexadecimal written 1F",
       Source::card,
       cardFile({{1, "02  1   1F    3      4 go"}}),
       {{K::numberNotRead, 3, 7}},
       "(hexadecimal is written $ and its digits: $1F)"},
      {"a full-width blank across a gap",
       Source::card,
       cardFile({{2, cardLine(3).replace(21, 2, "\x81\x40")}}),
       {{K::numberNotRead, 4, 17}, {K::gapNotBlank, 4, 22}},
       "(a full-width blank is no blank)"},
      // A field that begins inside a character is quoted from the character: 'ー', never '['.
      {"a number field that begins in the second byte of a character",
       Source::card,
       cardFile({{1, "02 01" + sj("ー") + "  5    3      4 go"}}),
       {{K::gapNotBlank, 3, 6}, {K::numberNotRead, 3, 7, StoredNumber{"p1", 0}}},
       "the p1 (columns 7-10) '" + sj("ー") + "  5' does not read as a number: a build stores 0",
       "'[  5'"},
      // C303
      {"a line one column short",
       Source::map,
       mapFile({{5, "5 01 " + sj("東京駅") + "         10 "}}),
       {{K::shiftedFields, 7, 3}},
       "the fields from column 3 on stand one column to the left of their columns, as where a byte before "
       "them is missing: a build stores the group 0, the name"},
      {"a name padded one short",
       Source::map,
       mapFile({{5, "05 01 " + sj("東京駅") + "        10 "}}),
       {{K::numberTooWide, 7, 21}},
       "'10' stands in columns 21-22, not in the initial value's"},
      {"a number too wide",
       Source::map,
       mapFile({{5, "05 123Harbor         10 "}}),
       {{K::numberTooWide, 7, 4, StoredNumber{"group", 12}}},
       "'123' stands in columns 4-6, not in the group's columns 4-5: a build stores 12"},
      {"p3 too wide",
       Source::card,
       cardFile({{1, "02  1    2    3 1234567 msg"}}),
       {{K::numberTooWide, 3, 17, StoredNumber{"p3", 123456}}},
       "a build stores 123456"},
      {"a p3 of seven digits",
       Source::card,
       cardFile({{1, "02  1    2    3 1000000 go"}}),
       {{K::numberTooWide, 3, 17}},
       "(1000000 fits the p3's 6 columns in hexadecimal: $F4240)"},
      // A number that runs into a neighbour names the field it changes.
      {"a p3 of -150000 begun one column early",
       Source::card,
       cardFile({{1, "02  1    2    0-150000 go"}}),
       {{K::numberTooWide, 3, 16, StoredNumber{"p3", 150000}}},
       "'-150000' stands in columns 16-22, not in the p3's columns 17-22: a build stores 150000 for the p3 "
       "(the "
       "sign in column 16 is not read)"},
      {"a p1 of 10000 begun in column 6",
       Source::card,
       cardFile({{1, "02 0110000    0      0 go"}}),
       {{K::numberTooWide, 3, 6, StoredNumber{"p1", 0}}},
       "'10000' stands in columns 6-10, not in the p1's columns 7-10: a build stores 0 for the p1"},
      {"a p3 of 20000 in columns 19-23 with no message",
       Source::card,
       cardFile({{1, "02 03    0    0   20000"}}),
       {{K::numberTooWide, 3, 19, StoredNumber{"p3", 2000}}},
       "a build stores 2000 for the p3"},
      // A number typed into a name's columns, its own field's columns empty: a
      // half-width katakana name padded short, a name aligned with tabs.
      {"a name padded short, its value in the name's columns",
       Source::map,
       mapFile({{5, "05 01 " + sj("ﾆｲｶﾞﾀ港") + "    83"}}),
       {{K::numberTooWide, 7, 18, StoredNumber{"initial value", 0}}},
       "'83' stands in columns 18-19, inside the name's columns 7-20, while the initial value's columns "
       "22-23 "
       "are empty: a build stores it as part of the name '" +
           sj("ﾆｲｶﾞﾀ港") +
           "    83' and 0 for the initial "
           "value"},
      {"a name aligned with tabs, its value in the name's columns",
       Source::group,
       groupFile({{5, "06 " + sj("渋谷") + "\t\t52"}}),
       {{K::numberTooWide, 8, 10, StoredNumber{"value", 0}}},
       "inside the name's columns 4-17, while the value's columns 19-20 are empty"},
      {"a name that ends in a number after one blank, its value blank",
       Source::map,
       mapFile({{5, "05 01 " + padded("Route 66", 14) + "   "}}),
       {}},
      {"a name that holds a number, its value in its own columns",
       Source::map,
       mapFile({{5, "05 01 Gate    12     34 "}}),
       {}},
      // C308: one blank typed, or one byte lost, moves the fields after it.
      {"one blank typed into a card line",
       Source::card,
       cardFile({{1, "02 01   100    0      0 go"}}),
       {{K::shiftedFields, 3, 6}},
       "a blank typed in column 6 moves the fields after it one column to the right: a build stores the p1 "
       "10, "
       "the p2 0, the p3 0, the message ' go'"},
      {"two blanks typed into a map line",
       Source::map,
       mapFile({{5, "05   01 Harbor         10 "}}),
       {{K::shiftedFields, 7, 3}},
       "2 blanks typed from column 3 on move the fields after them 2 columns to the right"},
      {"only the message shifted: the gap's own finding",
       Source::card,
       cardFile({{1, "02  1    2    3      4go"}}),
       {{K::gapNotBlank, 3, 23}}},
      // C305
      {"a line that ends before a number",
       Source::map,
       mapFile({{5, "05 01 Harbor"}}),
       {{K::lineEndsEarly, 7, 13, StoredNumber{"initial value", 0}}},
       "before the initial value"},
      // C307
      {"a place of group 0 with a value, which is no blank place",
       Source::map,
       mapFile({{5, "05 00                10 "}}),
       {{K::noSuchGroup, 7, 4, StoredNumber{"group", 0}}}},
      // The findings of one line come in the order of their columns, whatever rule made them.
      {"a place of group 14 whose name runs into its value",
       Source::map,
       mapFile({{5, "05 14 ABCDEFGHIJKLMNO 10 "}}),
       {{K::noSuchGroup, 7, 4}, {K::textTooLong, 7, 21}, {K::numberTooWide, 7, 23}}},
      {"a place of group 14",
       Source::map,
       mapFile({{5, "05 14 Harbor         10 "}}),
       {{K::noSuchGroup, 7, 4, StoredNumber{"group", 14}}},
       "the place's group 14 is none of the groups 1 to 13"},
      {"a named place of group 0",
       Source::map,
       mapFile({{5, "05 00 Harbor         10 "}}),
       {{K::noSuchGroup, 7, 4}},
       "group 0"},
  });
}

}  // namespace

std::vector<CodeCase> fieldRuleCodeCases() {
  return {
      {"C301", Source::map, mapWith("05x01 Alpha          10 "), mapWith("05 01 Alpha          10 ")},
      {"C302", Source::map, mapWith("05 01 Alpha          1O "), mapWith("05 01 Alpha          10 ")},
      {"C303", Source::map, mapWith("05 01 Alpha           17"), mapWith("05 01 Alpha          17 ")},
      {"C305", Source::map, mapWith("05 01 Alpha"), mapWith("05 01 Alpha          0")},
      {"C307", Source::map, mapWith("05 14 Alpha          10 "), mapWith("05 13 Alpha          10 ")},
      {"C308", Source::card, cardsWith("03 01   100    0      0 third\r\n"),
       cardsWith("03 01  100    0      0 third\r\n")},
  };
}

namespace {

// A field out of its columns is an error where a build stores another value
// than the line means, and a warning where it stores what the line means: a
// 0 written where a build reads no number (stored as 0 all the same), a number
// begun in the gap with only a sign or zeros there, a line shifted where every
// field after the shift reads as it did unshifted (blanks, 0, no message).
TEST(FieldRules, FindingsAreWarningsWhereABuildStoresWhatTheLineMeans) {
  struct Case {
    Bytes line;
    FindingKind kind;
    Severity severity;
  };
  const Case cases[] = {
      {"03  1+1000    3      4 go", K::numberTooWide, Severity::warning},
      {"03  101000    3      4 go", K::numberTooWide, Severity::warning},
      {"03  101001    3      4 go", K::numberTooWide, Severity::warning},
      {"03  1-1000    3      4 go", K::numberTooWide, Severity::error},
      {"03  1 1000    3 +000004 go", K::numberTooWide, Severity::error},
      {"03  1 0       3      4 go", K::numberNotRead, Severity::warning},
      {"03  1 1000    3 +0     go", K::numberNotRead, Severity::warning},
      {"03  1 0x0     3      4 go", K::numberNotRead, Severity::warning},
      {"03  1   " + sj("０") + "    3      4 go", K::numberNotRead, Severity::warning},
      {"03  1 5       3      4 go", K::numberNotRead, Severity::error},
      {"03  1 0x1F    3      4 go", K::numberNotRead, Severity::error},
      {"03\t 1 1000    3      4 go", K::gapNotBlank, Severity::warning},
      {"03  1 1000\t   3      4 go", K::gapNotBlank, Severity::warning},
      {"03  1 1000    3      4\tgo", K::gapNotBlank, Severity::warning},
      {"03  1 1000x   3      4 go", K::gapNotBlank, Severity::error},
      {"03  1 1000    3      4" + sj("　") + "go", K::gapNotBlank, Severity::error},
      {"03  1 1000     0      0", K::shiftedFields, Severity::warning},
      {"03  1 1000     0      0 go", K::shiftedFields, Severity::error},
      {"03  1 1000     7      0", K::shiftedFields, Severity::error},
      {"03   1 1000    0      0", K::shiftedFields, Severity::error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<Finding> found = checkBytes(Source::card, cardFile({{2, c.line}}));
    ASSERT_EQ(found.size(), 1u) << shown(Source::card, found);
    EXPECT_EQ(found[0].kind, c.kind);
    EXPECT_EQ(severityOf(found[0]), c.severity);
    // No other form to suggest for a value a build already stores.
    if (c.severity == Severity::warning) {
      EXPECT_EQ(found[0].message.find("hexadecimal"), std::string::npos) << found[0].message;
    }
  }
  // A tab put in before a blank moves the fields after it: the tab is the error it causes.
  const std::vector<Finding> moved = checkBytes(Source::card, cardFile({{2, "03  1 1000\t    3      4 go"}}));
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(moved[0].kind, K::gapNotBlank);
  EXPECT_EQ(severityOf(moved[0]), Severity::error);
}

TEST(FieldRules, EachCodeHasASourceThatShowsItAndOneAsNearThatChecksClean) {
  expectCodeCases({"C301", "C302", "C303", "C305", "C307", "C308"}, fieldRuleCodeCases());
}

}  // namespace
}  // namespace datainit::cases
