// What a new user meets: help, version and a wrong argument, `datainit --check`
// on the mistakes of a first edit, and the question readable through a pipe
// before it is answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "datacore/testing/said_records.h"
#include "datacore/testing/shift_jis.h"
#include "datacore/version.h"
#include "tests/tool_runner.h"

namespace wholetool {
namespace {

using Bytes = std::string;
using datacore::testing::DtfFile;

Bytes sj(std::string_view utf8) { return datacore::testing::shiftJisFromUtf8(utf8); }

Bytes example(const std::string& name) { return exampleFile(name); }

const char* const sources[] = {"map.dtf", "group.dtf", "card.dtf"};

// The example set, and old data files that a run must leave alone.
void putExampleSet(const ScratchDir& dir) {
  dir.putExamples();
  for (const char* name : {"map.dat", "group.dat", "card.dat", "player.dat", "master.dat"})
    dir.put(name, "old " + std::string(name));
}

std::vector<std::string> linesOf(const std::string& output) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < output.size();) {
    const std::size_t end = output.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(output.substr(at));
      break;
    }
    lines.push_back(output.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(FirstContact, HelpVersionAndAWrongArgumentTouchNothing) {
  struct Case {
    std::string tool;
    std::vector<std::string> arguments;
    int exitCode;
    std::string output;  // how the output begins
    std::string errors;
  };
  const std::string version = std::string(datacore::version);
  const std::string builderUsage = "; usage: datainit [--check | --help | --version]\r\n";
  const Case cases[] = {
      {datainitPath(), {"--help"}, 0, "Usage: datainit [--check | --help | --version]\r\n", ""},
      {datainitPath(), {"-h"}, 0, "Usage: datainit [--check | --help | --version]\r\n", ""},
      {datainitPath(), {"--version"}, 0, "datainit " + version + "\r\n", ""},
      {datarestorePath(), {"--help"}, 0, "Usage: datarestore [--help | --version]\r\n", ""},
      {datarestorePath(), {"--version"}, 0, "datarestore " + version + "\r\n", ""},
      {datainitPath(),
       {"../game"},
       64,
       "",
       "datainit: unexpected argument '../game' (it takes no file or folder: it works in the current "
       "folder)" +
           builderUsage},
      {datainitPath(), {"--force"}, 64, "", "datainit: unknown option '--force'" + builderUsage},
      {datainitPath(),
       {"--check", "--help"},
       64,
       "",
       "datainit: one option at a time, not '--check' and '--help'" + builderUsage},
      {datarestorePath(),
       {"--check"},
       64,
       "",
       "datarestore: unknown option '--check'; usage: datarestore [--help | --version]\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool + " " + ::testing::PrintToString(c.arguments));
    ScratchDir dir;
    putExampleSet(dir);
    const std::string before = dir.snapshot();
    // A y typed out of habit changes nothing either.
    const ToolRun run = runTool(c.tool, dir, "y\r\n", RunOptions{.arguments = c.arguments});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.output.substr(0, c.output.size()), c.output);
    if (c.output.empty()) {
      EXPECT_EQ(run.output, "");
    }
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(dir.snapshot(), before);
  }
}

TEST(FirstContact, TheHelpReadsOnAnyTerminal) {
  for (const std::string& tool : {datainitPath(), datarestorePath()}) {
    ScratchDir dir;
    const ToolRun run = runTool(tool, dir, "", RunOptions{.arguments = {"--help"}});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.output.substr(run.output.size() - 2), "\r\n");
    for (const std::string& line : linesOf(run.output.substr(0, run.output.size() - 2))) {
      EXPECT_LE(line.size(), 80u) << line;
      EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
          << line;
    }
    EXPECT_NE(run.output.find("Exit codes"), std::string::npos);
    EXPECT_NE(run.output.find("man "), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

// ---- datainit --check ----------------------------------------------------------

Bytes withLine(Bytes file, std::size_t number, const Bytes& line) {
  std::size_t at = 0;
  for (std::size_t n = 1; n < number; ++n) at = file.find("\r\n", at) + 2;
  const std::size_t end = file.find("\r\n", at);
  return file.replace(at, end - at, line);
}

Bytes withoutLine(Bytes file, std::size_t number) {
  std::size_t at = 0;
  for (std::size_t n = 1; n < number; ++n) at = file.find("\r\n", at) + 2;
  return file.erase(at, file.find("\r\n", at) + 2 - at);
}

Bytes lineOf(const Bytes& file, std::size_t number) {
  std::size_t at = 0;
  for (std::size_t n = 1; n < number; ++n) at = file.find("\r\n", at) + 2;
  return file.substr(at, file.find("\r\n", at) - at);
}

Bytes withLineFeeds(Bytes file) {
  for (std::size_t at; (at = file.find("\r\n")) != Bytes::npos;) file.replace(at, 2, "\n");
  return file;
}

struct CheckCase {
  const char* what;
  const char* file;  // the example file that is edited
  std::function<Bytes(const Bytes&)> edit;
  std::vector<std::string> findings;  // the beginnings of finding lines, in their order
  int count = -1;                     // how many findings in all, when it matters
};

std::vector<CheckCase> checkCases() {
  const Bytes manyCards = [] {
    Bytes file = "; cards\r\n";
    for (int i = 1; i <= 32768; ++i) file += "01  1    2    3      4 " + sj("進む") + "\r\n";
    return file + "//\r\n";
  }();
  return {
      // The mistakes of a first edit.
      {"saved with LF line ends",
       "map.dtf",
       withLineFeeds,
       {"map.dtf:1:59: the line ends in LF without CR", "map.dtf:58:25: the line ends in LF without CR",
        "map.dtf:59:1: the text ends before any data line, where map.dtf has 51: a build stores 51 blank "
        "places"},
       59},
      {"saved as UTF-8",
       "group.dtf",
       datacore::testing::utf8FromShiftJis,
       {"group.dtf:3:4: the name is UTF-8 text (the file reads as UTF-8, not Shift_JIS)"}},
      {"a place name one byte too long",
       "map.dtf",
       [](const Bytes& f) { return withLine(f, 6, "00 01 " + sj("東京駅前広場") + "ABC 10 "); },
       {"map.dtf:6:21: the name runs past its columns 7-20 into column 21: a build keeps its first 14 bytes",
        "map.dtf:6:23: '10' stands in columns 23-24, not in the initial value's columns 22-23: a build "
        "stores 1"},
       2},
      {"a line one column short",
       "map.dtf",
       [](const Bytes& f) { return withLine(f, 6, lineOf(f, 6).substr(1)); },
       {"map.dtf:6:3: '01' stands in columns 3-4, not in the group's columns 4-5: a build stores 0",
        "map.dtf:6:6: the name begins in column 6, before its columns 7-20, inside a double-byte character",
        "map.dtf:6:21: '10' stands in columns 21-22, not in the initial value's columns 22-23: a build "
        "stores 0"},
       3},
      {"text in a number column",
       "map.dtf",
       [](const Bytes& f) { return withLine(f, 6, "00 01 " + sj("東京駅") + "         1O "); },
       {"map.dtf:6:22: the initial value (columns 22-23) '1O' does not read as a number: a build stores 0"},
       1},
      {"a 52nd place line",
       "map.dtf",
       [](const Bytes& f) { return f + "51 13 " + sj("余分") + "           10 \r\n"; },
       {"map.dtf:59:1: data line 52, past the 51 that map.dtf has: a build never reads it"},
       1},
      // Every other kind of finding.
      {"a lone CR",
       "group.dtf",
       [](const Bytes& f) { return withLine(f, 5, lineOf(f, 5) + "\r"); },
       {"group.dtf:5:22: a CR without LF", "group.dtf:6:1: an empty line is a data line",
        "group.dtf:16:1: data line 14, past the 13 that group.dtf has"},
       3},
      {"a 0x1A before more text",
       "card.dtf",
       [](const Bytes& f) { return withLine(f, 10, "\x1A"); },
       {"card.dtf:10:1: the card list has no end line", "card.dtf:10:1: a 0x1A byte ends the text here"},
       2},
      {"bytes that are no Shift_JIS",
       "group.dtf",
       [](const Bytes& f) { return withLine(f, 5, "03 North\x80         27 "); },
       {"group.dtf:5:9: the name holds a byte that begins no Shift_JIS character"},
       1},
      {"a name cut in a character",
       "map.dtf",
       [](const Bytes& f) { return withLine(f, 6, "00 01 ABCDEFGHIJKLM" + sj("駅") + "10 "); },
       {"map.dtf:6:20: the name ends inside a double-byte character (columns 20-21): a build keeps only its "
        "first "
        "byte"},
       1},
      {"a message past its columns",
       "card.dtf",
       [](const Bytes& f) { return withLine(f, 3, "01 01  100    0      0 " + Bytes(70, 'm')); },
       {"card.dtf:3:88: the message runs past its columns 24-87"},
       1},
      {"a tab in a message",
       "card.dtf",
       [](const Bytes& f) { return withLine(f, 3, "01 01  100    0      0 go\tfar"); },
       {"card.dtf:3:26: the message holds a tab"},
       1},
      {"a tab between fields",
       "group.dtf",
       [](const Bytes& f) { return withLine(f, 5, "03\t" + lineOf(f, 5).substr(3)); },
       {"group.dtf:5:3: column 3, the blank between the label and the name"},
       1},
      {"a line that ends early",
       "card.dtf",
       [](const Bytes& f) { return withLine(f, 3, "01 01  100"); },
       {"card.dtf:3:11: the line ends at column 10, before the p2 (columns 12-15): a build stores 0"},
       1},
      {"an empty line",
       "group.dtf",
       [](const Bytes& f) { return withLine(f, 5, ""); },
       {"group.dtf:5:1: an empty line is a data line: a build stores a blank group"},
       1},
      {"a comment after a blank",
       "map.dtf",
       [](const Bytes& f) { return withLine(f, 5, " " + lineOf(f, 5)); },
       {"map.dtf:5:1: a comment begins with ';' in column 1, but a blank comes first"},
       2},
      {"a group short of a line",
       "group.dtf",
       [](const Bytes& f) { return withoutLine(f, 15); },
       {"group.dtf:15:1: the text ends after 12 data lines, where group.dtf has 13: a build stores 1 blank "
        "group"},
       1},
      {"no end line",
       "card.dtf",
       [](const Bytes& f) {
         return withoutLine(f, static_cast<std::size_t>(std::count(f.begin(), f.end(), '\n')));
       },
       {"card.dtf:28:1: the card list has no end line"},
       1},
      {"more cards than the header counts",
       "card.dtf",
       [=](const Bytes&) { return manyCards; },
       {"card.dtf:32769:1: card 32768: the card header counts 32767 cards at most, so a build stops here "
        "with "
        "Runtime error 201"},
       1},
      // What a build stores as written.
      {"the examples", "map.dtf", [](const Bytes& f) { return f; }, {}, 0},
      {"notes and labels",
       "map.dtf",
       [](const Bytes& f) {
         return withLine(f, 6, "xx 01 " + sj("東京駅") + "         10 " + sj("注釈") + "\t!");
       },
       {},
       0},
      {"hexadecimal and signed numbers",
       "card.dtf",
       [](const Bytes& f) { return withLine(f, 3, "01 $F -100 $FFF $FFFFF " + sj("ｽｺﾞﾛｸ")); },
       {},
       0},
      {"comments anywhere",
       "group.dtf",
       [](const Bytes& f) { return withLine(f, 1, ";\t" + sj("休み")) + ";\r\n"; },
       {},
       0},
  };
}

TEST(DatainitCheck, NamesEachMistakeByFileLineAndColumnAndWritesNothing) {
  for (const CheckCase& c : checkCases()) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    putExampleSet(dir);
    dir.put(c.file, c.edit(example(c.file)));
    const std::string before = dir.snapshot();
    const ToolRun run = runTool(datainitPath(), dir, "y\r\n", RunOptions{.arguments = {"--check"}});
    EXPECT_EQ(dir.snapshot(), before);
    EXPECT_EQ(run.errors, "");
    ASSERT_GE(run.output.size(), 2u) << "ended with " << run.exitCode << " and nothing on its output";
    EXPECT_EQ(run.output.substr(run.output.size() - 2), "\r\n");
    const std::vector<std::string> lines = linesOf(run.output.substr(0, run.output.size() - 2));
    const std::vector<std::string> findings(lines.begin(), lines.end() - 1);
    const std::string& summary = lines.back();
    const std::string shown = run.output.substr(0, 3000);
    if (c.count == 0) {
      EXPECT_EQ(run.exitCode, 0) << shown;
      EXPECT_EQ(
          run.output,
          "datainit --check: map.dtf, group.dtf and card.dtf check clean: a build stores what their lines "
          "say\r\n");
      continue;
    }
    EXPECT_EQ(run.exitCode, 1) << shown;
    EXPECT_EQ(summary.rfind("datainit --check: ", 0), 0u) << summary;
    EXPECT_NE(summary.find("nothing was written"), std::string::npos) << summary;
    if (c.count > 0) {
      EXPECT_EQ(findings.size(), static_cast<std::size_t>(c.count)) << shown;
    }
    // Each expected finding, in its order among the rest.
    auto next = findings.begin();
    for (const std::string& expected : c.findings) {
      next =
          std::find_if(next, findings.end(), [&](const std::string& l) { return l.rfind(expected, 0) == 0; });
      EXPECT_NE(next, findings.end()) << "no finding " << expected << "\n" << shown;
      if (next == findings.end()) break;
      ++next;
    }
  }
}

TEST(DatainitCheck, EverySetItPassesBuildsToWhatItsLinesSay) {
  for (const CheckCase& c : checkCases()) {
    ScratchDir dir;
    putExampleSet(dir);
    dir.put(c.file, c.edit(example(c.file)));
    if (runTool(datainitPath(), dir, "", RunOptions{.arguments = {"--check"}}).exitCode != 0) continue;
    SCOPED_TRACE(c.what);
    ASSERT_EQ(runTool(datainitPath(), dir, "y\r\n").exitCode, 0);
    const std::pair<const char*, DtfFile> sets[] = {
        {"map", DtfFile::map}, {"group", DtfFile::group}, {"card", DtfFile::card}};
    for (const auto& [name, file] : sets) {
      const std::string source = name + std::string(".dtf");
      EXPECT_EQ(datacore::testing::storedRecords(file, dir.read(name + std::string(".dat"))),
                datacore::testing::saidRecords(file, dir.read(source)))
          << source;
    }
  }
}

TEST(DatainitCheck, AMissingSourceStopsItAsItStopsABuild) {
  ScratchDir dir;
  putExampleSet(dir);
  std::filesystem::remove(dir.path() / "group.dtf");
  const std::string before = dir.snapshot();
  const ToolRun run = runTool(datainitPath(), dir, "", RunOptions{.arguments = {"--check"}});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.output.rfind("Runtime error 002 at ", 0), 0u) << run.output;
  EXPECT_EQ(dir.snapshot(), before);
}

// ---- The console through a pipe ------------------------------------------------

TEST(DatainitThroughAPipe, ShowsTheQuestionBeforeItIsAnswered) {
  const Bytes question = sj("ＫＸデータを初期化します。") + "\r\n" +
                         sj("カレントディレクトリにあるファイルは初期化されます。") + "\r\n" +
                         sj("よろしいですか？") + " (Y/N) >";
  ScratchDir dir;
  putExampleSet(dir);
  const std::string before = dir.snapshot();
  PipeSession session(datainitPath(), dir);
  // Nothing is typed yet: the question is all there is, and nothing has changed.
  ASSERT_TRUE(session.waitFor(question)) << session.screen();
  EXPECT_EQ(session.screen(), question);
  EXPECT_EQ(dir.snapshot(), before);
  session.type("y\r\n");
  session.endInput();
  EXPECT_EQ(session.wait(), 0) << session.screen();
  EXPECT_EQ(session.screen(),
            question +
                " \r\nplayer data initializing.\r\nmap data initializing\r\ngroup data "
                "initializing\r\nmaster data initializing\r\ncard data initializing\r\nall data "
                "initialized.\r\n");
}

TEST(DatarestoreThroughAPipe, ShowsTheQuestionBeforeItIsAnsweredAndEndsOnN) {
  ScratchDir dir;
  putExampleSet(dir);
  const std::string before = dir.snapshot();
  PipeSession session(datarestorePath(), dir);
  ASSERT_TRUE(session.waitFor(sj("よろしいですか？") + " (Y/N) >")) << session.screen();
  session.type("n\r\n");
  session.endInput();
  EXPECT_EQ(session.wait(), 0);
  EXPECT_EQ(dir.snapshot(), before);
}

}  // namespace
}  // namespace wholetool
