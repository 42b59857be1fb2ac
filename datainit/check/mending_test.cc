/*
 * Pins down how applyFixes chooses among fixes that compete for the same bytes. A table gives
 * bytes and fixes with the mended bytes and both counts expected, and a second test gives the same
 * fixes in two orders. No check is run: the fixes are written by hand as offset, length and
 * replacement.
 */
#include "datainit/check/mending.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace datainit {
namespace {

// The safety is the same throughout because applyFixes never reads it.
Fix fix(std::vector<Edit> edits) { return {std::move(edits), FixSafety::safe}; }

struct MendCase {
  const char* what;
  std::string bytes;
  std::vector<Fix> fixes;
  std::string mended;
  // Malformed fixes are in neither count, so the two may add up to less than the fixes given.
  std::size_t applied, waiting;
};

// A fix is taken whole or not at all: in "abcdef" the edit at 4 is free, but its fix also touches
// byte 0, already taken, so E is not written either.
TEST(ApplyFixes, AppliesEachFixWholeAndLeavesThoseThatMeetOneBeforeThemForTheNextRound) {
  const MendCase cases[] = {
      {"no fix", "a\r\nb\r\n", {}, "a\r\nb\r\n", 0, 0},
      {"every LF of a file, one fix",
       "a\nb\nc\n",
       {fix({{1, 0, "\r"}, {3, 0, "\r"}, {5, 0, "\r"}})},
       "a\r\nb\r\nc\r\n",
       1,
       0},
      {"two fixes apart, given out of order",
       "0x1F 1Fh",
       {fix({{5, 3, "$1F"}}), fix({{0, 4, " $1F"}})},
       " $1F $1F",
       2,
       0},
      {"a fix that meets an earlier one waits",
       "#abc",
       {fix({{1, 2, "XY"}}), fix({{0, 2, ";A"}})},
       ";Abc",
       1,
       1},
      {"two insertions at one byte: the first made wins",
       "ab",
       {fix({{1, 0, "X"}}), fix({{1, 0, "Y"}})},
       "aXb",
       1,
       1},
      {"an insertion inside a replaced run waits",
       "abcd",
       {fix({{0, 3, "xyz"}}), fix({{2, 0, "!"}})},
       "xyzd",
       1,
       1},
      {"an insertion right after a replaced run stands apart",
       "abcd",
       {fix({{0, 3, "xyz"}}), fix({{3, 0, "!"}})},
       "xyz!d",
       2,
       0},
      {"a fix with one edit that meets another waits whole",
       "abcdef",
       {fix({{0, 1, "A"}}), fix({{0, 1, "B"}, {4, 1, "E"}})},
       "Abcdef",
       1,
       1},
      {"an edit past the bytes is never applied", "ab", {fix({{2, 1, "X"}})}, "ab", 0, 0},
      {"edits out of order are never applied", "abc", {fix({{2, 1, "C"}, {0, 1, "A"}})}, "abc", 0, 0},
      {"an insertion at the end", "a\r\n", {fix({{3, 0, "//\r\n"}})}, "a\r\n//\r\n", 1, 0},
      {"a removal", "ab\x81\x40\x81\x40", {fix({{2, 4, ""}})}, "ab", 1, 0},
  };
  for (const MendCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Mended mended = applyFixes(c.bytes, c.fixes);
    EXPECT_EQ(mended.bytes, c.mended);
    EXPECT_EQ(mended.applied, c.applied);
    EXPECT_EQ(mended.waiting, c.waiting);
  }
}

// The three fixes begin at different bytes, 0, 2 and 4. Where two begin at one byte the order
// given does decide.
TEST(ApplyFixes, GivesTheSameBytesWhateverTheOrderTheFixesComeIn) {
  const std::vector<Fix> fixes = {fix({{0, 1, "A"}}), fix({{2, 1, "C"}}), fix({{4, 2, "EF"}})};
  const std::string bytes = "abcdef";
  std::vector<Fix> reversed(fixes.rbegin(), fixes.rend());
  EXPECT_EQ(applyFixes(bytes, fixes).bytes, "AbCdEF");
  EXPECT_EQ(applyFixes(bytes, reversed).bytes, "AbCdEF");
}

}  // namespace
}  // namespace datainit
