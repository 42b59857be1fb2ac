/*
 * Runs a table of patterns through fillPattern and compares each result exactly, covering
 * reordered, repeated and missing places, doubled and stray percent signs, and a value that looks
 * like a place.
 */
#include "run/text_pattern.h"

#include <gtest/gtest.h>

namespace datacore {
namespace {

TEST(FillPattern, PutsEachValueAtItsNumberedPlace) {
  const struct {
    std::string_view pattern;
    std::initializer_list<std::string_view> values;
    std::string_view filled;
  } cases[] = {
      {"%1:%2: %3", {"map.dtf", "7", "x"}, "map.dtf:7: x"},
      {"%2 before %1", {"one", "two"}, "two before one"},
      {"%1 and %1", {"a"}, "a and a"},
      {"100%% of %1", {"cards"}, "100% of cards"},
      {"missing %3.", {"a"}, "missing ."},
      {"a lone % and %x stay, as does a last %", {}, "a lone % and %x stay, as does a last %"},
      {"%1", {"%2"}, "%2"},  // a value is not read as a pattern
  };
  // The streamed pattern tells which row failed, since EXPECT_EQ lets the loop go on.
  for (const auto& c : cases) EXPECT_EQ(fillPattern(c.pattern, c.values), c.filled) << c.pattern;
}

}  // namespace
}  // namespace datacore
