// The console in the terminal's encoding: on a terminal whose locale speaks
// UTF-8 the dialogue reads as UTF-8; under C, and through a pipe whatever the
// locale, it is the console's own Shift_JIS bytes. The data files are the same
// either way.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/fixed_texts.h"
#include "testing/shift_jis.h"
#include "tests/tool_runner.h"

namespace wholetool {
namespace {

namespace readable = datacore::testing::readable;

void putExampleSources(const ScratchDir& dir) {
  for (const char* name : {"map.dtf", "group.dtf", "card.dtf"}) dir.put(name, exampleFile(name));
}

// The example sources and the data files a build makes of them (through a
// pipe, where nothing is converted).
void putExampleBuild(const ScratchDir& dir) {
  putExampleSources(dir);
  ASSERT_EQ(runTool(linuxDatainitPath(), dir, "y\r\n").exitCode, 0);
}

// A terminal's output processing shows each LF as CR LF.
std::string throughTerminal(std::string_view text) {
  std::string shown;
  for (const char c : text) shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return shown;
}

std::string lines(const std::vector<std::string_view>& texts) {
  std::string all;
  for (const std::string_view text : texts) all += std::string(text) + "\r\n";
  return all;
}

struct Dialogue {
  const char* what;
  std::string tool;
  std::function<void(const ScratchDir&)> setUp;
  std::string banner;  // readable, with line ends
  std::string after;   // readable: what follows the typed answer
  int exitCode;
};

std::vector<Dialogue> dialogues() {
  const std::string echo(datacore::testing::answerEcho);
  const auto& built = datacore::testing::builderProgressLines;
  const auto& exported = datacore::testing::exporterProgressLines;
  return {
      {"datainit builds", datainitPath(), putExampleSources,
       lines({readable::builderBanner[0], readable::builderBanner[1]}),
       echo + lines({built[0], built[1], built[2], built[3], built[4], "all data initialized."}), 0},
      {"datarestore exports", datarestorePath(), putExampleBuild,
       lines({readable::exporterBanner[0], readable::exporterBanner[1]}),
       echo + lines({exported[0], exported[1], exported[2], "all data initialized."}), 0},
      {"datainit stops without card.dtf", datainitPath(),
       [](const ScratchDir& dir) {
         putExampleSources(dir);
         std::filesystem::remove(dir.path() / "card.dtf");
       },
       lines({readable::builderBanner[0], readable::builderBanner[1]}),
       echo + lines({built[0], built[1], built[2], built[3], built[4]}) + "Runtime error 002 at ", 2},
  };
}

// The run on a terminal in the locale, answered y; the files it leaves.
struct TerminalRun {
  int exitCode;
  std::string screen;
  std::string files;
};

TerminalRun onTerminal(const Dialogue& d, const RunOptions& locale, const std::string& prompt) {
  ScratchDir dir;
  d.setUp(dir);
  TerminalSession session(d.tool, dir, locale);
  EXPECT_TRUE(session.waitFor(prompt)) << session.screen();
  session.type("y\r");
  const int exitCode = session.wait();
  return {exitCode, session.screen(), dir.snapshot()};
}

// The same run through a pipe, where nothing is converted: the files as they
// have always been.
void throughPipe(const Dialogue& d, const ScratchDir& dir) {
  d.setUp(dir);
  runTool(d.tool, dir, "y\r\n");
}

TEST(ConsoleOnATerminal, ReadsInTheLocalesEncodingAndWritesTheSameFiles) {
  if (const char* why = wineCannotShow(WineLimit::localeEncoding)) GTEST_SKIP() << why;
  struct Locale {
    RunOptions options;
    std::function<std::string(std::string_view)> encoded;  // from the readable text
  };
  const auto utf8 = [](std::string_view text) { return std::string(text); };
  // A Japanese locale changes the tools' own words, never these texts.
  const Locale locales[] = {
      {{.locale = "C.UTF-8"}, utf8},
      {inJapanese(), utf8},
      {{.locale = "C"}, datacore::testing::shiftJisFromUtf8},
  };
  for (const Dialogue& d : dialogues()) {
    ScratchDir piped;
    throughPipe(d, piped);
    for (const Locale& locale : locales) {
      SCOPED_TRACE(std::string(d.what) + " under " + locale.options.locale);
      const std::string prompt = locale.encoded(readable::prompt);
      const TerminalRun run = onTerminal(d, locale.options, prompt);
      EXPECT_EQ(run.exitCode, d.exitCode);
      // The whole dialogue, with the typed answer the terminal echoes.
      const std::string expected = throughTerminal(locale.encoded(d.banner) + prompt) + "y\r\n" +
                                   throughTerminal(locale.encoded(d.after));
      if (d.exitCode == 0) {
        EXPECT_EQ(run.screen, expected);
      } else {
        EXPECT_EQ(run.screen.substr(0, expected.size()), expected);
      }
      EXPECT_EQ(run.files, piped.snapshot());
    }
  }
}

// The interrupt hands the console over through the conversion while the tool
// waits for its answer.
TEST(ConsoleOnATerminal, CtrlCAtTheUtf8PromptEndsWith255AndTouchesNoFile) {
  if (const char* why = wineCannotShow(WineLimit::localeEncoding)) GTEST_SKIP() << why;
  for (const std::string& tool : {datainitPath(), datarestorePath()}) {
    SCOPED_TRACE(tool);
    ScratchDir dir;
    putExampleBuild(dir);
    EXPECT_TRUE(ctrlCAtThePromptEndsWith255AndTouchesNoFile(tool, dir, std::string(readable::prompt),
                                                            RunOptions{.locale = "C.UTF-8"}));
  }
}

// The check's documents are UTF-8 of themselves: whatever DATATOOLS_CONSOLE
// says, JSON, SARIF and GitHub's commands (in English, as here) are the same bytes, their Japanese
// decoded once, never converted again on the way out; the compilers' form is
// the console's text, converted as every message is.
TEST(CheckReportsUnderTheConsole, TheDocumentsAreUtf8OnceWhateverTheConsole) {
  ScratchDir dir;
  putExampleSources(dir);
  const std::string map = exampleFile("map.dtf");
  const std::size_t line = map.find("\r\n05 ") + 2;
  dir.put("map.dtf", map.substr(0, line) + "05 01 ABCDEFGHIJKLM" + datacore::testing::shiftJisFromUtf8("東") +
                         "10 " + map.substr(map.find("\r\n", line)));
  const std::string quotedName = "'ABCDEFGHIJKLM東'";
  for (const char* format : {"--format=json", "--format=sarif", "--format=github"}) {
    SCOPED_TRACE(format);
    const RunOptions asBytes{.arguments = {"--check", format, "map.dtf"}, .console = "cp932"};
    RunOptions asUtf8 = asBytes;
    asUtf8.console = "utf-8";
    const ToolRun bytes = runTool(datainitPath(), dir, "", asBytes);
    const ToolRun utf8 = runTool(datainitPath(), dir, "", asUtf8);
    EXPECT_EQ(bytes.exitCode, 1);
    EXPECT_EQ(utf8.exitCode, 1);
    EXPECT_NE(bytes.output.find(quotedName), std::string::npos) << bytes.output;
    EXPECT_EQ(utf8.output, bytes.output);
  }
  const ToolRun gccBytes =
      runTool(datainitPath(), dir, "", RunOptions{.arguments = {"--check", "map.dtf"}, .console = "cp932"});
  const ToolRun gccUtf8 =
      runTool(datainitPath(), dir, "", RunOptions{.arguments = {"--check", "map.dtf"}, .console = "utf-8"});
  EXPECT_NE(gccUtf8.output.find(quotedName), std::string::npos) << gccUtf8.output;
  EXPECT_NE(gccBytes.output.find("'ABCDEFGHIJKLM" + datacore::testing::shiftJisFromUtf8("東") + "'"),
            std::string::npos)
      << gccBytes.output;
}

}  // namespace
}  // namespace wholetool
