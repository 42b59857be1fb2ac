#include "datainit/check/findings.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace datainit
