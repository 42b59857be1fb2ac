#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "datacore/field_codec.h"
#include "datacore/group_lines.h"
#include "datacore/testing/fixed_texts.h"
#include "datacore/testing/random_text.h"
#include "datacore/testing/shift_jis.h"

namespace datacore {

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

TEST(GroupRecordTest, EncodesTheExactByteLayout) {
  const GroupRecord record = groupRecord("Kanto", -2);
  const std::array<std::uint8_t, groupRecordSize> bytes = {
      5,    'K',  'a',  'n',  't', 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0,  // name
      0xFE, 0xFF, 0xFF, 0xFF,                                       // value
  };
  EXPECT_EQ(encodeGroupRecord(record), bytes);
  EXPECT_EQ(decodeGroupRecord(bytes.data()), record);
}

TEST(GroupRecordTest, NameCountOverCapacityTakesTheStoredBytes) {
  std::vector<std::uint8_t> bytes(groupRecordSize, 'X');  // exactly one record on the heap
  bytes[0] = 200;
  const std::string_view stored = "ABCDEFGHIJKLMN";
  std::copy(stored.begin(), stored.end(), bytes.begin() + 1);
  const GroupRecord record = decodeGroupRecord(bytes.data());
  EXPECT_EQ(record.name.view(), stored);
  EXPECT_EQ(renderGroupLine(1, record).view().substr(0, 18), "01 ABCDEFGHIJKLMN ");
}

TEST(ParseGroupLineTest, ReadsTheFieldsByColumn) {
  struct Case {
    std::string_view line;
    GroupRecord expected;
  };
  //  columns          1234567890123456789012
  const Case cases[] = {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '\"' << c.line << '\"');
    EXPECT_EQ(parseGroupLine(Text(c.line)), c.expected);
  }
}

TEST(RenderGroupLineTest, WritesTheExportersColumns) {
  struct Case {
    int number;
    GroupRecord record;
    std::string_view expected;
  };
  //  columns                                  123456789012345678901
  const Case cases[] = {
      {1, groupRecord("Kanto", 7), "01 Kanto          07 "},
      {13, groupRecord("", 0), "13                00 "},
      {2, groupRecord("Kanto", -1), "02 Kanto          -1 "},
      {3, groupRecord("Kanto", 100), "03 Kanto          00 "},
      {4, groupRecord("Kanto", -10), "04 Kanto          0 "},  // no two columns hold -10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(renderGroupLine(c.number, c.record).view(), c.expected);
  }
}

TEST(RenderGroupLineTest, RecordsWithinTheColumnsComeBackUnchanged) {
  std::mt19937 random(247);
  for (int i = 0; i < 2000; ++i) {
    const Text name = testing::randomStoredText(random, 14);
    const GroupRecord record = groupRecord(name.view(), testing::randomNumber(random, -9, 99));
    const Text line = renderGroupLine(i % groupRecordCount + 1, record);
    SCOPED_TRACE(::testing::Message() << '\"' << line.view() << '\"');
    EXPECT_EQ(line.size(), 21u);
    EXPECT_EQ(parseGroupLine(line), record);
  }
}

TEST(RenderGroupLineTest, NegativeOneDigitValuesSurvive) {
  for (std::int32_t value = -9; value <= -1; ++value) {
    SCOPED_TRACE(value);
    const GroupRecord record = groupRecord("Kanto", value);
    EXPECT_EQ(parseGroupLine(renderGroupLine(1, record)), record);
  }
}

TEST(GroupFixedLinesTest, AreTheShiftJisOfTheirReadableForms) {
  struct Case {
    Text line;
    std::string_view readable;
    std::size_t size;
  };
  const Case cases[] = {
      {groupHeadingLines[0], testing::readable::groupHeadings[0], 21},
      {groupHeadingLines[1], testing::readable::groupHeadings[1], 20},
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
