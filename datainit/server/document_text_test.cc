#include "datainit/server/document_text.h"

#include <gtest/gtest.h>

#include "testing/shift_jis.h"

namespace datainit::server {
namespace {

using datacore::testing::shiftJisFromUtf8;

// The second place of examples/map.dtf with its value pushed a column on, to
// byte 24, after a name of four double-byte characters.
const std::string mapLine = "01 01 \xE4\xB8\x8A\xE9\x87\x8E\xE5\x85\xAC\xE5\x9C\x92         17";  // 上野公園

TEST(DocumentTextTest, PlacesAByteColumnInTheUnitsTheEditorCounts) {
  const std::string text = "; heading\r\n" + mapLine + "\r\n";
  const EditorText editor(text);
  const CheckedText checked(shiftJisFromUtf8(text), TextEncoding::shiftJis);
  const struct {
    std::uint64_t column;
    PositionEncoding encoding;
    std::uint64_t character;
  } cases[] = {
      {1, PositionEncoding::utf16, 0},   {7, PositionEncoding::utf16, 6},  {9, PositionEncoding::utf16, 7},
      {24, PositionEncoding::utf16, 19}, {24, PositionEncoding::utf8, 27}, {24, PositionEncoding::utf32, 19},
      {8, PositionEncoding::utf16, 7},    // inside a double-byte character: the character holds it
      {99, PositionEncoding::utf16, 21},  // past the end: the end of the line
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checked.positionOf(2, c.column, editor, c.encoding), (TextPosition{1, c.character}))
        << c.column << " " << static_cast<int>(c.encoding);
  }
  // And back: the place of a character is the byte its character begins at.
  EXPECT_EQ(checked.offsetOf({1, 7}, editor, PositionEncoding::utf16), 11u + 8);
  EXPECT_EQ(checked.offsetOf({1, 19}, editor, PositionEncoding::utf16), 11u + 23);
  EXPECT_EQ(checked.offsetOf({1, 27}, editor, PositionEncoding::utf8), 11u + 23);
  EXPECT_EQ(checked.offsetOf({5, 0}, editor, PositionEncoding::utf16), checked.bytes().size());
}

TEST(DocumentTextTest, CountsACharacterOutsideTheBasicPlaneAsTwoUtf16Units) {
  // The editor shows an emoji where the encoded bytes hold '?'.
  const std::string text = "01 \xF0\x9F\x98\x80x";
  const EncodedText encoded = encodeForBuild(text);
  EXPECT_EQ(encoded.bytes, "01 ?x");
  ASSERT_EQ(encoded.unheld.size(), 1u);
  EXPECT_EQ(encoded.unheld[0].line, 1u);
  EXPECT_EQ(encoded.unheld[0].column, 4u);
  EXPECT_EQ(encoded.unheld[0].character, U'\U0001F600');
  const EditorText editor(text);
  const CheckedText checked(encoded.bytes, TextEncoding::shiftJis);
  EXPECT_EQ(checked.positionOf(1, 5, editor, PositionEncoding::utf16), (TextPosition{0, 5}));
  EXPECT_EQ(checked.positionOf(1, 5, editor, PositionEncoding::utf8), (TextPosition{0, 7}));
  EXPECT_EQ(checked.positionOf(1, 5, editor, PositionEncoding::utf32), (TextPosition{0, 4}));
}

TEST(DocumentTextTest, EncodesTheTextAsACodePage932FileHoldsIt) {
  const std::string japanese = "\xE4\xB8\x8A\xE9\x87\x8E";  // 上野
  // Many lines, one character the code page lacks among them: the lines
  // around it are encoded whole, and the place is in its own line.
  std::string text;
  for (int i = 0; i < 100; ++i) text += japanese + "\r\n";
  text += "a\xE2\x82\xACz\n";  // the euro sign, which code page 932 lacks
  text += japanese + "\xFF";   // a byte that is no UTF-8
  const EncodedText encoded = encodeForBuild(text);
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += shiftJisFromUtf8(japanese) + "\r\n";
  expected += "a?z\n" + shiftJisFromUtf8(japanese) + "?";
  EXPECT_EQ(encoded.bytes, expected);
  ASSERT_EQ(encoded.unheld.size(), 2u);
  EXPECT_EQ(encoded.unheld[0].line, 101u);
  EXPECT_EQ(encoded.unheld[0].column, 2u);
  EXPECT_EQ(encoded.unheld[0].character, U'\u20AC');
  EXPECT_EQ(encoded.unheld[1].line, 102u);
  EXPECT_EQ(encoded.unheld[1].column, 5u);
}

TEST(DocumentTextTest, ReplacesARangeAndCountsItsLinesAgain) {
  EditorText editor("ab\r\ncd\nef");
  EXPECT_EQ(editor.lineCount(), 3u);
  EXPECT_EQ(editor.offsetOf({1, 1}, PositionEncoding::utf16), 5u);
  EXPECT_EQ(editor.offsetOf({1, 9}, PositionEncoding::utf16), 6u);  // past the end: the line's end
  editor.replace(editor.offsetOf({0, 1}, PositionEncoding::utf16),
                 editor.offsetOf({2, 1}, PositionEncoding::utf16), "X\rY");
  EXPECT_EQ(editor.text(), "aX\rYf");
  EXPECT_EQ(editor.line(1), "Yf");
}

TEST(DocumentTextTest, TurnsAFixsEditsIntoChangesOfTheEditorsTextOnlyWhereTheyHoldExactly) {
  const std::string text = "; heading\r\n" + mapLine + "\r\n";
  const std::string bytes = shiftJisFromUtf8(text);  // the name's 8 bytes stand at 17 to 24
  const EditorText editor(text);
  const CheckedText checked(bytes, TextEncoding::shiftJis);
  const std::size_t name = 11 + 6;
  const struct {
    const char* what;
    std::vector<ServedEdit> edits;
    std::optional<std::vector<TextChange>> changes;
  } cases[] = {
      {"a blank out, after the name", {{name + 8, 1, ""}}, {{{name + 12, name + 13, ""}}}},
      {"a character in, as Shift_JIS", {{name, 2, "\x89\xBA"}}, {{{name, name + 3, "\xE4\xB8\x8B"}}}},  // 下
      {"before a line end", {{9, 0, " ;"}}, {{{9, 9, " ;"}}}},
      {"into a double-byte character", {{name + 1, 1, ""}}, std::nullopt},
      {"between CR and LF", {{10, 1, ""}}, std::nullopt},
      {"a byte that decodes to nothing", {{name + 8, 1, "\x81"}}, std::nullopt},
      {"past the bytes", {{bytes.size(), 1, ""}}, std::nullopt},
      {"the same text again", {{name, 2, "\x8F\xE3"}}, std::vector<TextChange>{}},
  };
  for (const auto& c : cases) EXPECT_EQ(editorChanges(checked, editor, c.edits, false), c.changes) << c.what;
  // A line the editor holds otherwise than the bytes takes no edit: here the
  // name's first character is another.
  std::string other = text;
  other.replace(name, 3, "\xE4\xB8\x8B");
  EXPECT_EQ(editorChanges(checked, EditorText(other), {{name + 8, 1, ""}}, false), std::nullopt);
  // An editor that holds the CR LF of the bytes as LF takes the line end as LF.
  const EditorText lineFeeds("; heading\n" + mapLine + "\n");
  EXPECT_EQ(editorChanges(checked, lineFeeds, {{name + 8, 1, ""}, {bytes.size() - 2, 2, "\r\n\r\n"}}, true),
            (std::vector<TextChange>{{name + 11, name + 12, ""},
                                     {lineFeeds.text().size() - 1, lineFeeds.text().size(), "\n\n"}}));
}

}  // namespace
}  // namespace datainit::server
