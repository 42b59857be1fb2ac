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

#include "datacore/version.h"
#include "testing/said_records.h"
#include "testing/shift_jis.h"
#include "tests/tool_runner.h"

namespace wholetool {
namespace {

using Bytes = std::string;
using datacore::testing::DtfFile;

// Japanese text is written in this source as UTF-8, while the tools print it and the dtf files
// hold it as Shift_JIS bytes, so expected text goes through here before it is compared or stored.
// One kanji becomes two bytes, which is what the column counts below rely on.
Bytes sj(std::string_view utf8) { return datacore::testing::shiftJisFromUtf8(utf8); }

Bytes example(const std::string& name) { return exampleFile(name); }

const char* const sources[] = {"map.dtf", "group.dtf", "card.dtf"};

// The two Shift_JIS lines a tool prints above its Y/N question, without their line ends;
// dialogueAnsweredYes adds those.
struct Banner {
  Bytes first, second;
};

// The example set, and old data files that a run must leave alone.
void putExampleSet(const ScratchDir& dir) {
  dir.putExamples();
  // Each data file holds its own name after "old ", so a run that rewrites, swaps or removes one
  // shows up in the snapshot, and a test can tell a rebuilt file by its first three bytes.
  for (const char* name : {"map.dat", "group.dat", "card.dat", "player.dat", "master.dat"})
    dir.put(name, "old " + std::string(name));
}

// Splits at ownEnd() and drops the line ends. A tail without one still counts as a line, a closing
// line end adds no empty line, and empty output gives no lines: with LF, "a\n\nb" gives "a", ""
// and "b", while "a\n" gives just "a".
std::vector<std::string> linesOf(const std::string& output) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < output.size();) {
    const std::size_t end = output.find(ownEnd(), at);
    if (end == std::string::npos) {
      lines.push_back(output.substr(at));
      break;
    }
    lines.push_back(output.substr(at, end - at));
    at = end + ownEnd().size();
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
  const std::string builderUsage =
      "; usage: datainit [--yes] | --check [--format=FORMAT] [FILE...] | --help | --version" + ownEnd();
  const std::string license = "Copyright (C) 2026 datatools team" + ownEnd() +
                              "License: MIT <https://opensource.org/licenses/MIT>" + ownEnd() +
                              "This is free software: you are free to change and redistribute it." +
                              ownEnd() + "There is NO WARRANTY, to the extent permitted by law." + ownEnd();
  const Case cases[] = {
      {datainitPath(), {"--help"}, 0, "Usage: datainit [--yes]" + ownEnd(), ""},
      {datainitPath(), {"-h"}, 0, "Usage: datainit [--yes]" + ownEnd(), ""},
      {datainitPath(), {"--version"}, 0, "datainit " + version + ownEnd() + license, ""},
      {datarestorePath(), {"--help"}, 0, "Usage: datarestore [--yes]" + ownEnd(), ""},
      {datarestorePath(), {"--version"}, 0, "datarestore " + version + ownEnd() + license, ""},
      {datainitPath(),
       {"../game"},
       64,
       "",
       "datainit: unexpected argument '../game' (it takes no file or folder: it works in the current "
       "folder)" +
           builderUsage},
      {datainitPath(), {"--force"}, 64, "", "datainit: unknown option '--force'" + builderUsage},
      // A huge argument is cut to fit beside the message (Windows takes at most
      // 32767 characters on a command line).
      {datainitPath(),
       {"--" + std::string(30000, 'f')},
       64,
       "",
       "datainit: unknown option '--" + std::string(38, 'f') + "'..." + builderUsage},
      {datainitPath(),
       {"--check", "--help"},
       64,
       "",
       "datainit: one option at a time, not '--check' and '--help'" + builderUsage},
      // "--" ends the options, and no file may follow: it is refused like any other.
      {datarestorePath(),
       {"--"},
       64,
       "",
       "datarestore: unknown option '--'; usage: datarestore [--yes] | --help | --version" + ownEnd()},
      {datarestorePath(),
       {"--check"},
       64,
       "",
       "datarestore: unknown option '--check'; usage: datarestore [--yes] | --help | --version" + ownEnd()},
      // A second --yes, a second format, and "--" where no file may follow are
      // refused as any second argument is, by both tools alike.
      {datainitPath(),
       {"--yes", "--yes"},
       64,
       "",
       "datainit: one option at a time, not '--yes' and '--yes'" + builderUsage},
      {datainitPath(),
       {"--yes", "-y"},
       64,
       "",
       "datainit: one option at a time, not '--yes' and '-y'" + builderUsage},
      {datarestorePath(),
       {"--yes", "--yes"},
       64,
       "",
       "datarestore: one option at a time, not '--yes' and '--yes'; usage: datarestore [--yes] | --help | "
       "--version" +
           ownEnd()},
      {datainitPath(), {"--"}, 64, "", "datainit: -- goes with --check" + builderUsage},
      {datainitPath(), {"--yes", "--"}, 64, "", "datainit: -- goes with --check" + builderUsage},
      {datarestorePath(),
       {"--"},
       64,
       "",
       "datarestore: unknown option '--'; usage: datarestore [--yes] | --help | --version" + ownEnd()},
      {datainitPath(),
       {"--check", "--format=json", "--format=gcc"},
       64,
       "",
       "datainit: one option at a time, not '--format=json' and '--format=gcc'" + builderUsage},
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

// A reader that stops reading the help or the check's findings (head -1) went
// away on purpose: the run ends with 109, the closed pipe's number, and no
// note; a build's console failure keeps its note (datainit_test.cc).
TEST(FirstContact, AReaderThatLeavesTheHelpOrTheCheckEndsItQuietly) {
  struct Case {
    std::string tool;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {datainitPath(), {"--help"}},
      {datarestorePath(), {"--help"}},
      {datainitPath(), {"--version"}},
      {datainitPath(), {"--check"}},
      {datainitPath(), {"--check", "--format=json"}},
      {datainitPath(), {"--check", "--format=sarif"}},
      {datainitPath(), {"--check", "--format=github"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool + " " + ::testing::PrintToString(c.arguments));
    ScratchDir dir;
    dir.putExamples();
    // A finding, so that the check writes more than its console buffer holds.
    Bytes map = example("map.dtf");
    const std::size_t value = map.find(sj("東京駅")) + 15;
    dir.put("map.dtf", map.replace(value, 2, "1O"));
    const ToolRun run = runTool(c.tool, dir, "", RunOptions{.outputClosed = true, .arguments = c.arguments});
    EXPECT_EQ(run.exitCode, 109);
    EXPECT_EQ(run.errors, "");
  }
}

TEST(FirstContact, TheHelpReadsOnAnyTerminal) {
  for (const std::string& tool : {datainitPath(), datarestorePath()}) {
    ScratchDir dir;
    const ToolRun run = runTool(tool, dir, "", RunOptions{.arguments = {"--help"}});
    ASSERT_EQ(run.exitCode, 0);
    // Must hold before the loop, which cuts ownEnd().size() bytes off the end; on an empty output
    // that subtraction would wrap around.
    ASSERT_TRUE(run.output.ends_with(ownEnd()));
    for (const std::string& line : linesOf(run.output.substr(0, run.output.size() - ownEnd().size()))) {
      // Counts bytes, which equal screen columns because the next check admits printable ASCII
      // alone.
      EXPECT_LE(line.size(), 80u) << line;
      // The range is 0x20 to 0x7E, so tabs and stray carriage returns fail too. A byte from 0x80
      // up fails whether char is signed (it is negative) or unsigned (it is too large).
      EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
          << line;
    }
    EXPECT_NE(run.output.find("Exit codes"), std::string::npos);
    // Each system's way to the manual.
    EXPECT_NE(run.output.find(underWine() ? "README.md" : "man "), std::string::npos);
    // Nothing was put into this folder, so any entry in it would have been made by the tool.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(FirstContact, SlashQuestionMarkIsTheHelpOnWindowsAndAFolderOnLinux) {
  for (const std::string& tool : {datainitPath(), datarestorePath()}) {
    SCOPED_TRACE(tool);
    ScratchDir dir;
    // The reference for the Windows branch, where "/?" has to print the same text as --help, byte
    // for byte.
    const ToolRun help = runTool(tool, dir, "", RunOptions{.arguments = {"--help"}});
    const ToolRun asked = runTool(tool, dir, "", RunOptions{.arguments = {"/?"}});
    if (underWine()) {
      EXPECT_EQ(asked.exitCode, 0);
      EXPECT_EQ(asked.output, help.output);
      // The help has to name chcp, the Windows command that changes the console's code page.
      EXPECT_NE(asked.output.find("chcp"), std::string::npos) << asked.output;
      EXPECT_EQ(asked.errors, "");
    } else {
      EXPECT_EQ(asked.exitCode, 64);
      EXPECT_EQ(asked.output, "");
      EXPECT_NE(asked.errors.find("unexpected argument '/?'"), std::string::npos) << asked.errors;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

// ---- datainit --check ----------------------------------------------------------

// The check's own cases stand in its unit tests (datainit/check/source_check_test.cc);
// here, that the program reports them, sums them up, ends with their exit code
// and writes nothing.
TEST(DatainitCheck, ReportsEachFindingAndASummaryAndWritesNothing) {
  struct Case {
    const char* what;
    // Empty leaves the example as it is. The edited line has 6 bytes of numbers and blanks, 6 for
    // the three kanji and 9 blanks, 21 in all, so "1O" stands in columns 22-23 and the finding
    // names 6:22: columns count bytes, not characters.
    Bytes mapLine6;  // the sixth line of the example map.dtf, as edited
    std::string output;
    int exitCode;
  };
  const Case cases[] = {
      {"the examples", "",
       "datainit --check: map.dtf, group.dtf and card.dtf check clean: a build stores what their lines "
       "say" +
           ownEnd(),
       0},
      {"a letter O for a zero", "00 01 " + sj("東京駅") + "         1O ",
       "map.dtf:6:22: error: the initial value (columns 22-23) '1O' does not read as a number: a build "
       "stores 0 [31 4F] [C302]" +
           ownEnd() +
           "datainit --check: 1 finding (map.dtf 1, group.dtf 0, card.dtf 0); nothing was written" + ownEnd(),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    putExampleSet(dir);
    if (!c.mapLine6.empty()) {
      Bytes map = example("map.dtf");
      std::size_t at = 0;
      for (int n = 1; n < 6; ++n) at = map.find("\r\n", at) + 2;
      dir.put("map.dtf", map.replace(at, map.find("\r\n", at) - at, c.mapLine6));
    }
    const std::string before = dir.snapshot();
    // The waiting y would let a build go ahead if --check asked the question; the snapshot below
    // shows that it starts none.
    const ToolRun run = runTool(datainitPath(), dir, "y\r\n", RunOptions{.arguments = {"--check"}});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(dir.snapshot(), before);
  }
}

TEST(DatainitCheck, AMissingSourceStopsItAsItStopsABuildAndIsNamedOnStandardError) {
  ScratchDir dir;
  putExampleSet(dir);
  std::filesystem::remove(dir.path() / "group.dtf");
  const std::string before = dir.snapshot();
  const ToolRun run = runTool(datainitPath(), dir, "", RunOptions{.arguments = {"--check"}});
  EXPECT_EQ(run.exitCode, 2);
  // The runtime error line is the whole output, with no summary before it, and ends in CR LF on
  // either system, while the explanation on standard error ends in ownEnd().
  EXPECT_EQ(run.output, "Runtime error 002 at 2006:005E.\r\n");
  EXPECT_EQ(run.errors,
            "datainit: group.dtf: cannot open: a file to be read is missing (Runtime error 002)" + ownEnd());
  EXPECT_EQ(dir.snapshot(), before);
}

// An editor that lints the file it holds names that file: the check reads it
// wherever it is, and no other.
TEST(DatainitCheck, ChecksTheFilesItIsGivenWhereverTheyAre) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "edit");
  dir.put("edit/card.dtf", example("card.dtf"));
  const ToolRun clean =
      runTool(datainitPath(), dir, "", RunOptions{.arguments = {"--check", "edit/card.dtf"}});
  EXPECT_EQ(clean.exitCode, 0);
  EXPECT_EQ(clean.output,
            "datainit --check: edit/card.dtf checks clean: a build stores what its lines say" + ownEnd());
  EXPECT_EQ(clean.errors, "");

  dir.put("edit/card.dtf", example("card.dtf").substr(0, example("card.dtf").rfind("//")));
  const ToolRun found =
      runTool(datainitPath(), dir, "", RunOptions{.arguments = {"--check", "edit/card.dtf"}});
  // A warning alone is reported and fails nothing, as a compiler's does;
  // --fail-on=warning makes it fail for a strict CI.
  EXPECT_EQ(found.exitCode, 0);
  EXPECT_EQ(found.output.rfind("edit/card.dtf:", 0), 0u) << found.output;
  EXPECT_NE(found.output.find(": warning: the card list has no end line"), std::string::npos) << found.output;
  const ToolRun strict = runTool(datainitPath(), dir, "",
                                 RunOptions{.arguments = {"--check", "--fail-on=warning", "edit/card.dtf"}});
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_EQ(strict.output, found.output);

  const ToolRun missing = runTool(datainitPath(), dir, "", RunOptions{.arguments = {"--check", "map.dtf"}});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.errors,
            "datainit: map.dtf: cannot open: a file to be read is missing (Runtime error 002)" + ownEnd());
}

// Names are shown with their control bytes as \xNN, in the findings, the
// summary and the note: a folder named with an escape sequence cannot drive the
// terminal, nor one with a line feed break the note in two. (Windows names
// cannot hold such bytes.)
TEST(DatainitCheck, ShowsTheControlBytesOfANameEscaped) {
  if (underWine()) GTEST_SKIP() << "Windows names hold no control bytes";
  ScratchDir dir;
  const std::string drives = "e\x1B[2J";
  std::filesystem::create_directory(dir.path() / drives);
  dir.put(drives + "/card.dtf", example("card.dtf").substr(0, example("card.dtf").rfind("//")));
  const ToolRun run = runTool(datainitPath(), dir, "",
                              RunOptions{.arguments = {"--check", drives + "/card.dtf", "l\nf/map.dtf"}});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.output.rfind("e\\x1B[2J/card.dtf:", 0), 0u) << run.output;
  EXPECT_EQ(run.output.find('\x1B'), std::string::npos) << run.output;
  EXPECT_EQ(run.errors,
            "datainit: l\\x0Af/map.dtf: cannot open: a path the system cannot follow (a file for a folder, a "
            "loop) (Runtime error 003)" +
                ownEnd());
  const ToolRun summary =
      runTool(datainitPath(), dir, "", RunOptions{.arguments = {"--check", drives + "/card.dtf"}});
  EXPECT_NE(summary.output.find("(e\\x1B[2J/card.dtf 1)"), std::string::npos) << summary.output;
  EXPECT_EQ(summary.output.find('\x1B'), std::string::npos) << summary.output;
}

// ---- Scripted runs ---------------------------------------------------------------

std::string dialogueAnsweredYes(const Banner& banner) {
  // The tool itself prints this Y, since there is no typed answer to show. In a piped run with a
  // typed answer the blank and the line end follow the prompt directly.
  return banner.first + "\r\n" + banner.second + "\r\n" + sj("よろしいですか？") + " (Y/N) >Y \r\n";
}

// --yes answers the question without standard input, which may be empty or
// none at all, and shows the answer where a typed one stands.
TEST(ScriptedRun, YesBuildsAndExportsWithoutReadingStandardInput) {
  const Banner builder{sj("ＫＸデータを初期化します。"),
                       sj("カレントディレクトリにあるファイルは初期化されます。")};
  const Banner exporter{sj("ＫＸデータをデータファイル化します。"),
                        sj("カレントディレクトリにあるＤＴＦファイルは初期化されます。")};
  // One folder serves all the runs in turn: the export reads the dat files that the build before
  // it has just written.
  ScratchDir dir;
  putExampleSet(dir);
  const ToolRun build = runTool(datainitPath(), dir, "", RunOptions{.arguments = {"--yes"}});
  EXPECT_EQ(build.exitCode, 0);
  EXPECT_EQ(build.output,
            dialogueAnsweredYes(builder) +
                "player data initializing.\r\nmap data initializing\r\ngroup data "
                "initializing\r\nmaster data initializing\r\ncard data initializing\r\nall data "
                "initialized.\r\n");
  EXPECT_EQ(build.errors, "");
  // card.dat began as "old card.dat", so other first bytes show that the build replaced it.
  EXPECT_NE(dir.read("card.dat").substr(0, 3), "old");
  // An answer N waiting on standard input is never read.
  const ToolRun restore = runTool(datarestorePath(), dir, "n\r\n", RunOptions{.arguments = {"-y"}});
  EXPECT_EQ(restore.exitCode, 0);
  EXPECT_EQ(restore.output,
            dialogueAnsweredYes(exporter) +
                "map data restoring\r\ngroup data restoring\r\ncard data restoring\r\nall data "
                "initialized.\r\n");
  // The example went through the build and back through the export, and has to return byte for
  // byte.
  EXPECT_EQ(dir.read("map.dtf"), example("map.dtf"));
  // Having no standard input at all is a different case from the empty input above, and it is
  // tried only where wineCannotShow gives no reason against it.
  if (wineCannotShow(WineLimit::noStandardInput) == nullptr) {
    const ToolRun closed = runTool(datainitPath(), dir, "", RunOptions{.noInput = true, .arguments = {"-y"}});
    EXPECT_EQ(closed.exitCode, 0);
  }
}

// DATATOOLS_CONSOLE=utf-8 gives a log in UTF-8 with the run's own exit code;
// cp932 the bytes; another value is ignored with one line on standard error.
TEST(ScriptedRun, TheConsoleInUtf8OnRequest) {
  ScratchDir dir;
  putExampleSet(dir);
  std::filesystem::remove(dir.path() / "card.dtf");
  const ToolRun utf8 = runTool(datainitPath(), dir, "",
                               RunOptions{.outputFile = "log", .arguments = {"--yes"}, .console = "utf-8"});
  EXPECT_EQ(utf8.exitCode, 2);
  const std::string log = dir.read("log");
  EXPECT_EQ(log.rfind("ＫＸデータを初期化します。\r\n", 0), 0u) << log;
  EXPECT_NE(log.find("よろしいですか？ (Y/N) >Y \r\n"), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("card data initializing\r\nRuntime error 002 at 2004:004E.\r\n")) << log;

  for (const std::string value : {"cp932", "auto", ""}) {
    SCOPED_TRACE(value);
    const ToolRun bytes = runTool(datainitPath(), dir, "n\r\n", RunOptions{.console = value});
    EXPECT_EQ(bytes.output.rfind(sj("ＫＸデータを初期化します。"), 0), 0u);
    EXPECT_EQ(bytes.errors, "");
  }
  // The value in any case, and UTF-8 as the locales spell it too.
  for (const std::string value : {"UTF8", "Utf-8"}) {
    SCOPED_TRACE(value);
    const ToolRun named = runTool(datainitPath(), dir, "n\r\n", RunOptions{.console = value});
    EXPECT_EQ(named.exitCode, 0);
    EXPECT_EQ(named.output.rfind("ＫＸデータを初期化します。\r\n", 0), 0u) << named.output;
    EXPECT_EQ(named.errors, "");
  }
  const ToolRun odd = runTool(datainitPath(), dir, "n\r\n", RunOptions{.console = "utf-16"});
  EXPECT_EQ(odd.exitCode, 0);
  EXPECT_EQ(odd.output.rfind(sj("ＫＸデータを初期化します。"), 0), 0u);
  EXPECT_EQ(odd.errors,
            "datainit: DATATOOLS_CONSOLE='utf-16' is ignored: it takes utf-8, cp932 or auto" + ownEnd());
}

// ---- The console through a pipe ------------------------------------------------

TEST(DatainitThroughAPipe, ShowsTheQuestionBeforeItIsAnsweredInTheConsolesBytesUnderAnyLocale) {
  // Ends at ">" without a line end, so the tool has to send this unfinished line out before it
  // waits for input; held back in a buffer, it would keep waitFor from succeeding.
  const Bytes question = sj("ＫＸデータを初期化します。") + "\r\n" +
                         sj("カレントディレクトリにあるファイルは初期化されます。") + "\r\n" +
                         sj("よろしいですか？") + " (Y/N) >";
  // The same Shift_JIS bytes are expected under both locales, although the second one is a UTF-8
  // locale.
  for (const std::string locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    ScratchDir dir;
    putExampleSet(dir);
    const std::string before = dir.snapshot();
    PipeSession session(datainitPath(), dir, RunOptions{.locale = locale});
    // Nothing is typed yet: the question is all there is, and nothing has changed.
    ASSERT_TRUE(session.waitFor(question)) << session.screen();
    // Equality, not just containment: nothing may come before the question or after it while the
    // answer is outstanding.
    EXPECT_EQ(session.screen(), question);
    EXPECT_EQ(dir.snapshot(), before);
    session.type("y\r\n");
    session.endInput();
    EXPECT_EQ(session.wait(), 0) << session.screen();
    // The typed y is absent, as a pipe echoes nothing; the tool adds only a blank and a line end
    // before its first progress line.
    EXPECT_EQ(session.screen(),
              question +
                  " \r\nplayer data initializing.\r\nmap data initializing\r\ngroup data "
                  "initializing\r\nmaster data initializing\r\ncard data initializing\r\nall data "
                  "initialized.\r\n");
  }
}

TEST(DatarestoreThroughAPipe, ShowsTheQuestionBeforeItIsAnsweredAndEndsOnN) {
  ScratchDir dir;
  putExampleSet(dir);
  const std::string before = dir.snapshot();
  PipeSession session(datarestorePath(), dir);
  ASSERT_TRUE(session.waitFor(sj("よろしいですか？") + " (Y/N) >")) << session.screen();
  session.type("n\r\n");
  session.endInput();
  // Declining is an ordinary end, not a failure: exit code 0, with the dtf files and old data left
  // as they were.
  EXPECT_EQ(session.wait(), 0);
  EXPECT_EQ(dir.snapshot(), before);
}

}  // namespace
}  // namespace wholetool
