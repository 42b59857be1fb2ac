#include "run/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/text_encoding.h"
#include "run/catalog.h"
#include "run/command_line.h"
#include "run/exit_codes.h"
#include "run/run_failure.h"
#include "testing/shift_jis.h"

namespace datacore {
namespace {

// The messages in Japanese for the test's time.
class InJapanese {
 public:
  InJapanese() { setMessageLanguage(Language::japanese); }
  ~InJapanese() { setMessageLanguage(Language::english); }
  InJapanese(const InJapanese&) = delete;
  InJapanese& operator=(const InJapanese&) = delete;
};

TEST(UserLanguage, FollowsLanguageLcAllLcMessagesAndLangAsGettextDoes) {
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, Language::english},
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8", Language::japanese},
      {nullptr, nullptr, nullptr, "ja_JP.SJIS", Language::japanese},
      {nullptr, nullptr, nullptr, "ja", Language::japanese},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", Language::english},
      // LC_ALL before LC_MESSAGES before LANG; an empty one counts as unset.
      {nullptr, "C", nullptr, "ja_JP.UTF-8", Language::english},
      {nullptr, "", "ja_JP.UTF-8", "C", Language::japanese},
      {nullptr, nullptr, "en_US.UTF-8", "ja_JP.UTF-8", Language::english},
      {nullptr, "ja_JP.eucJP", "C", "C", Language::japanese},
      // LANGUAGE picks the first language the tools have, English included ...
      {"fr:ja:en", nullptr, nullptr, "de_DE.UTF-8", Language::japanese},
      {"en:ja", nullptr, nullptr, "ja_JP.UTF-8", Language::english},
      {"fr", nullptr, nullptr, "ja_JP.UTF-8", Language::japanese},
      {"ja", nullptr, nullptr, "en_GB.UTF-8", Language::japanese},
      // ... but not in the C locale.
      {"ja", nullptr, nullptr, nullptr, Language::english},
      {"ja", "C.UTF-8", nullptr, nullptr, Language::english},
      {"ja", nullptr, nullptr, "POSIX", Language::english},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LANGUAGE=") + (c.language ? c.language : "-") +
                 " LC_ALL=" + (c.lcAll ? c.lcAll : "-") +
                 " LC_MESSAGES=" + (c.lcMessages ? c.lcMessages : "-") + " LANG=" + (c.lang ? c.lang : "-"));
    EXPECT_EQ(languageFromEnvironment(c.language, c.lcAll, c.lcMessages, c.lang), c.expected);
  }
}

TEST(UserLanguage, IsJapaneseForEveryJapaneseDisplayLanguageOfWindows) {
  EXPECT_EQ(languageFromUiLanguage(0x0411), Language::japanese);  // ja-JP
  EXPECT_EQ(languageFromUiLanguage(0x0409), Language::english);   // en-US
  EXPECT_EQ(languageFromUiLanguage(0x0412), Language::english);   // ko-KR
  EXPECT_EQ(languageFromUiLanguage(0x0000), Language::english);
}

TEST(Messages, AreTheEnglishUntilAskedForAnotherLanguage) {
  EXPECT_EQ(tr("Exit codes:\n"), "Exit codes:\n");
  EXPECT_EQ(trPlural("%1 finding", "%1 findings", 1), "%1 finding");
  EXPECT_EQ(trPlural("%1 finding", "%1 findings", 0), "%1 findings");
  EXPECT_EQ(trPlural("%1 finding", "%1 findings", 2), "%1 findings");
}

TEST(Messages, InJapaneseAreCodePage932AndFallBackToTheEnglish) {
  const InJapanese japanese;
  // 終了コード: 8F 49, 97 B9, 83 52, 81 5B, 83 68.
  EXPECT_EQ(tr("Exit codes:\n"), "\x8F\x49\x97\xB9\x83\x52\x81\x5B\x83\x68:\n");
  EXPECT_EQ(tr("no such message"), "no such message");
  // Japanese has one plural form.
  const auto summary = [](std::uint64_t count) {
    return trPlural("datainit --check: %1 finding (%2); nothing was written",
                    "datainit --check: %1 findings (%2); nothing was written", count);
  };
  EXPECT_EQ(summary(1), summary(5));
  EXPECT_FALSE(summary(1).starts_with("datainit --check: %1 finding"));
}

// One English word of two meanings has a translation for each: "group" is a
// place's field and a record of group.dtf.
TEST(Messages, TellOneWordOfTwoMeaningsApartByItsContext) {
  EXPECT_EQ(trContext("field", "group"), "group");
  const InJapanese japanese;
  // グループ番号: 83 4F 83 8B 81 5B 83 76 94 D4 8D 86; グループ: the first four.
  EXPECT_EQ(trContext("field", "group"), "\x83\x4F\x83\x8B\x81\x5B\x83\x76\x94\xD4\x8D\x86");
  EXPECT_EQ(trContext("record", "group"), "\x83\x4F\x83\x8B\x81\x5B\x83\x76");
  EXPECT_EQ(trContext("no such context", "group"), "group");
}

// A failure's note is the tools' own words: in Japanese the standard streams
// are named in Japanese too, and a file by the name it was typed with.
TEST(FailureNote, InJapaneseNamesTheStandardStreamsInJapanese) {
  const InJapanese japanese;
  using testing::shiftJisFromUtf8;
  EXPECT_TRUE(failureNote("datainit", {standardOutputName, FileOperation::write}, io::brokenPipe)
                  .starts_with("datainit: " + shiftJisFromUtf8("標準出力: 書けません: ")));
  EXPECT_TRUE(failureNote("datainit", {standardInputName, FileOperation::read}, io::invalidHandle)
                  .starts_with("datainit: " + shiftJisFromUtf8("標準入力: 読めません: ")));
  EXPECT_TRUE(failureNote("datainit", {"card.dtf", FileOperation::open}, io::fileNotFound)
                  .starts_with("datainit: card.dtf: " + shiftJisFromUtf8("開けません: ")));
}

// A path typed on a UTF-8 terminal is shown in the console's code page, which
// a UTF-8 terminal converts back; what is not UTF-8 stays as typed.
TEST(ConsoleName, IsTheTypedNameInCodePage932WhereItIsUtf8) {
  EXPECT_EQ(consoleName("edit/map.dtf"), "edit/map.dtf");
#ifndef _WIN32
  // ゲーム is 83 51 81 5B 83 80 in code page 932.
  EXPECT_EQ(consoleName("\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0/map.dtf"), "\x83\x51\x81\x5B\x83\x80/map.dtf");
#endif
  EXPECT_EQ(consoleName("\x83\x51/map.dtf"), "\x83\x51/map.dtf");  // no UTF-8: the bytes as they are
#ifndef _WIN32
  // A character 932 lacks is shown as its bytes, the rest as characters: its
  // UTF-8 left in the stream would be converted again on a UTF-8 terminal.
  EXPECT_EQ(consoleName("\xF0\x9F\x98\x80/map.dtf"), "\\xF0\\x9F\\x98\\x80/map.dtf");
  EXPECT_EQ(consoleName("\xC3\xA9\xE3\x82\xB2/map.dtf"), "\\xC3\\xA9\x83\x51/map.dtf");  // éゲ
#endif
}

// Every translation has its characters in code page 932, or a Japanese reader
// would meet it in English; and says as much as its English does (no
// translation is empty).
TEST(JapaneseCatalog, HoldsEveryTranslationInCodePage932) {
  const std::vector<CatalogEntry> entries = readCatalog(japaneseCatalogBytes());
  ASSERT_FALSE(entries.empty());
  for (const CatalogEntry& entry : entries) {
    SCOPED_TRACE(std::string(entry.english));
    EXPECT_FALSE(entry.translation.empty());
    EXPECT_TRUE(cp932FromUtf8(entry.translation).has_value());
    EXPECT_EQ(entry.english.ends_with('\n'), entry.translation.ends_with('\n'));
  }
}

TEST(JapaneseCatalog, TranslatesTheHelpOfBothToolsAndEveryExitCode) {
  const InJapanese japanese;
  constexpr ToolCommand tool{"datainit", "datainit [--check | --help | --version]",
                             "Usage: datainit [--check | --help | --version]\n", true};
  for (const ExitCodeMeaning& code : exitCodes) EXPECT_NE(tr(code.meaning), code.meaning) << code.meaning;
  for (const auto system : {HostSystem::posix, HostSystem::windows}) {
    const std::string help = helpText(tool, system);
    EXPECT_EQ(help.find("The console speaks"), std::string::npos);
    EXPECT_EQ(help.find("Exit codes"), std::string::npos);
  }
}

// A .mo file written by hand, as GNU gettext lays it out: its magic number, the
// revision, the count, then the offsets of the two tables of (length, offset).
std::vector<std::uint8_t> moFile(const std::vector<std::pair<std::string, std::string>>& pairs, bool big) {
  std::vector<std::uint8_t> bytes;
  const auto word = [&](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      const int shift = big ? 24 - 8 * i : 8 * i;
      bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  };
  const auto count = static_cast<std::uint32_t>(pairs.size());
  word(0x950412DE);
  word(0);
  word(count);
  word(28);
  word(28 + 8 * count);
  word(0);
  word(0);
  std::uint32_t at = 28 + 16 * count;
  for (const bool translations : {false, true})
    for (const auto& [english, translation] : pairs) {
      const std::string& text = translations ? translation : english;
      word(static_cast<std::uint32_t>(text.size()));
      word(at);
      at += static_cast<std::uint32_t>(text.size()) + 1;
    }
  for (const bool translations : {false, true})
    for (const auto& [english, translation] : pairs) {
      const std::string& text = translations ? translation : english;
      bytes.insert(bytes.end(), text.begin(), text.end());
      bytes.push_back(0);
    }
  return bytes;
}

TEST(ReadCatalog, TakesTheEntriesOfAMoFileOfEitherByteOrderWithoutItsHeader) {
  using namespace std::string_literals;
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"", "Content-Type: text/plain; charset=UTF-8\n"},
      {"Exit codes:\n", "\xE7\xB5\x82\xE4\xBA\x86:\n"},
      {"%1 finding\0%1 findings"s, "%s \xE4\xBB\xB6"},
  };
  for (const bool big : {false, true}) {
    const std::vector<std::uint8_t> bytes = moFile(pairs, big);
    const std::vector<CatalogEntry> entries = readCatalog(bytes);
    ASSERT_EQ(entries.size(), 2u) << big;
    EXPECT_EQ(entries[0].english, "Exit codes:\n");
    EXPECT_EQ(entries[0].englishPlural, "");
    EXPECT_EQ(entries[0].translation, "\xE7\xB5\x82\xE4\xBA\x86:\n");
    EXPECT_EQ(entries[1].english, "%1 finding");
    EXPECT_EQ(entries[1].englishPlural, "%1 findings");
    EXPECT_EQ(entries[1].translation, "%s \xE4\xBB\xB6");
  }
}

TEST(ReadCatalog, TakesNothingFromBytesThatAreNoWholeMoFile) {
  const std::vector<std::uint8_t> whole = moFile({{"a", "b"}}, false);
  // Cut anywhere, a string or a table lies outside the bytes, or the header does.
  for (std::size_t size = 0; size < whole.size(); ++size)
    EXPECT_TRUE(readCatalog(std::span(whole).first(size)).empty()) << size;
  std::vector<std::uint8_t> wrongMagic = whole;
  wrongMagic[0] ^= 1;
  EXPECT_TRUE(readCatalog(wrongMagic).empty());
  EXPECT_EQ(readCatalog(whole).size(), 1u);
}

}  // namespace
}  // namespace datacore
