#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "datacore/field_codec.h"
#include "datacore/map_lines.h"
#include "datacore/testing/fixed_texts.h"
#include "datacore/testing/random_text.h"
#include "datacore/testing/shift_jis.h"

namespace datacore {

void PrintTo(const MapRecord& r, std::ostream* os) {
  *os << "{group " << int{r.groupNumber} << ", name \"" << r.name.view() << "\", extraByte "
      << int{r.extraByte} << ", value " << r.initialValue << ", extraWord " << r.extraWord << "}";
}

namespace {

MapRecord mapRecord(std::int8_t group, std::string_view name, std::int32_t value) {
  MapRecord record;
  record.groupNumber = group;
  record.name = name;
  record.initialValue = value;
  return record;
}

TEST(MapRecordTest, EncodesTheExactByteLayout) {
  MapRecord record = mapRecord(-2, "AB", 0x12345678);
  record.extraByte = 0x11;
  record.extraWord = 0xBEEF;
  const std::array<std::uint8_t, mapRecordSize> bytes = {
      0xFE,                                                     // groupNumber
      2,    'A',  'B',  0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // name
      0x11,                                                     // extraByte
      0x78, 0x56, 0x34, 0x12,                                   // initialValue
      0xEF, 0xBE,                                               // extraWord
  };
  EXPECT_EQ(encodeMapRecord(record), bytes);
  EXPECT_EQ(decodeMapRecord(bytes.data()), record);
}

TEST(MapRecordTest, NameCountOverCapacityTakesTheStoredBytes) {
  // Exactly one record on the heap, so a read past it would be caught.
  std::vector<std::uint8_t> bytes(mapRecordSize, 0);
  bytes[1] = 200;
  const std::string_view stored = "ABCDEFGHIJKLMN";
  std::copy(stored.begin(), stored.end(), bytes.begin() + 2);
  bytes[16] = 'X';  // extraByte, which must not join the name
  const MapRecord record = decodeMapRecord(bytes.data());
  EXPECT_EQ(record.name.view(), stored);
  EXPECT_EQ(renderMapLine(0, record).view(), "00 00 ABCDEFGHIJKLMN 00 ");
}

TEST(ParseMapLineTest, ReadsTheFieldsByColumn) {
  struct Case {
    std::string_view line;
    MapRecord expected;
  };
  //  columns           1234567890123456789012345
  const Case cases[] = {
      {"00 05 abc            12 ", mapRecord(5, "abc", 12)},
      {"00  5 abc             7 ", mapRecord(5, "abc", 7)},
      {"00 5  abc            7  ", mapRecord(0, "abc", 0)},  // left-aligned reads as 0
      {"00 -9 abc            -1 ", mapRecord(-9, "abc", -1)},
      {"00 $F abc            $a ", mapRecord(15, "abc", 10)},
      {"00 xx abc            1x ", mapRecord(0, "abc", 0)},
      {"00 05                12 ", mapRecord(5, "", 12)},
      {"00 05   a c          12 ", mapRecord(5, "  a c", 12)},
      {"00 05 abcdefghijklmnX12 ", mapRecord(5, "abcdefghijklmn", 12)},  // cut after column 20
      {"00 05 abcdefghijklm\x83\x4F"
       "12 ",
       mapRecord(5, "abcdefghijklm\x83", 12)},
      {"00 05 ab  ", mapRecord(5, "ab", 0)},  // the line ends inside the name
      {"00 7", mapRecord(7, "", 0)},
      {"", mapRecord(0, "", 0)},
      {"00 05 abc            12 notes 99 $FF", mapRecord(5, "abc", 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '\"' << c.line << '\"');
    EXPECT_EQ(parseMapLine(Text(c.line)), c.expected);
  }
}

TEST(RenderMapLineTest, WritesTheExportersColumns) {
  struct Case {
    int position;
    MapRecord record;
    std::string_view expected;
  };
  //  columns                                        123456789012345678901234
  const Case cases[] = {
      {0, mapRecord(5, "abc", 12), "00 05 abc            12 "},
      {50, mapRecord(0, "", 0), "50 00                00 "},
      {7, mapRecord(-1, "abc", -9), "07 -1 abc            -9 "},
      {1, mapRecord(0, "abc", 100), "01 00 abc            00 "},
      {2, mapRecord(0, "abcdefghijklm\x83", 0), "02 00 abcdefghijklm\x83 00 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(renderMapLine(c.position, c.record).view(), c.expected);
  }
}

TEST(RenderMapLineTest, RecordsWithinTheColumnsComeBackUnchanged) {
  std::mt19937 random(1173);
  for (int i = 0; i < 2000; ++i) {
    const auto group = static_cast<std::int8_t>(testing::randomNumber(random, -9, 99));
    const Text name = testing::randomStoredText(random, 14);
    const MapRecord record = mapRecord(group, name.view(), testing::randomNumber(random, -9, 99));
    const Text line = renderMapLine(i % mapRecordCount, record);
    SCOPED_TRACE(::testing::Message() << '\"' << line.view() << '\"');
    EXPECT_EQ(line.size(), 24u);
    EXPECT_EQ(parseMapLine(line), record);
  }
}

TEST(RenderMapLineTest, NegativeOneDigitValuesSurviveInBothFields) {
  for (std::int8_t value = -9; value <= -1; ++value) {
    SCOPED_TRACE(int{value});
    const MapRecord group = mapRecord(value, "abc", 12);
    const MapRecord initial = mapRecord(3, "abc", value);
    EXPECT_EQ(parseMapLine(renderMapLine(0, group)), group);
    EXPECT_EQ(parseMapLine(renderMapLine(0, initial)), initial);
  }
}

TEST(RenderMapLineTest, GroupOfMinusTenShiftsTheLineLeft) {
  // twoDigitText gives -10 one byte, so every later column moves one to the left.
  const Text line = renderMapLine(0, mapRecord(-10, "abc", 12));
  EXPECT_EQ(line.view(), "00 0 abc            12 ");
  EXPECT_EQ(parseMapLine(line), mapRecord(0, "bc", 0));
}

TEST(MapFixedLinesTest, AreTheShiftJisOfTheirReadableForms) {
  struct Case {
    Text line;
    std::string_view readable;
    std::size_t size;
  };
  const Case cases[] = {
      {mapHeadingLines[0], testing::readable::mapHeadings[0], 58},
      {mapHeadingLines[1], testing::readable::mapHeadings[1], 23},
      {mapHeadingLines[2], testing::readable::mapHeadings[2], 23},
      {mapHeadingLines[3], testing::readable::mapHeadings[3], 34},
      {mapRulerLine, testing::readable::mapRuler, 58},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.readable);
    EXPECT_EQ(c.line.size(), c.size);
    EXPECT_EQ(c.line.view(), testing::shiftJisFromUtf8(c.readable));
    EXPECT_TRUE(isCommentLine(c.line));
  }
}

}  // namespace
}  // namespace datacore
