#include "host/cp932_to_utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace datacore {
namespace {

std::span<const std::uint8_t> bytesOf(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The UTF-8 a terminal gets for the console bytes written in these pieces,
// with what the end of the run adds.
std::string shown(const std::vector<std::string>& writes) {
  Cp932ToUtf8 converter;
  std::string text;
  for (const std::string& bytes : writes) text += converter.convert(bytesOf(bytes));
  return text + converter.finish();
}

TEST(Cp932ToUtf8, ShowsTheConsolesCharactersAsUtf8) {
  struct Case {
    const char* what;
    std::vector<std::string> writes;
    std::string utf8;
  };
  const Case cases[] = {
      {"plain ASCII with CR LF", {"(Y/N) >\r\n"}, "(Y/N) >\r\n"},
      {"nothing", {""}, ""},
      {"the question",
       {"\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB7\x82\xA9\x81\x48 (Y/N) >"},
       "よろしいですか？ (Y/N) >"},
      {"full-width letters", {"\x82\x6A\x82\x77"}, "ＫＸ"},
      {"half-width katakana", {"\xBD\xBA\xDE\xDB\xB8"}, "ｽｺﾞﾛｸ"},
      {"the NEC row", {"\x87\x40\x87\x54"}, "①Ⅰ"},
      {"the NEC-selected IBM rows", {"\xED\x40"}, "纊"},
      {"the IBM rows", {"\xFA\x40\xFB\xFC"}, "ⅰ髙"},
      {"the code page's own choices", {"\x81\x5F\x81\x60\x81\x7C"}, "＼～－"},
      {"backslash and tilde are ASCII", {"\\~"}, "\\~"},
      {"the user-defined area", {"\xF0\x40"}, "\xEE\x80\x80"},
      {"a character split across two writes",
       {"A\x82",
        "\xE6"
        "B"},
       "AよB"},
      {"a character split after a whole one", {"\x82\xE6\x82", "\xEB"}, "よろ"},
      {"a lone lead byte in a write of its own", {"\x82", "\xE6"}, "よ"},
      // Bytes that are no character of code page 932 are shown, and the rest goes on.
      {"single bytes that are no character", {"\x80\xA0\xFD\xFE\xFF!"}, "\\x80\\xA0\\xFD\\xFE\\xFF!"},
      {"an unassigned pair", {"\x85\x9Fx"}, "\\x85\\x9Fx"},
      {"an unassigned lead byte before an ASCII byte", {"\x85\x40"}, "\\x85@"},
      {"a lead byte before a line end", {"\x82\r\n"}, "\\x82\r\n"},
      {"a kept lead byte before an ASCII byte", {"\x82", "A"}, "\\x82A"},
      {"a lead byte that ends the run", {"ok\x82"}, "ok\\x82"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(c.writes), c.utf8) << c.what;
}

TEST(Cp932ToUtf8, TracesTheOutputBackToTheBytesItCameFrom) {
  Cp932ToUtf8 converter;
  ASSERT_TRUE(converter.ready());
  // "A", "よ" (3 bytes of UTF-8), "B"
  ASSERT_EQ(converter.convert(bytesOf("A\x82\xE6"
                                      "B")),
            "AよB");
  struct Case {
    std::size_t written, taken;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 1}, Case{4, 3}, Case{5, 4}, Case{9, 4}})
    EXPECT_EQ(converter.takenFor(c.written), c.taken) << c.written << " bytes written";
  // A lead byte kept for the next write is taken with the text before it...
  ASSERT_EQ(converter.convert(bytesOf("C\x82")), "C");
  EXPECT_EQ(converter.takenFor(0), 0u);
  EXPECT_EQ(converter.takenFor(1), 2u);
  // ... and its trail byte with the character's text.
  ASSERT_EQ(converter.convert(bytesOf("\xE6"
                                      "D")),
            "よD");
  EXPECT_EQ(converter.takenFor(2), 0u);
  EXPECT_EQ(converter.takenFor(3), 1u);
  EXPECT_EQ(converter.takenFor(4), 2u);
}

}  // namespace
}  // namespace datacore
