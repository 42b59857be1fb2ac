#include "datacore/field_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "testing/line_pieces.h"

namespace datacore {
namespace {

constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

using datacore::testing::run;

TEST(ColumnTextTest, ClipsTheFieldToTheLine) {
  struct Case {
    std::string_view line;
    std::size_t first, width;
    std::string_view expected;
  };
  const Case cases[] = {
      {"abcdef", 3, 2, "cd"}, {"abc", 2, 5, "bc"},  // the line covers the field in part
      {"abc", 3, 1, "c"},                           // the last byte of the line
      {"abc", 4, 9, ""},                            // begins just past the end
      {"abc", 200, 9, ""},    {"", 1, 3, ""},
      {"abc", 1, 0, ""},      {"ab\x83", 3, 2, "\x83"},  // a lead byte stays a byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.line << "\" " << c.first << ',' << c.width);
    EXPECT_EQ(columnText(Text(c.line), c.first, c.width).view(), c.expected);
  }
}

TEST(ColumnTextTest, ReachesColumn255) {
  const Text line(run(254, 'a', "z"));
  EXPECT_EQ(columnText(line, 255, 2).view(), "z");
}

TEST(TrimTrailingBlanksTest, DropsOnlyTrailingBlanks) {
  struct Case {
    std::string_view text, expected;
  };
  const Case cases[] = {
      {"ab  ", "ab"},
      {"    ", ""},
      {"", ""},
      {"  a b ", "  a b"},
      {"ab\t", "ab\t"},              // a tab is no blank
      {"ab\x81\x40", "ab\x81\x40"},  // nor is the ideographic space
      {"ab\t ", "ab\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '\"' << c.text << '\"');
    EXPECT_EQ(trimTrailingBlanks(Text(c.text)).view(), c.expected);
  }
}

TEST(FixedWidthTextTest, CutsOrFillsToTheWidth) {
  struct Case {
    std::string_view text;
    std::size_t width;
    std::string_view expected;
  };
  const Case cases[] = {
      {"ab", 4, "ab  "}, {"abcdef", 4, "abcd"},     {"", 3, "   "},
      {"ab", 0, ""},     {"a\x83\x4F", 2, "a\x83"},  // cut between the bytes of a character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << "\" " << c.width);
    EXPECT_EQ(fixedWidthText(Text(c.text), c.width).view(), c.expected);
  }
  EXPECT_EQ(fixedWidthText(Text("x"), 255).view(), run(1, 'x', run(254, ' ')));
}

TEST(ParseNumberTest, GivesTheValueOrThePositionOfTheFault) {
  struct Case {
    std::string_view text;
    std::int32_t value;
    std::uint16_t errorPosition;
  };
  const Case cases[] = {
      {" 5", 5, 0},
      {"05", 5, 0},
      {"-7", -7, 0},
      {"+7", 7, 0},
      {"$1F", 31, 0},
      {"$1f", 31, 0},
      {"-$10", -16, 0},
      {"$0000000000F", 15, 0},  // leading zeros are free
      {"00000000002147483647", int32Max, 0},
      {"2147483647", int32Max, 0},
      {"-2147483647", -int32Max, 0},
      {"$7FFFFFFF", int32Max, 0},
      {"$FFFFFFFF", -1, 0},
      {"$80000000", int32Min, 0},
      {"-$80000000", int32Min, 0},  // the negation wraps
      {"-$FFFFFFFF", 1, 0},
      // Nothing to read: the position after the text.
      {"", 0, 1},
      {"  ", 0, 3},
      {"-", 0, 2},
      {"+", 0, 2},
      {"$", 0, 2},
      {" -$", 0, 4},
      // A byte that is no digit, a trailing blank among them.
      {"5 ", 0, 2},
      {"1 2", 0, 2},
      {"12x", 0, 3},
      {"+x", 0, 2},
      {"$G", 0, 2},
      {"- 5", 0, 2},
      // One sign and one "$" at most, the sign first.
      {"--5", 0, 2},
      {"+-5", 0, 2},
      {"$-5", 0, 2},
      {"$$5", 0, 2},
      // A tab is no blank, hexadecimal digits need "$", and the double-byte
      // digit 5 is no digit.
      {"\t5", 0, 1},
      {"1F", 0, 2},
      {"\x82\x54", 0, 1},
      {" \x82\x54", 0, 2},
      // Overflow: the position of the digit that would not fit.
      {"2147483648", 0, 10},
      {"2147483650", 0, 10},
      {"-2147483648", 0, 11},
      {"21474836470", 0, 11},
      {"99999999999", 0, 10},
      // Nine significant hexadecimal digits.
      {"$100000000", 0, 10},
      {"$FFFFFFFF0", 0, 10},
      {"  $0100000000", 0, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '\"' << c.text << '\"');
    const ParsedNumber parsed = parseNumber(Text(c.text));
    EXPECT_EQ(parsed.value, c.value);
    EXPECT_EQ(parsed.errorPosition, c.errorPosition);
  }
}

TEST(ParseNumberTest, CountsPositionsUpTo256) {
  const ParsedNumber parsed = parseNumber(Text(run(254, ' ', "x")));
  EXPECT_EQ(parsed.errorPosition, 255);
  EXPECT_EQ(parseNumber(Text(run(255, ' '))).errorPosition, 256);
}

TEST(PlainNumberTest, WritesDecimalWithoutLeadingZeros) {
  struct Case {
    std::int32_t value;
    std::string_view expected;
  };
  const Case cases[] = {
      {0, "0"},
      {5, "5"},
      {-5, "-5"},
      {1000000, "1000000"},
      {int32Max, "2147483647"},
      {int32Min, "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(plainNumber(c.value).view(), c.expected);
  }
}

TEST(PaddedNumberTest, RightAlignsAndNeverCuts) {
  struct Case {
    std::int32_t value;
    std::size_t width;
    std::string_view expected;
  };
  const Case cases[] = {
      {5, 4, "   5"},      {-12, 4, " -12"}, {9999, 4, "9999"},
      {12345, 4, "12345"},  // longer than its width
      {-1000, 4, "-1000"}, {7, 0, "7"},      {int32Min, 6, "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " in " << c.width);
    EXPECT_EQ(paddedNumber(c.value, c.width).view(), c.expected);
  }
  EXPECT_EQ(paddedNumber(5, 255).view(), run(254, ' ', "5"));
}

TEST(TwoDigitTextTest, TakesBytesTwoAndThreeOfValuePlus100) {
  struct Case {
    std::int32_t value;
    std::string_view expected;
  };
  const Case cases[] = {
      {0, "00"},
      {7, "07"},
      {99, "99"},  // the value as two digits
      {100, "00"},
      {123, "23"},
      {899, "99"},  // the last two digits
      {900, "00"},
      {950, "05"},
      {9999, "00"},  // second and third of four or more
      {-1, "9"},
      {-90, "0"},  // one byte, the last digit
      {-91, ""},
      {-100, ""},  // nothing
      {-101, "1"},
      {-109, "9"},  // the digit after the minus sign
      {-110, "10"},
      {-199, "99"},  // the two digits after it
      {-200, "10"},
      {-12345, "12"},          // the first two after it
      {int32Max - 100, "14"},  // 2147483647
      {int32Max - 99, "21"},   // wraps to -2147483648
      {int32Max, "21"},        // wraps to -2147483549
      {int32Min, "21"},        // -2147483548
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(twoDigitText(c.value).view(), c.expected);
  }
}

TEST(TwoColumnTextTest, EveryValueTwoColumnsCanHoldReadsBack) {
  for (std::int32_t value = -9; value <= 99; ++value) {
    SCOPED_TRACE(value);
    const Text text = twoColumnText(value);
    EXPECT_EQ(text.size(), 2u);
    const ParsedNumber parsed = parseNumber(text);
    EXPECT_EQ(parsed.errorPosition, 0);
    EXPECT_EQ(parsed.value, value);
  }
}

TEST(TwoColumnTextTest, KeepsTwoDigitTextOutsideTheColumns) {
  for (std::int32_t value : {-10, -11, -100, -101, 100, 950, int32Max, int32Min}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(twoColumnText(value).view(), twoDigitText(value).view());
  }
}

TEST(IsCommentLineTest, LooksAtTheFirstByteOnly) {
  struct Case {
    std::string_view line;
    bool expected;
  };
  const Case cases[] = {
      {";", true}, {"; x", true}, {";-- --", true}, {"", false}, {" ;", false}, {"a;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '\"' << c.line << '\"');
    EXPECT_EQ(isCommentLine(Text(c.line)), c.expected);
  }
}

}  // namespace
}  // namespace datacore
