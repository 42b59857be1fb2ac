/*
 * Pins down the two forms of a card: the 80-byte binary record and the fixed-column text line. The
 * record tests compare encodeCardRecord with bytes written out by hand and feed those bytes to
 * decodeCardRecord. The line tests run parseCardLine and renderCardLine over tables of literal
 * lines, then chain them on random records, since what the exporter writes within its columns must
 * be read back equal by the builder. Values too wide for their columns are tabled as well, with
 * the shifted or cut result they give.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datacore/card_lines.h"
#include "datacore/field_codec.h"
#include "testing/fixed_texts.h"
#include "testing/line_cases.h"
#include "testing/line_pieces.h"
#include "testing/random_text.h"

namespace datacore {

// GoogleTest finds this by argument-dependent lookup on CardRecord, so it has to stay in namespace
// datacore; inside the unnamed namespace below it would not be found.
void PrintTo(const CardRecord& r, std::ostream* os) {
  *os << "{type " << r.type << ", p1 " << r.p1 << ", p2 " << r.p2 << ", p3 " << r.p3 << ", message \""
      << r.message.view() << "\", filler \"" << std::string(r.filler.begin(), r.filler.end()) << "\"}";
}

namespace {

// Leaves filler at the record's default, so a comparison with a parsed line also requires the
// parser to leave those five bytes alone.
CardRecord card(std::int16_t type, std::int16_t p1, std::int16_t p2, std::int32_t p3,
                std::string_view message) {
  CardRecord record;
  record.type = type;
  record.p1 = p1;
  record.p2 = p2;
  record.p3 = p3;
  record.message = message;
  return record;
}

using datacore::testing::run;

// Record bytes written down as runs: listed bytes, or `zeros` zero bytes.
std::vector<std::uint8_t> recordBytes(std::initializer_list<std::uint8_t> head, std::size_t zeros,
                                      std::initializer_list<std::uint8_t> tail) {
  std::vector<std::uint8_t> bytes(head);
  bytes.insert(bytes.end(), zeros, 0);
  bytes.insert(bytes.end(), tail);
  return bytes;
}

std::vector<std::uint8_t> asVector(const std::array<std::uint8_t, cardRecordSize>& bytes) {
  return {bytes.begin(), bytes.end()};
}

TEST(CardRecordTest, EncodesTheExactByteLayout) {
  // The bytes within each number differ, so a swapped byte order shows, and the negative type and
  // p2 check the sign on the way back.
  CardRecord record = card(-2, 0x1234, -1, 0x12345678, "Hi");
  record.filler = {'A', 'B', 'C', 'D', 'E'};
  const std::vector<std::uint8_t> bytes = recordBytes(
      {
          0xFE, 0xFF,              // type
          0x34, 0x12,              // p1
          0xFF, 0xFF,              // p2
          0x78, 0x56, 0x34, 0x12,  // p3
          2, 'H', 'i',             // message: count byte and content ...
      },
      62,                          // ... and the rest of its 64 bytes
      {'A', 'B', 'C', 'D', 'E'});  // filler
  // Fatal on purpose: decodeCardRecord takes a bare pointer and reads a whole record from it, so a
  // shorter vector would be read past its end.
  ASSERT_EQ(bytes.size(), cardRecordSize);
  EXPECT_EQ(asVector(encodeCardRecord(record)), bytes);
  EXPECT_EQ(decodeCardRecord(bytes.data()), record);
}

TEST(CardRecordTest, HeaderCountsTheCardsAndHoldsNothingElse) {
  // 2 count bytes, 73 zeros and 5 blanks make the 80 bytes; the count sits where a card has its
  // type.
  const std::vector<std::uint8_t> bytes = recordBytes({3, 0}, 73, {' ', ' ', ' ', ' ', ' '});
  ASSERT_EQ(bytes.size(), cardRecordSize);
  EXPECT_EQ(asVector(encodeCardRecord(cardHeader(3))), bytes);
}

TEST(CardRecordTest, MessageCountOverCapacityTakesTheStoredBytes) {
  std::vector<std::uint8_t> bytes(cardRecordSize, 0);  // exactly one record on the heap
  // The count byte of the message, claiming 200 bytes where only 64 are stored.
  bytes[10] = 200;
  std::fill(bytes.begin() + 75, bytes.end(), 'X');  // filler, which must not join the message
  const std::string stored(64, 'm');
  std::copy(stored.begin(), stored.end(), bytes.begin() + 11);
  const CardRecord record = decodeCardRecord(bytes.data());
  EXPECT_EQ(record.message.view(), stored);
  const Text line = renderCardLine(1, record);
  // 23 bytes of number columns and the 64 stored message bytes.
  EXPECT_EQ(line.size(), 87u);
  EXPECT_EQ(line.view().substr(23), stored);
}

// The slashes must be the first two bytes: a leading blank or a line of one byte is no end line,
// while text after them does not matter.
TEST(IsCardEndLineTest, NeedsTwoSlashesAtTheStart) {
  struct Case {
    std::string_view line;
    bool expected;
  };
  const Case cases[] = {
      {"//", true},   {"// the end", true}, {"///", true},  {"/", false},
      {" //", false}, {"", false},          {"/ /", false}, {";//", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '\"' << c.line << '\"');
    EXPECT_EQ(isCardEndLine(Text(c.line)), c.expected);
  }
}

TEST(ParseCardLineTest, ReadsTheFieldsByColumn) {
  // The message field is columns 24-87, so XYZ begins at column 88 and is dropped.
  const std::string longMessage = run(23, ' ', run(64, 'm', "XYZ"));
  // The double-byte character has its first byte in column 87 and its second in 88. The cut goes
  // by bytes, so the lone first byte stays in the message.
  const std::string straddling = run(23, ' ', run(63, 'm', "\x83\x4F"));
  //  columns              123456789012345678901234
  const testing::LineRead<CardRecord> cases[] = {
      {"01 05   22  333   4444 hello", card(5, 22, 333, 4444, "hello")},
      {"01 -9 -999 9999 -99999 hi", card(-9, -999, 9999, -99999, "hi")},
      {"01 99 $FFF    0 999999 x", card(99, 4095, 0, 999999, "x")},
      {"01 $F   $F  $FF $FFFFF x", card(15, 15, 255, 0xFFFFF, "x")},
      {"01 05 5    5    5      m", card(5, 0, 0, 0, "m")},  // left-aligned numbers read as 0
      {"01 05    0    0      0   hi   ", card(5, 0, 0, 0, "  hi")},
      {"01 05    0    0      0      ", card(5, 0, 0, 0, "")},
      {longMessage, card(0, 0, 0, 0, run(64, 'm'))},  // cut after column 87
      {straddling, card(0, 0, 0, 0, run(63, 'm', "\x83"))},
      {"01 05   2", card(5, 2, 0, 0, "")},  // the line ends inside p1
      {"", card(0, 0, 0, 0, "")},
      {"/", card(0, 0, 0, 0, "")},
      {" //", card(0, 0, 0, 0, "")},
  };
  testing::expectLinesRead(parseCardLine, cases);
}

TEST(CardNumberTextTest, TakesBytesThreeAndFourOfNumberPlus1000In16Bits) {
  struct Case {
    int number;
    std::string_view expected;
  };
  // For 31768 the sum wraps to -32768, whose third and fourth bytes, counting the minus sign, are
  // "27".
  const Case cases[] = {
      {1, "01"},     {99, "99"},    {100, "00"},
      {101, "01"},   {8999, "99"},  {9000, "00"},  // 10000: from here on the third and fourth of five digits
      {9123, "12"},  {31767, "76"},                // 32767
      {31768, "27"},                               // wraps to -32768
      {32767, "17"},                               // wraps to -31769
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(cardNumberText(c.number).view(), c.expected);
  }
}

// renderCardLine is overloaded; this gives the table and round-trip helpers one function to take
// by name.
Text renderedCardLine(int number, const CardRecord& record) { return renderCardLine(number, record); }

TEST(RenderCardLineTest, WritesTheExportersColumns) {
  //  columns                                            12345678901234567890123
  const testing::LineWritten<CardRecord> cases[] = {
      {1, card(5, 22, 333, 4444, "hello"), "01 05   22  333   4444 hello"},
      {2, card(0, 0, 0, 0, ""), "02 00    0    0      0 "},
      {100, card(99, -999, 9999, -99999, "x"), "00 99 -999 9999 -99999 x"},
      {3, card(-1, 0, 0, 0, "x"), "03 -1    0    0      0 x"},  // through twoColumnText
      {4, card(100, 0, 0, 0, "x"), "04 00    0    0      0 x"},
      {5, card(-10, 0, 0, 0, "x"), "05 0    0    0      0 x"},       // no two columns hold -10
      {6, card(32700, 0, 0, 0, "x"), "06 32    0    0      0 x"},    // type + 100 wraps in 16 bits
      {7, card(0, 0, 0, 0, " hi "), "07 00    0    0      0  hi "},  // the message as stored
  };
  testing::expectLinesWritten(renderedCardLine, cases);
}

TEST(RenderCardLineTest, RecordsWithinTheColumnsComeBackUnchanged) {
  // The ranges are the widest whose decimal text fits the columns, sign included; one step beyond,
  // such as p1 of -1000, would shift the later fields and the record would not come back.
  const auto draw = [](std::mt19937& random, int) {
    CardRecord record;
    record.type = static_cast<std::int16_t>(testing::randomNumber(random, -9, 99));
    record.p1 = static_cast<std::int16_t>(testing::randomNumber(random, -999, 9999));
    record.p2 = static_cast<std::int16_t>(testing::randomNumber(random, -999, 9999));
    record.p3 = testing::randomNumber(random, -99999, 999999);
    record.message = testing::randomStoredText(random, 64);
    return std::pair{testing::randomNumber(random, 1, 32767), record};
  };
  testing::expectRecordsComeBackUnchanged(
      80, draw, renderedCardLine, parseCardLine,
      [](const CardRecord& record) { return 23u + record.message.size(); });
}

TEST(RenderCardLineTest, P3BeyondSixDecimalDigitsIsWrittenInHexadecimal) {
  // Six columns read up to $FFFFF; seven decimal digits would shift the message.
  struct Case {
    std::int32_t p3;
    std::string_view field;
  };
  const Case cases[] = {{999999, "999999"},    {1000000, "$F4240"}, {0xFFFFF, "$FFFFF"},
                        {0x100000, "1048576"}, {-99999, "-99999"},  {-100000, "-100000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p3);
    const CardRecord record = card(1, 2, 3, c.p3, "message");
    const Text line = renderCardLine(1, record);
    // Offset 16 is column 17, where p3 begins.
    EXPECT_EQ(line.view().substr(16, c.field.size()), c.field);
    // Only a six-byte p3 leaves the message at column 24; the seven bytes of 1048576 or -100000
    // push it right, so those lines are not read back.
    if (c.field.size() == 6) {
      EXPECT_EQ(parseCardLine(line), record);
    }
  }
}

// With p1 of 10000, columns 7-10 hold 1000 and the last 0 falls in the unread column 11. Each
// later field is then read one column early: p2 as "   2", p3 as "    33", and the message with
// the separating blank in front.
TEST(RenderCardLineTest, FiveByteP1ShiftsTheLaterFieldsRight) {
  struct Case {
    std::int16_t p1;
    std::string_view line;
    CardRecord builtBack;
  };
  //  columns                    12345678901234567890123456789
  const Case cases[] = {
      {10000, "01 05 10000   22    333 hello", card(5, 1000, 2, 33, " hello")},
      {-1000, "01 05 -1000   22    333 hello", card(5, -100, 2, 33, " hello")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p1);
    const Text line = renderCardLine(1, card(5, c.p1, 22, 333, "hello"));
    EXPECT_EQ(line.view(), c.line);
    EXPECT_EQ(parseCardLine(line), c.builtBack);
  }
}

TEST(CardFixedLinesTest, AreTheShiftJisOfTheirReadableForms) {
  const testing::FixedLine lines[] = {
      {cardHeadingLine, testing::readable::cardHeading, 36},
      {cardRulerLine, testing::readable::cardRuler, 87},
      {cardEndLine, "//", 2, false},
  };
  testing::expectShiftJisOfTheirReadableForms(lines);
  // The end line the exporter side defines must be one the builder's test recognises, or the list
  // of cards would not end there.
  EXPECT_TRUE(isCardEndLine(cardEndLine));
}

}  // namespace
}  // namespace datacore
