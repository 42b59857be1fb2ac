// What a finding shows of the text it is about: the characters as the editor
// typed them, quoted, in the console's code page, wherever the bytes show as
// text; the bytes in hexadecimal beside them either way (findings.h).
#include "datainit/check/line_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/text_encoding.h"
#include "run/messages.h"
#include "testing/shift_jis.h"

namespace datainit {
namespace {

using datacore::Text;

std::string sj(std::string_view utf8) { return datacore::testing::shiftJisFromUtf8(utf8); }

// The one message of the line's findings of `kind`, or "".
std::string messageOf(Source source, const std::string& line, FindingKind kind) {
  for (const LineFinding& finding : checkDataLine(source, SetState{}, Text(line)))
    if (finding.kind == kind) return finding.message;
  return "";
}

TEST(LineCheckText, QuotesWhatShowsAsTextAndNothingOfWhatDoesNot) {
  struct Case {
    const char* what;
    Source source;
    std::string line;
    FindingKind kind;
    std::string shown;  // in the message, as written
  };
  const Case cases[] = {
      {"a name one byte too long", Source::map, "06 01 Ueno Park Gates 17 ", FindingKind::textTooLong,
       "the name 'Ueno Park Gates' runs past"},
      {"a Japanese name too long", Source::group, "03 " + sj("関東地方北部山間") + "   27 ",
       FindingKind::textTooLong, "the name '" + sj("関東地方北部山間") + "' runs past"},
      {"a name cut in its last character", Source::map, "01 01 ABCDEFGHIJKLM" + sj("駅") + "10 ",
       FindingKind::cutCharacter, "the name 'ABCDEFGHIJKLM" + sj("駅") + "' ends inside"},
      {"a kanji in the blank before a name", Source::map, "00 01" + sj("駅") + "name          10 ",
       FindingKind::gapNotBlank, "a double-byte character '" + sj("駅") + "' (89 77)"},
      {"a half-width katakana in a gap", Source::card,
       "01\xB1"
       "01  100    0      0 msg",
       FindingKind::gapNotBlank, "a half-width katakana '\xB1' (B1)"},
      // 0x80 begins no character of code page 932: no quotes, the bytes stand beside.
      {"a byte that is no character", Source::map, "01 01 ABCDEFGHIJKLMN\x80 10 ", FindingKind::textTooLong,
       "the name runs past"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = messageOf(c.source, c.line, c.kind);
    EXPECT_NE(message.find(c.shown), std::string::npos) << message;
  }
}

// A system that cannot convert code page 932 cannot tell its characters, yet
// the quote stays: ASCII as typed, every other byte as \xNN.
TEST(LineCheckText, AQuoteIsNeverDroppedWhenTheCodePageCannotBeConverted) {
  struct Case {
    std::string bytes;
    std::string converting, without;
  };
  const Case cases[] = {
      {"x  0", " 'x  0'", " 'x  0'"},
      {sj("駅"), " '" + sj("駅") + "'", " '\\x89w'"},  // its trail byte is ASCII's w
      {"A\x80", "", " 'A\\x80'"},                      // no character of the code page
      {"a\tb", "", " 'a\\x09b'"},                      // a control byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.without);
    EXPECT_EQ(quotedText(c.bytes, true), c.converting);
    EXPECT_EQ(quotedText(c.bytes, false), c.without);
  }
}

// In Japanese the message and the name in it are one text of code page 932,
// which converts whole, and the name is the bytes the editor typed.
TEST(LineCheckText, InJapaneseIsOneTextOfTheConsolesCodePage) {
  datacore::setMessageLanguage(datacore::Language::japanese);
  const std::string name = sj("関東地方北部山間");
  const std::string message = messageOf(Source::group, "03 " + name + "   27 ", FindingKind::textTooLong);
  datacore::setMessageLanguage(datacore::Language::english);
  EXPECT_NE(message.find("'" + name + "'"), std::string::npos);
  EXPECT_NE(message.find(sj("名前")), std::string::npos);
  EXPECT_TRUE(datacore::utf8FromCp932(message).has_value()) << message;
}

// The Japanese messages keep each placeholder's meaning: msgfmt holds a
// translation to its placeholders but cannot see two of them swapped. Each
// row is a line and the Japanese its finding says, written out by hand.
TEST(LineCheckText, InJapaneseSaysEachPlaceholderWhereItsMeaningStands) {
  struct Row {
    const char* what;
    Source source;
    std::string line;
    FindingKind kind;
    std::string japanese;  // UTF-8, as this file is
  };
  const Row rows[] = {
      {"C204: the field, its text, its columns, the column it runs into, the bytes too many, the bytes kept, "
       "what is lost",
       Source::map, "05 01 ABCDEFGHIJKLMNO 10 ", FindingKind::textTooLong,
       "名前 'ABCDEFGHIJKLMNO'が 7-20 桁をはみ出して 21 桁目に達しています (1 バイト多すぎます): "
       "ビルドは先頭の "
       "14 バイトだけを残し、残り 'O'を失います"},
      {"C308: the count of blanks, their column, what a build stores", Source::card,
       "01 01   100    0      0 go", FindingKind::shiftedFields,
       "6 桁目から入力された 1 個の空白が、その後のフィールドを 1 桁右にずらしています: ビルドは p1 10、p2 "
       "0、p3 "
       "0、メッセージ ' go'を格納します"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    datacore::setMessageLanguage(datacore::Language::japanese);
    const std::string message = messageOf(row.source, row.line, row.kind);
    datacore::setMessageLanguage(datacore::Language::english);
    EXPECT_EQ(datacore::utf8FromCp932(message).value_or("(no code page 932)"), row.japanese);
  }
}

}  // namespace
}  // namespace datainit
