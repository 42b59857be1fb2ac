/*
 * Checks that a group record survives both of its forms: the stored bytes, through
 * encodeGroupRecord and decodeGroupRecord, and the text line, through renderGroupLine and
 * parseGroupLine. Hand-written bytes and lines fix each form by itself, so an encoder and a
 * decoder that shared the same mistake would still fail. Random records then go from record to
 * line and back, within the ranges that the columns can hold. The line tests hand their case
 * tables to shared helpers in testing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datacore/field_codec.h"
#include "datacore/group_lines.h"
#include "testing/fixed_texts.h"
#include "testing/line_cases.h"
#include "testing/random_text.h"

namespace datacore {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in GroupRecord's own
// namespace; inside the unnamed namespace below it would not be found.
void PrintTo(const GroupRecord& r, std::ostream* os) {
  *os << "{name \"" << r.name.view() << "\", value " << r.value << "}";
}

namespace {

GroupRecord groupRecord(std::string_view name, std::int32_t value) {
  GroupRecord record;
  record.name = name;
  record.value = value;
  return record;
}

// The whole array is compared, so the encoder must also write zeros into the name bytes that
// "Kanto" leaves unused.
TEST(GroupRecordTest, EncodesTheExactByteLayout) {
  const GroupRecord record = groupRecord("Kanto", -2);
  const std::array<std::uint8_t, groupRecordSize> bytes = {
      5,    'K',  'a',  'n',  't', 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0,  // name
      0xFE, 0xFF, 0xFF, 0xFF,                                       // value
  };
  EXPECT_EQ(encodeGroupRecord(record), bytes);
  EXPECT_EQ(decodeGroupRecord(bytes.data()), record);
}

// The value is four bytes, little-endian and signed: each of these needs all
// 32 bits, so that a reader of fewer bytes or without the sign gets another number.
TEST(GroupRecordTest, TheValueIsAllFourBytesLittleEndianAndSigned) {
  struct Case {
    std::array<std::uint8_t, 4> stored;
    std::int32_t value;
  };
  // 65535 would come out as -1 from a signed two-byte reader, and 65536 as 0. The lowest value is
  // written as a subtraction because 2147483648 does not fit an int.
  const Case cases[] = {
      {{0xFF, 0xFF, 0x00, 0x00}, 65535},           {{0x00, 0x00, 0x01, 0x00}, 65536},
      {{0x40, 0xE2, 0x01, 0x00}, 123456},          {{0xC0, 0x1D, 0xFE, 0xFF}, -123456},
      {{0xFF, 0x7F, 0xFF, 0xFF}, -32769},          {{0xFF, 0xFF, 0xFF, 0x7F}, 2147483647},
      {{0x00, 0x00, 0x00, 0x80}, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::array<std::uint8_t, groupRecordSize> bytes = {2, 'O', 'u', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The value starts at offset 15, after the count byte and the 14 name bytes.
    std::copy(c.stored.begin(), c.stored.end(), bytes.begin() + 15);
    EXPECT_EQ(decodeGroupRecord(bytes.data()), groupRecord("Ou", c.value));
    EXPECT_EQ(encodeGroupRecord(groupRecord("Ou", c.value)), bytes);
  }
}

TEST(GroupRecordTest, NameCountOverCapacityTakesTheStoredBytes) {
  std::vector<std::uint8_t> bytes(groupRecordSize, 'X');  // exactly one record on the heap
  // A count of 200 would run far past the record; the decoder has to settle for the 14 bytes that
  // the name field stores.
  bytes[0] = 200;
  const std::string_view stored = "ABCDEFGHIJKLMN";
  std::copy(stored.begin(), stored.end(), bytes.begin() + 1);
  const GroupRecord record = decodeGroupRecord(bytes.data());
  EXPECT_EQ(record.name.view(), stored);
  // Column 18 ends the comparison, before the number, since the value bytes here are just the
  // filler 'X'.
  EXPECT_EQ(renderGroupLine(1, record).view().substr(0, 18), "01 ABCDEFGHIJKLMN ");
}

// The name is taken from columns 4 to 17 and the value from 19 and 20. "7 " gives 0 because
// parseNumber treats a trailing blank as an error.
TEST(ParseGroupLineTest, ReadsTheFieldsByColumn) {
  //  columns          1234567890123456789012
  const testing::LineRead<GroupRecord> cases[] = {
      {"01 Kanto          07 ", groupRecord("Kanto", 7)},
      {"01 Kanto           7 ", groupRecord("Kanto", 7)},
      {"01 Kanto          7  ", groupRecord("Kanto", 0)},  // left-aligned reads as 0
      {"01 Kanto          -9 ", groupRecord("Kanto", -9)},
      {"01 Kanto          $F ", groupRecord("Kanto", 15)},
      {"01                07 ", groupRecord("", 7)},
      {"01   Kanto        07 ", groupRecord("  Kanto", 7)},
      {"01 abcdefghijklmnX07 ", groupRecord("abcdefghijklmn", 7)},  // cut after column 17
      {"01 abcdefghijklm\x83\x4F"
       "07 ",
       groupRecord("abcdefghijklm\x83", 7)},
      {"01 Kan  ", groupRecord("Kan", 0)},  // the line ends inside the name
      {"", groupRecord("", 0)},
      {"01 Kanto          07 and 99", groupRecord("Kanto", 7)},
  };
  testing::expectLinesRead(parseGroupLine, cases);
}

Text renderedGroupLine(int number, const GroupRecord& record) { return renderGroupLine(number, record); }

// For -10 the sum with 100 is 90, whose bytes 2 and 3 are just "0", so that line is one byte
// shorter than the others.
TEST(RenderGroupLineTest, WritesTheExportersColumns) {
  //  columns                                  123456789012345678901
  const testing::LineWritten<GroupRecord> cases[] = {
      {1, groupRecord("Kanto", 7), "01 Kanto          07 "},
      {13, groupRecord("", 0), "13                00 "},
      {2, groupRecord("Kanto", -1), "02 Kanto          -1 "},  // through twoColumnText
      {3, groupRecord("Kanto", 100), "03 Kanto          00 "},
      {4, groupRecord("Kanto", -10), "04 Kanto          0 "},  // no two columns hold -10
  };
  testing::expectLinesWritten(renderedGroupLine, cases);
}

TEST(RenderGroupLineTest, RecordsWithinTheColumnsComeBackUnchanged) {
  const auto draw = [](std::mt19937& random, int i) {
    const Text name = testing::randomStoredText(random, 14);
    // The remainder plus 1 keeps the label between 1 and groupRecordCount. Values stay within -9
    // to 99 because others are lost in two columns: 100 is written as "00" and would read back as
    // 0.
    return std::pair{i % groupRecordCount + 1,
                     groupRecord(name.view(), testing::randomNumber(random, -9, 99))};
  };
  testing::expectRecordsComeBackUnchanged(247, draw, renderedGroupLine, parseGroupLine,
                                          [](const GroupRecord&) { return std::size_t{21}; });
}

// A change to a heading needs the same change in its readable form.
TEST(GroupFixedLinesTest, AreTheShiftJisOfTheirReadableForms) {
  const testing::FixedLine lines[] = {
      {groupHeadingLines[0], testing::readable::groupHeadings[0], 21},
      {groupHeadingLines[1], testing::readable::groupHeadings[1], 20},
  };
  testing::expectShiftJisOfTheirReadableForms(lines);
}

}  // namespace
}  // namespace datacore
