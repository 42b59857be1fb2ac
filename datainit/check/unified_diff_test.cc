/*
 * Pins the exact text unifiedDiff returns for separate changes, a last line without an LF and
 * input past diffEditLimit.
 */
#include "datainit/check/unified_diff.h"

#include <gtest/gtest.h>

#include <string>

namespace datainit {
namespace {

std::string numbered(int from, int to) {
  std::string lines;
  for (int i = from; i <= to; ++i) lines += "l" + std::to_string(i) + "\r\n";
  return lines;
}

TEST(UnifiedDiff, GivesEachChangeWithThreeLinesAroundItAndKeepsEveryByteOfTheLines) {
  EXPECT_EQ(unifiedDiff("card.dtf", "same\n", "same\n"), "");
  // One line changed among ten; its CR stays a byte of the line.
  EXPECT_EQ(
      unifiedDiff("card.dtf", numbered(1, 10), numbered(1, 4) + "#5\r\n" + numbered(6, 10)),
      "--- a/card.dtf\n+++ b/card.dtf\n@@ -2,7 +2,7 @@\n l2\r\n l3\r\n l4\r\n-l5\r\n+#5\r\n l6\r\n l7\r\n "
      "l8\r\n");
  // Two changes far apart are two hunks, each with the context it has.
  EXPECT_EQ(unifiedDiff("sub/map.dtf", numbered(1, 20), "l0\r\n" + numbered(1, 19)),
            "--- a/sub/map.dtf\n+++ b/sub/map.dtf\n@@ -1,3 +1,4 @@\n+l0\r\n l1\r\n l2\r\n l3\r\n"
            "@@ -17,4 +18,3 @@\n l17\r\n l18\r\n l19\r\n-l20\r\n");
}

TEST(UnifiedDiff, MarksALastLineWithoutItsLineEnd) {
  EXPECT_EQ(unifiedDiff("card.dtf", "a\r\nb", "a\r\nb\r\n//\r\n"),
            "--- a/card.dtf\n+++ b/card.dtf\n@@ -1,2 +1,3 @@\n a\r\n-b\n\\ No newline at end of "
            "file\n+b\r\n+//\r\n");
}

// Each line differs by its CR, so the texts share no head or tail, and an edit script would take
// 2010 + 2010 steps, past the limit of 2000. The lines are then all removed and all added in one
// hunk, whose old range is 1,2010.
TEST(UnifiedDiff, ChangesPastTheLimitAreOneChangeOfTheLinesBetween) {
  std::string before, after;
  for (std::size_t i = 0; i < diffEditLimit + 10; ++i) {
    before += std::to_string(i) + "\n";
    after += std::to_string(i) + "\r\n";
  }
  const std::string diff = unifiedDiff("map.dtf", before, after);
  EXPECT_NE(diff.find("@@ -1," + std::to_string(diffEditLimit + 10) + " +1,"), std::string::npos);
}

}  // namespace
}  // namespace datainit
