// The cases of the rules of a file's labels (label_rules.cc), keyed by code: each row a
// small source with one mistake, or a near one with none, and its findings.
#include <gtest/gtest.h>

#include "datainit/check/rule_cases.h"

namespace datainit::cases {
namespace {

TEST(LabelRules, FindTheFirstLabelOfEachRunThatPartsFromTheOrder) {
  const Bytes mapWithout17 = [] {
    Bytes file = mapFile();
    const std::size_t at = file.find("\r\n17 ") + 2;
    return file.erase(at, file.find("\r\n", at) + 2 - at);
  }();
  const Bytes mapWith17Twice = [] {
    Bytes file = mapFile();
    const std::size_t at = file.find("\r\n17 ") + 2;
    return file.insert(at, file.substr(at, file.find("\r\n", at) + 2 - at));
  }();
  expectRows({
      // C306
      {"two separate runs of wrong labels, each told at its first",
       Source::map,
       mapFile({{5, "99 06 Harbor         -4 "}, {20, "77 08 Harbor         11 "}}),
       {{K::labelNotItsNumber, 7, 1}, {K::labelNotItsNumber, 22, 1}}},
      // Labels that follow the one before as often as they jump count as in order.
      {"labels tied between following and jumping",
       Source::card,
       cardFile({{2, cardLine(5)}, {3, cardLine(9)}}, 4),
       {{K::labelNotItsNumber, 4, 1}},
       "the line is card 3"},
      {"labels that jump more often than they follow",
       Source::card,
       cardFile({{2, cardLine(5)}, {3, cardLine(9)}, {4, cardLine(13)}}, 5),
       {}},
      {"a map line lost",
       Source::map,
       mapWithout17,
       {{K::labelNotItsNumber, 19, 1}, {K::tooFewDataLines, 52, 1}},
       "(the labels in columns 1-2 first part from the count in line 19, where 17 is due)"},
      {"a map line doubled",
       Source::map,
       mapWith17Twice,
       {{K::labelNotItsNumber, 20, 1}, {K::unreadDataLine, 53, 1}},
       "(line 20 repeats the data line before it)"},
      // Labels and groups that part from what a build makes of the lines.
      {"two map lines' labels swapped",
       Source::map,
       mapFile({{5, "06 06 Harbor         10 "}, {6, "05 07 Tower          11 "}}),
       {{K::labelNotItsNumber, 7, 1}},
       "the label 06 in columns 1-2 is not the number a build gives this line: it never reads the label, and "
       "by the order of the data lines the line is place 5 (the labels"},
      {"cards pasted with their old labels",
       Source::card,
       cardFile({{1, cardLine(17)}, {2, cardLine(18)}}),
       {{K::labelNotItsNumber, 3, 1}},
       "the line is card 2 ("},
  });
}

}  // namespace

std::vector<CodeCase> labelRuleCodeCases() {
  return {
      {"C306", Source::map, mapWith("06 01 Alpha          10 "), mapWith("05 01 Alpha          10 ")},
  };
}

namespace {

TEST(LabelRules, EachCodeHasASourceThatShowsItAndOneAsNearThatChecksClean) {
  expectCodeCases({"C306"}, labelRuleCodeCases());
}

}  // namespace
}  // namespace datainit::cases
