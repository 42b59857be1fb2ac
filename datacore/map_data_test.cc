/*
 * Checks the two forms of a map record against each other and against fixed expectations: the
 * 23-byte binary layout and the fixed-column text line. The text tests compare parsing and
 * rendering with literal lines, then send random records through rendering and back through
 * parsing. Failures print through PrintTo, and the expected records come from one helper that
 * leaves the two fields the text line lacks at 0. The last test holds the heading lines and the
 * ruler to their byte lengths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datacore/field_codec.h"
#include "datacore/map_lines.h"
#include "testing/fixed_texts.h"
#include "testing/line_cases.h"
#include "testing/random_text.h"

namespace datacore {

// Stands outside the unnamed namespace, in the namespace of MapRecord, because GoogleTest finds it
// by argument-dependent lookup. The int{} conversions print the 8-bit fields as numbers; streamed
// directly they would come out as characters.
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
  // Every multi-byte value has differing bytes, so a swapped byte order shows; -2 must appear as
  // 0xFE, its two's complement.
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
  // Byte 0 is the group, byte 1 the name's count and bytes 2 to 15 the name, so extraByte sits at
  // 16. The count of 200 is cut to 14.
  bytes[1] = 200;
  const std::string_view stored = "ABCDEFGHIJKLMN";
  std::copy(stored.begin(), stored.end(), bytes.begin() + 2);
  bytes[16] = 'X';  // extraByte, which must not join the name
  const MapRecord record = decodeMapRecord(bytes.data());
  EXPECT_EQ(record.name.view(), stored);
  EXPECT_EQ(renderMapLine(0, record).view(), "00 00 ABCDEFGHIJKLMN 00 ");
}

// A field's bytes come from its columns alone: in the X case column 21 is skipped, and in the
// Shift_JIS case 0x83 is column 20 and stays while 0x4F is column 21 and goes. That literal is
// split because a hex escape would otherwise swallow the digits 12.
TEST(ParseMapLineTest, ReadsTheFieldsByColumn) {
  //  columns           1234567890123456789012345
  const testing::LineRead<MapRecord> cases[] = {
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
  testing::expectLinesRead(parseMapLine, cases);
}

// renderMapLine is overloaded; this wrapper has a single signature, so it can be passed by name.
Text renderedMapLine(int position, const MapRecord& record) { return renderMapLine(position, record); }

TEST(RenderMapLineTest, WritesTheExportersColumns) {
  //  columns                                        123456789012345678901234
  const testing::LineWritten<MapRecord> cases[] = {
      {0, mapRecord(5, "abc", 12), "00 05 abc            12 "},
      {50, mapRecord(0, "", 0), "50 00                00 "},
      {7, mapRecord(-1, "abc", -9), "07 -1 abc            -9 "},  // both through twoColumnText
      {1, mapRecord(0, "abc", 100), "01 00 abc            00 "},
      {2, mapRecord(0, "abcdefghijklm\x83", 0), "02 00 abcdefghijklm\x83 00 "},
  };
  testing::expectLinesWritten(renderedMapLine, cases);
}

TEST(RenderMapLineTest, RecordsWithinTheColumnsComeBackUnchanged) {
  const auto draw = [](std::mt19937& random, int i) {
    // -9 to 99 is the range that fits two columns; outside it a record would not survive the round
    // trip.
    const auto group = static_cast<std::int8_t>(testing::randomNumber(random, -9, 99));
    const Text name = testing::randomStoredText(random, 14);
    return std::pair{i % mapRecordCount,
                     mapRecord(group, name.view(), testing::randomNumber(random, -9, 99))};
  };
  testing::expectRecordsComeBackUnchanged(1173, draw, renderedMapLine, parseMapLine,
                                          [](const MapRecord&) { return std::size_t{24}; });
}

TEST(RenderMapLineTest, GroupOfMinusTenShiftsTheLineLeft) {
  // twoDigitText gives -10 one byte, so every later column moves one to the left.
  const Text line = renderMapLine(0, mapRecord(-10, "abc", 12));
  EXPECT_EQ(line.view(), "00 0 abc            12 ");
  // The group column now holds "0 " and reads as 0, the name starts at b, and columns 22-23 hold
  // "2 ", which is left-aligned and reads as 0.
  EXPECT_EQ(parseMapLine(line), mapRecord(0, "bc", 0));
}

TEST(MapFixedLinesTest, AreTheShiftJisOfTheirReadableForms) {
  const testing::FixedLine lines[] = {
      {mapHeadingLines[0], testing::readable::mapHeadings[0], 58},
      {mapHeadingLines[1], testing::readable::mapHeadings[1], 23},
      {mapHeadingLines[2], testing::readable::mapHeadings[2], 23},
      {mapHeadingLines[3], testing::readable::mapHeadings[3], 34},
      {mapRulerLine, testing::readable::mapRuler, 58},
  };
  testing::expectShiftJisOfTheirReadableForms(lines);
}

}  // namespace
}  // namespace datacore
