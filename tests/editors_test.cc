// The shipped editor settings (editors/) against the check's real output: vim's
// quickfix list with the shipped errorformat puts the cursor on the character
// each finding names, and VS Code's $gcc pattern and the shipped problem matcher
// read every finding. They read the Linux programs' lines, which end in LF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
void putFindings(const ScratchDir& dir) {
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
  const ToolRun run =
      runTool(datainitPath(), dir, "", RunOptions{.arguments = {"--check", "map.dtf", "edit/card.dtf"}});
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

}  // namespace
}  // namespace wholetool
