// The tools' own words in the user's language: Japanese in a Japanese locale,
// in UTF-8 wherever they go when the locale speaks it, on a terminal as through
// a pipe; English under C, in the console's Shift_JIS. The texts the tools have
// always printed, and every data file, are the same bytes in every locale.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/shift_jis.h"
#include "tests/tool_runner.h"

namespace wholetool {
namespace {

using datacore::testing::shiftJisFromUtf8;
using datacore::testing::utf8FromShiftJis;

// The example set with one line the check finds a fault in: 1O, a letter O
// for a zero, in the initial value of map.dtf's sixth line.
void putSetWithAFinding(const ScratchDir& dir) {
  dir.putExamples();
  std::string map = dir.read("map.dtf");
  std::size_t at = 0;
  for (int n = 1; n < 6; ++n) at = map.find("\r\n", at) + 2;
  dir.put("map.dtf",
          map.replace(at, map.find("\r\n", at) - at, "00 01 " + shiftJisFromUtf8("東京駅") + "         1O "));
}

// The same with a place name too long for its columns on that line, which the
// finding quotes: 東京スカイツリー is 16 bytes in a field of 14.
void putSetThatQuotesAName(const ScratchDir& dir) {
  dir.putExamples();
  std::string map = dir.read("map.dtf");
  std::size_t at = 0;
  for (int n = 1; n < 6; ++n) at = map.find("\r\n", at) + 2;
  dir.put("map.dtf", map.replace(at, map.find("\r\n", at) - at,
                                 "00 01 " + shiftJisFromUtf8("東京スカイツリー") + " 10 "));
}

void nothing(const ScratchDir&) {}

// Whether the bytes are UTF-8 throughout: every sequence whole, none longer
// than it must be, no surrogate and nothing past U+10FFFF.
bool isUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    if (length == 0 || at + length > text.size()) return false;
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
    at += length;
  }
  return true;
}

// The screen's text without its line breaks and terminal controls: Wine's
// console breaks a long line at the terminal's width and moves the cursor with
// escape sequences.
std::string unbroken(const std::string& screen) {
  std::string text;
  for (std::size_t at = 0; at < screen.size(); ++at) {
    if (screen[at] == '\x1B' && at + 1 < screen.size() && screen[at + 1] == '[') {
      at += 2;
      while (at < screen.size() && !(screen[at] >= '@' && screen[at] <= '~')) ++at;
      continue;
    }
    if (screen[at] != '\r' && screen[at] != '\n') text += screen[at];
  }
  return text;
}

struct Said {
  const char* what;
  std::string tool;
  std::vector<std::string> arguments;
  std::function<void(const ScratchDir&)> setUp;
  int exitCode;
  std::vector<std::string> japanese;  // what the terminal shows, in UTF-8
  std::vector<std::string> english;
};

std::vector<Said> saids() {
  return {
      {"the builder's help",
       datainitPath(),
       {"--help"},
       nothing,
       0,
       {"使い方: datainit [--yes]", "ゲームのデータファイルを初期化します",
        "終了コード:", "64  受け付けない引数"},
       {"Usage: datainit [--yes]", "Exit codes:", "64  a refused argument"}},
      {"the exporter's help",
       datarestorePath(),
       {"-h"},
       nothing,
       0,
       {"使い方: datarestore [--yes]", "データファイルをテキストに戻します"},
       {"Usage: datarestore [--yes]"}},
      {"an unknown option",
       datainitPath(),
       {"--force"},
       nothing,
       64,
       {"datainit: 不明なオプション '--force'です。使い方: datainit [--yes] | --check [--format=FORMAT] "
        "[FILE...] | "
        "--help | --version"},
       {"datainit: unknown option '--force'; usage: datainit [--yes] | --check [--format=FORMAT] [FILE...] | "
        "--help | --version"}},
      {"a folder for an argument",
       datarestorePath(),
       {"../game"},
       nothing,
       64,
       {"datarestore: 余分な引数 '../game'です"},
       {"datarestore: unexpected argument '../game'"}},
      {"a check with a finding",
       datainitPath(),
       {"--check"},
       putSetWithAFinding,
       1,
       {"map.dtf:6:22:",
        "datainit --check: 指摘 1 件 (map.dtf 1 件、group.dtf 0 件、card.dtf 0 件)。"
        "何も書き込んでいません"},
       {"map.dtf:6:22:",
        "datainit --check: 1 finding (map.dtf 1, group.dtf 0, card.dtf 0); nothing was written"}},
      {"a check that quotes a name",
       datainitPath(),
       {"--check"},
       putSetThatQuotesAName,
       1,
       {"map.dtf:6:21:", "'東京スカイツリー'"},
       {"map.dtf:6:21: error: the name '東京スカイツリー' runs past its columns 7-20"}},
      {"a check without its map.dtf",
       datainitPath(),
       {"--check"},
       [](const ScratchDir& dir) {
         dir.putExamples();
         std::filesystem::remove(dir.path() / "map.dtf");
       },
       2,
       {"Runtime error 002 at ", "datainit: map.dtf: 開けません: 読むファイルがない (Runtime error 002)"},
       {"Runtime error 002 at ",
        "datainit: map.dtf: cannot open: a file to be read is missing (Runtime error 002)"}},
  };
}

// The Windows programs under Wine read the user's display language, which Wine
// takes from the same locale.
TEST(ToolsOwnWords, ReadInJapaneseOnATerminalInAJapaneseLocaleAndInEnglishUnderC) {
  for (const Said& said : saids()) {
    for (const bool japanese : {true, false}) {
      SCOPED_TRACE(std::string(said.what) + (japanese ? " in Japanese" : " under C"));
      ScratchDir dir;
      said.setUp(dir);
      const RunOptions english{.arguments = said.arguments, .environment = {"LANG=C"}};
      TerminalSession session(said.tool, dir, japanese ? inJapanese(english) : english);
      EXPECT_EQ(session.wait(), said.exitCode) << session.screen();
      const std::string screen = unbroken(session.screen());
      // Under C a terminal gets the console's bytes, a quoted name's Shift_JIS too
      // (which Wine's console shows the terminal in UTF-8).
      for (const std::string& text : japanese ? said.japanese : said.english)
        EXPECT_NE(screen.find(japanese ? text : onScreen(text)), std::string::npos) << text << "\n"
                                                                                    << session.screen();
      if (!japanese) {  // English and nothing else
        EXPECT_EQ(screen.find(shiftJisFromUtf8("使い方")), std::string::npos);
        EXPECT_EQ(screen.find("使い方"), std::string::npos);
      }
    }
  }
}

// Under a UTF-8 locale a pipe and a file get the tools' own words in UTF-8, the
// names they quote and the note on standard error too, as a terminal does; under
// C, today's bytes: English, and a quoted name in the console's Shift_JIS.
TEST(ToolsOwnWords, FollowTheLocalesUtf8ThroughAPipe) {
  if (const char* why = wineCannotShow(WineLimit::localeOnPipes)) GTEST_SKIP() << why;
  for (const Said& said : saids()) {
    struct Locale {
      RunOptions options;
      bool utf8;
      bool japanese;
    };
    const Locale locales[] = {{inJapanese({.arguments = said.arguments}), true, true},
                              {{.arguments = said.arguments, .locale = "C.UTF-8"}, true, false},
                              {{.arguments = said.arguments, .locale = "C"}, false, false}};
    for (const Locale& locale : locales) {
      SCOPED_TRACE(std::string(said.what) + " under " + locale.options.locale);
      ScratchDir dir;
      said.setUp(dir);
      const ToolRun run = runTool(said.tool, dir, "", locale.options);
      EXPECT_EQ(run.exitCode, said.exitCode);
      const std::string all = run.output + run.errors;
      for (const std::string& text : locale.japanese ? said.japanese : said.english)
        EXPECT_NE(all.find(locale.utf8 ? text : shiftJisFromUtf8(text)), std::string::npos) << text << "\n"
                                                                                            << all;
      if (locale.utf8) {
        EXPECT_TRUE(isUtf8(run.output)) << run.output;
        EXPECT_TRUE(isUtf8(run.errors)) << run.errors;
      } else {
        EXPECT_NO_THROW(static_cast<void>(utf8FromShiftJis(run.output)));
        EXPECT_NO_THROW(static_cast<void>(utf8FromShiftJis(run.errors)));
      }
    }
  }
}

// Every form of the check through a pipe under a UTF-8 locale is UTF-8, the
// quoted name as the text it is.
TEST(ToolsOwnWords, EveryFormOfTheCheckIsUtf8ThroughAPipe) {
  if (const char* why = wineCannotShow(WineLimit::localeOnPipes)) GTEST_SKIP() << why;
  for (const char* format : {"gcc", "json", "sarif", "github"}) {
    for (const RunOptions& locale : {inJapanese(), RunOptions{.locale = "C.UTF-8"}}) {
      SCOPED_TRACE(std::string(format) + " under " + locale.locale);
      ScratchDir dir;
      putSetThatQuotesAName(dir);
      RunOptions options = locale;
      options.arguments = {"--check", std::string("--format=") + format};
      const ToolRun run = runTool(datainitPath(), dir, "", options);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_TRUE(isUtf8(run.output)) << run.output;
      EXPECT_NE(run.output.find("東京スカイツリー"), std::string::npos) << run.output;
      EXPECT_EQ(run.errors, "");
    }
  }
}

// The runs the tools have always made, through a pipe, in each locale: the
// same console bytes on standard output, the same exit code and the same files
// as under C.
TEST(EveryLocale, GivesTheSameFixedTextsAndDataFiles) {
  struct Run {
    const char* what;
    std::string tool;
    std::function<void(const ScratchDir&)> setUp;
    std::string answer;
  };
  const auto built = [](const ScratchDir& dir) {
    dir.putExamples();
    ASSERT_EQ(runTool(linuxDatainitPath(), dir, "y\r\n").exitCode, 0);
    for (const char* name : {"map.dtf", "group.dtf", "card.dtf"}) std::filesystem::remove(dir.path() / name);
  };
  const Run runs[] = {
      {"a build", datainitPath(), [](const ScratchDir& dir) { dir.putExamples(); }, "x\r\ny\r\n"},
      {"a build answered n", datainitPath(), [](const ScratchDir& dir) { dir.putExamples(); }, "n\r\n"},
      {"an export", datarestorePath(), built, "y\r\n"},
      {"a build without card.dtf", datainitPath(),
       [](const ScratchDir& dir) {
         dir.putExamples();
         std::filesystem::remove(dir.path() / "card.dtf");
       },
       "y\r\n"},
      {"an export that cannot create map.dtf", datarestorePath(),
       [&](const ScratchDir& dir) {
         built(dir);
         std::filesystem::create_directory(dir.path() / "map.dtf");
       },
       "y\r\n"},
  };
  for (const Run& run : runs) {
    ScratchDir inC;
    run.setUp(inC);
    const ToolRun reference = runTool(run.tool, inC, run.answer);
    for (const RunOptions& options : {RunOptions{.locale = "C.UTF-8"}, inJapanese()}) {
      SCOPED_TRACE(std::string(run.what) + " under " + options.locale);
      ScratchDir dir;
      run.setUp(dir);
      const ToolRun same = runTool(run.tool, dir, run.answer, options);
      EXPECT_EQ(same.exitCode, reference.exitCode);
      EXPECT_EQ(same.output, reference.output);
      // Standard error, the note that names a failing file, is the tools' own
      // words: the same in English, translated in Japanese.
      if (options.locale == "C.UTF-8") {
        EXPECT_EQ(same.errors, reference.errors);
      } else {
        EXPECT_EQ(same.errors.empty(), reference.errors.empty()) << same.errors;
      }
      EXPECT_EQ(dir.snapshot(), inC.snapshot());
    }
  }
}

}  // namespace
}  // namespace wholetool
