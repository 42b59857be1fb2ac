#include "datainit/check/source_encoding.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

namespace datainit {
namespace {

struct LengthCase {
  std::string_view bytes;  // a character at byte 0, and what follows it
  std::size_t length;      // 0: no character begins there
};

void expectLengths(const std::vector<LengthCase>& cases, Encoding encoding) {
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(characterLength(c.bytes, 0, encoding), c.length);
  }
}

TEST(CharacterLengthTest, Utf8TakesOnlyTheShortestFormOfAScalarValue) {
  expectLengths(
      {
          {"A", 1},
          {"\x7F", 1},
          {"\x80", 0},
          {"\xBF\x80", 0},  // a continuation byte begins nothing
          // Two bytes: C2 to DF; C0 and C1 would be the overlong forms of 00 to 7F.
          {"\xC0\xAF", 0},
          {"\xC1\xBF", 0},
          {"\xC2\x80", 2},
          {"\xDF\xBF", 2},
          {"\xC2\x7F", 0},
          {"\xC2\xC0", 0},
          {"\xC2", 0},  // the bytes end inside it
          // Three bytes: after E0 only A0 to BF (80 to 9F would be overlong) ...
          {"\xE0\x9F\xBF", 0},
          {"\xE0\xA0\x80", 3},
          {"\xE1\x80\x80", 3},
          {"\xEC\xBF\xBF", 3},
          // ... after ED only 80 to 9F (A0 to BF would be the surrogates D800 to DFFF).
          {"\xED\x9F\xBF", 3},
          {"\xED\xA0\x80", 0},
          {"\xED\xBF\xBF", 0},
          {"\xEE\x80\x80", 3},
          {"\xEF\xBF\xBF", 3},
          {"\xE6\x9D\xB1", 3},  // 東
          {"\xE6\x9D", 0},
          {"\xE6\x9D\x41", 0},
          {"\xE6\x41\xB1", 0},
          // Four bytes: after F0 only 90 to BF (overlong below), after F4 only 80 to 8F
          // (above U+10FFFF), and nothing from F5 on.
          {"\xF0\x8F\xBF\xBF", 0},
          {"\xF0\x90\x80\x80", 4},
          {"\xF1\x80\x80\x80", 4},
          {"\xF3\xBF\xBF\xBF", 4},
          {"\xF4\x8F\xBF\xBF", 4},
          {"\xF4\x90\x80\x80", 0},
          {"\xF5\x80\x80\x80", 0},
          {"\xFF", 0},
          {"\xF0\x90\x80", 0},
          {"\xF0\x90\x80\x41", 0},
      },
      Encoding::utf8);
}

TEST(CharacterLengthTest, ShiftJisTakesItsLeadAndTrailByteRanges) {
  expectLengths(
      {
          {"A", 1},
          {"\x7F", 1},
          {"\xA1", 1},  // half-width katakana, one byte each
          {"\xDF", 1},
          {"\x80", 0},
          {"\xA0", 0},
          {"\xFD\x40", 0},  // no lead byte past FC
          {"\x81\x40", 2},  // the ideographic space
          {"\x9F\xFC", 2},
          {"\xE0\x40", 2},
          {"\xFC\xFC", 2},
          {"\x93\x8C", 2},  // 東
          {"\x83\x5C", 2},  // ソ, whose trail byte is the backslash
          {"\x81\x3F", 0},  // trail bytes: 40 to 7E and 80 to FC
          {"\x81\x7F", 0},
          {"\x81\xFD", 0},
          {"\x81", 0},  // the bytes end inside it
      },
      Encoding::shiftJis);
}

TEST(CharacterLengthTest, LooksAtTheCharacterThatBeginsAtTheGivenByte) {
  const std::string_view line = "a\xE6\x9D\xB1z";
  EXPECT_EQ(characterLength(line, 1, Encoding::utf8), 3u);
  EXPECT_EQ(characterLength(line, 2, Encoding::utf8), 0u);
  EXPECT_EQ(characterLength(line, 4, Encoding::utf8), 1u);
  EXPECT_EQ(characterLength("\x93\x8C", 1, Encoding::shiftJis), 0u);  // a trail byte that ends the bytes
}

struct JudgeLine {
  std::string_view bytes;
  bool cut = false;
};

EncodingJudge judged(const std::vector<JudgeLine>& lines) {
  EncodingJudge judge;
  for (const JudgeLine& line : lines) judge.take(line.bytes, line.cut);
  return judge;
}

TEST(EncodingJudgeTest, JudgesTheWholeFile) {
  struct Case {
    const char* what;
    std::vector<JudgeLine> lines;
    Encoding encoding;
    bool marked;
  };
  const Case cases[] = {
      {"nothing over 0x7F", {{"00 01 abc 10 "}, {"; x"}}, Encoding::shiftJis, false},
      {"no line at all", {}, Encoding::shiftJis, false},
      {"UTF-8 characters", {{"00 01 \xE6\x9D\xB1\xE4\xBA\xAC 10 "}, {"ab"}}, Encoding::utf8, false},
      {"Shift_JIS characters", {{"00 01 \x93\x8C\x8B\x9E 10 "}}, Encoding::shiftJis, false},
      {"half-width katakana", {{"\xB6\xC5"}}, Encoding::shiftJis, false},
      // ﾃ駅 is C3 89 77, a UTF-8 É and a w: two-byte characters alone are no sign of UTF-8.
      {"Shift_JIS that reads as two-byte UTF-8 characters",
       {{"\xC3\x89\x77"}, {"\xC3\x89"}},
       Encoding::shiftJis,
       false},
      {"one line of each", {{"\xE6\x9D\xB1"}, {"\x93\x8C"}}, Encoding::shiftJis, false},
      {"the Shift_JIS line first", {{"\x93\x8C"}, {"\xE6\x9D\xB1"}}, Encoding::shiftJis, false},
      {"a surrogate", {{"\xE6\x9D\xB1"}, {"\xED\xA0\x80"}}, Encoding::shiftJis, false},
      {"an overlong form", {{"\xE6\x9D\xB1"}, {"\xC0\xAF"}}, Encoding::shiftJis, false},
      // A byte order mark is left out: the text after it decides.
      {"a byte order mark before ASCII",
       {{"\xEF\xBB\xBF; map"}, {"00 01 abc 10 "}},
       Encoding::shiftJis,
       true},
      {"a byte order mark before Shift_JIS", {{"\xEF\xBB\xBF\x93\x8C"}}, Encoding::shiftJis, true},
      {"a byte order mark before UTF-8", {{"\xEF\xBB\xBF\xE6\x9D\xB1"}}, Encoding::utf8, true},
      {"the mark's bytes on a later line", {{"ab"}, {"\xEF\xBB\xBF"}}, Encoding::utf8, false},
      // A line cut at its 255th byte may end inside a character that the file holds whole.
      {"a character cut with its line", {{"\xE6\x9D\xB1"}, {"ab\xE6\x9D", true}}, Encoding::utf8, false},
      {"the same bytes ending a whole line", {{"\xE6\x9D\xB1"}, {"ab\xE6\x9D"}}, Encoding::shiftJis, false},
      {"a cut line whose fault lies before its end",
       {{"\xE6\x9D\xB1"}, {"a\xE6\x9Dxyzw", true}},
       Encoding::shiftJis,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EncodingJudge judge = judged(c.lines);
    EXPECT_EQ(judge.encoding(), c.encoding);
    EXPECT_EQ(judge.markedUtf8(), c.marked);
  }
}

template <std::size_t N>
std::vector<bool> firstBits(const std::bitset<N>& bits, std::size_t count) {
  std::vector<bool> first(count);
  for (std::size_t i = 0; i < count; ++i) first[i] = bits[i];
  return first;
}

TEST(CharactersOfTest, MarksWhereEachCharacterBeginsAndEachByteThatBeginsNone) {
  struct Case {
    std::string_view line;
    Encoding encoding;
    std::vector<bool> starts, invalid;
  };
  const Case cases[] = {
      {"", Encoding::shiftJis, {true}, {}},
      {"a\x93\x8C", Encoding::shiftJis, {true, true, false, true}, {false, false, false}},
      {"\xB6\x81\x40", Encoding::shiftJis, {true, true, false, true}, {false, false, false}},
      {"\x81\x7F", Encoding::shiftJis, {true, true, true}, {true, false}},
      {"\x93\x8C", Encoding::utf8, {true, true, true}, {true, true}},
      {"\xE6\x9D\xB1z", Encoding::utf8, {true, false, false, true, true}, {false, false, false, false}},
      {"z\xE6\x9D", Encoding::utf8, {true, true, true, true}, {false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.line << '"');
    const Characters characters = charactersOf(c.line, c.encoding);
    EXPECT_EQ(firstBits(characters.starts, c.starts.size()), c.starts);
    EXPECT_EQ(firstBits(characters.invalid, c.invalid.size()), c.invalid);
  }
}

}  // namespace
}  // namespace datainit
