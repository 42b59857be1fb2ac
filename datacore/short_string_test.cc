/*
 * Holds ShortString to its byte rules: where a cut falls, what counts as equal and how a record
 * field is laid out. The expected values are plain strings, so content and padding are compared
 * byte by byte.
 */
#include "datacore/short_string.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace datacore {
namespace {

TEST(ShortString, AssignmentCutsToCapacityEvenInsideACharacter) {
  // 13 plain bytes, then ソ (83 5C): the cut after byte 14 leaves its lead byte alone.
  const std::string source = std::string("abcdefghijklm") + "\x83\x5c" + "xyzuv";
  ASSERT_EQ(source.size(), 20u);
  // Text holds all 20 bytes; the cut happens in the conversion from capacity 255 to 14.
  const ShortString<14> name = Text(source);
  EXPECT_EQ(name.size(), 14u);
  EXPECT_EQ(name.view(), std::string("abcdefghijklm\x83"));
}

TEST(ShortString, ConcatenationStopsAt255Bytes) {
  const Text a(std::string(200, 'a'));
  const Text b(std::string(100, 'b'));
  const Text joined = a + b;
  // The 200 bytes of a leave room for 55 of the 100 in b.
  EXPECT_EQ(joined.view(), std::string(200, 'a') + std::string(55, 'b'));
}

TEST(ShortString, AppendingKeepsWhatFitsAndTheBytesAfterItZero) {
  struct Case {
    std::string_view first, appended;
    std::string_view content;  // then zeros up to the capacity of 4
  };
  const Case cases[] = {{"a", "b", "ab"}, {"a", "bcdef", "abcd"}, {"abcd", "e", "abcd"}, {"", "", ""}};
  for (const Case& c : cases) {
    ShortString<4> s(c.first);
    s.append(c.appended);
    std::uint8_t field[5] = {9, 9, 9, 9, 9};
    s.encodeTo(field);
    std::string expected(1, static_cast<char>(c.content.size()));
    expected += c.content;
    expected.resize(5, '\0');
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 5), expected) << c.first << " + " << c.appended;
  }
}

TEST(ShortString, EqualityIsByteForByte) {
  EXPECT_FALSE(Text("") == Text(";"));
  EXPECT_FALSE(Text("/") == Text("//"));
  // The capacities 2 and 255 differ, but only the content counts.
  EXPECT_TRUE(ShortString<2>("//") == Text("//"));
  EXPECT_FALSE(Text("y") == Text("Y"));
}

TEST(ShortString, RecordFormIsCountThenCapacityBytes) {
  const ShortString<4> s("ab");
  // Filled with 9 so that a byte encodeTo failed to write would show, the zero padding included.
  std::uint8_t field[5] = {9, 9, 9, 9, 9};
  s.encodeTo(field);
  // The literal is split because "\x02ab" would read a and b as further hex digits, and the length
  // 5 keeps the zeros that would otherwise end the string.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 5), std::string("\x02"
                                                                        "ab\0\0",
                                                                        5));
  // A damaged count byte takes only the field's own bytes.
  const std::uint8_t damaged[6] = {200, 'w', 'x', 'y', 'z', 'q'};
  // The count 200 is lowered to 4, so the read stops at z and leaves out q, which lies past the
  // field.
  EXPECT_EQ(ShortString<4>::decodeFrom(damaged).view(), "wxyz");
}

}  // namespace
}  // namespace datacore
