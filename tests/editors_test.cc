// The shipped editor settings (editors/) against the check's real output: vim's
// quickfix list with the shipped errorformat puts the cursor on the character
// each finding names, and VS Code's $gcc pattern and the shipped problem matcher
// read every finding. They read the Linux programs' lines, which end in LF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "testing/shift_jis.h"
#include "tests/tool_runner.h"

namespace wholetool {
namespace {

using Bytes = std::string;

Bytes sj(std::string_view utf8) { return datacore::testing::shiftJisFromUtf8(utf8); }

// The examples with mistakes after Japanese text, and a card list without its
// end line in a folder of its own; the check's findings of both in findings.txt.
void putFindings(const ScratchDir& dir, const std::string& columnUnit = "display") {
  dir.putExamples();
  Bytes map = exampleFile("map.dtf");
  const auto line = [&](int n) {
    std::size_t at = 0;
    for (int i = 1; i < n; ++i) at = map.find("\r\n", at) + 2;
    return std::make_pair(at, map.find("\r\n", at) - at);
  };
  auto [at, length] = line(7);
  map.insert(at + 21, " ");  // 上野公園's value pushed a column on
  std::tie(at, length) = line(8);
  map.replace(at + 21, length - 21, "2O ");
  std::tie(at, length) = line(9);
  map.replace(at, length, "03 01 " + sj("東京") + "ABCDEFGHI" + sj("駅") + "10 ");
  dir.put("map.dtf", map);
  std::filesystem::create_directory(dir.path() / "edit");
  const Bytes cards = exampleFile("card.dtf");
  dir.put("edit/card.dtf", cards.substr(0, cards.rfind("//")));
  const ToolRun run = runTool(
      datainitPath(), dir, "",
      RunOptions{.arguments = {"--check", "--column-unit=" + columnUnit, "map.dtf", "edit/card.dtf"}});
  ASSERT_EQ(run.exitCode, 1) << run.output;
  dir.put("findings.txt", run.output);
}

int runIn(const ScratchDir& dir, const std::string& command) {
  return std::system(("cd '" + dir.path().string() + "' && " + command).c_str());
}

TEST(Editors, VimsQuickfixPutsTheCursorOnTheCharacterOfEachFinding) {
  if (underWine()) GTEST_SKIP() << "the shipped settings read the Linux programs' lines";
  ASSERT_EQ(std::system("command -v vim >/dev/null"), 0) << "vim is needed (scripts/test installs it)";
  ScratchDir dir;
  putFindings(dir);
  dir.put("cursor.vim",
          "set nocompatible encoding=utf-8 fileencodings=cp932\n"
          "source " PROJECT_SOURCE_DIR
          "/editors/vim/datainit-errorformat.vim\n"
          "cfile findings.txt\n"
          "let out = []\n"
          "for entry in getqflist()\n"
          "  call add(out, entry.type . ' ' . entry.valid)\n"
          "endfor\n"
          "for i in range(1, len(getqflist()))\n"
          "  execute 'silent cc ' . i\n"
          "  call add(out, expand('%') . ':' . line('.') . ':' . matchstr(getline('.'), '\\%' . col('.') . "
          "'c.'))\n"
          "endfor\n"
          "call writefile(out, 'cursor.txt')\n"
          "qa!\n");
  ASSERT_EQ(runIn(dir, "vim -es -N -u NONE -i NONE -S cursor.vim </dev/null"), 0);
  // The characters in UTF-8, as vim holds the cp932 files. The missing end
  // line's place is past the last line (28:1), which vim shows as the start of
  // the last one.
  EXPECT_EQ(dir.read("cursor.txt"),
            "e 1\ne 1\ne 1\nw 1\n"
            "map.dtf:7:1\nmap.dtf:8:2\nmap.dtf:9:駅\nedit/card.dtf:27:2\n");
}

TEST(Editors, VsCodesGccPatternAndTheShippedMatcherReadEveryFinding) {
  if (underWine()) GTEST_SKIP() << "the shipped settings read the Linux programs' lines";
  ASSERT_EQ(std::system("command -v node >/dev/null"), 0) << "node is needed (scripts/test installs it)";
  ScratchDir dir;
  putFindings(dir);
  ASSERT_EQ(runIn(dir, "node " PROJECT_SOURCE_DIR "/tests/editors/match_findings.js " PROJECT_SOURCE_DIR
                       "/editors/vscode/problem-matcher.json findings.txt >matched.txt"),
            0);
  EXPECT_EQ(dir.read("matched.txt"),
            "map.dtf:7:23:error C303\nmap.dtf:8:22:error C302\nmap.dtf:9:20:error C203\n"
            "edit/card.dtf:28:1:warning C108\n");
}

// The character at an editor's column that counts characters (VS Code's,
// with the shipped settings' files.encoding shiftjis): line `line` of the file
// decoded from code page 932, its `column`th character, or nothing past its end.
std::string characterAt(const ScratchDir& dir, const std::string& file, std::size_t line,
                        std::size_t column) {
  const std::string text = datacore::testing::utf8FromShiftJis(dir.read(file));
  std::size_t at = 0;
  for (std::size_t n = 1; n < line; ++n) {
    at = text.find("\r\n", at);
    if (at == std::string::npos) return "";
    at += 2;
  }
  const std::size_t end = std::min(text.find("\r\n", at), text.size());
  for (std::size_t n = 1; n < column && at < end; ++n) {
    ++at;
    while (at < end && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  if (at >= end) return "";
  std::size_t next = at + 1;
  while (next < end && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
  return text.substr(at, next - at);
}

// The shipped task runs the check with --column-unit=char: VS Code, which
// counts characters, then marks the character each finding names, also where
// Japanese text stands before it, as vim does with the byte columns.
TEST(Editors, VsCodesMatcherMarksTheCharacterOfEachFindingInCharacterColumns) {
  if (underWine()) GTEST_SKIP() << "the shipped settings read the Linux programs' lines";
  ASSERT_EQ(std::system("command -v node >/dev/null"), 0) << "node is needed (scripts/test installs it)";
  ScratchDir dir;
  putFindings(dir, "char");
  ASSERT_EQ(runIn(dir, "node " PROJECT_SOURCE_DIR "/tests/editors/match_findings.js " PROJECT_SOURCE_DIR
                       "/editors/vscode/problem-matcher.json findings.txt >matched.txt"),
            0);
  EXPECT_EQ(dir.read("matched.txt"),
            "map.dtf:7:19:error C303\nmap.dtf:8:19:error C302\nmap.dtf:9:18:error C203\n"
            "edit/card.dtf:28:1:warning C108\n");
  std::string marked;
  std::istringstream lines(dir.read("matched.txt"));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find(':'), second = line.find(':', first + 1);
    const std::string file = line.substr(0, first);
    marked +=
        file + ":" +
        characterAt(dir, file, std::stoul(line.substr(first + 1)), std::stoul(line.substr(second + 1))) +
        "\n";
  }
  // The missing end line's place is past the last line, where no character stands.
  EXPECT_EQ(marked, "map.dtf:1\nmap.dtf:2\nmap.dtf:駅\nedit/card.dtf:\n");
}

// vim's :make in a dtf buffer, under a Japanese UTF-8 locale, fills the
// quickfix list with the findings' Japanese as text: the check's own words
// reach vim's pipe in UTF-8, which vim reads.
TEST(Editors, VimsMakeShowsTheJapaneseFindingsAsText) {
  if (underWine()) GTEST_SKIP() << "the shipped settings read the Linux programs' lines";
  ASSERT_EQ(std::system("command -v vim >/dev/null"), 0) << "vim is needed (scripts/test installs it)";
  ScratchDir dir;
  putFindings(dir);
  dir.put("make.vim", "source " PROJECT_SOURCE_DIR
                      "/editors/vim/dtf.vim\n"
                      "edit map.dtf\n"
                      "silent make!\n"
                      "let out = []\n"
                      "for entry in getqflist()\n"
                      "  call add(out, entry.lnum . ':' . entry.col . ':' . entry.type . ':' . entry.text)\n"
                      "endfor\n"
                      "call writefile(out, 'quickfix.txt')\n"
                      "qa!\n");
  std::string environment;
  for (const std::string& variable : inJapanese().environment) environment += variable + " ";
  const std::string tools = std::filesystem::path(datainitPath()).parent_path().string();
  ASSERT_EQ(runIn(dir, "env " + environment + "LC_ALL=ja_JP.UTF-8 PATH='" + tools +
                           "':\"$PATH\" vim -es -N -u NONE -i NONE -S make.vim </dev/null >/dev/null"),
            0);
  const std::string quickfix = dir.read("quickfix.txt");
  EXPECT_NE(quickfix.find("9:20:e:"), std::string::npos) << quickfix;
  EXPECT_NE(quickfix.find("'東京ABCDEFGHI駅'"), std::string::npos) << quickfix;
  EXPECT_NE(quickfix.find("ビルドは"), std::string::npos) << quickfix;
}

}  // namespace
}  // namespace wholetool
