/*
 * Runs the console dialogue against a host held in memory and compares what it prints byte for
 * byte. The expected output is put together from the banner, written once, and one prompt with its
 * echo for each question asked. Typed answers go through converse(), which returns both the result
 * and the output; the tests for --yes, a terminal, an interrupt and a failing write set up their
 * hosts themselves, because they also look at the writes, the reads or the exit code.
 */
#include "run/console_dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/fault_host.h"
#include "testing/fixed_texts.h"
#include "testing/run_harness.h"
#include "testing/shift_jis.h"
#include "testing/test_place.h"

namespace datacore {
namespace {

using testing::inTest;
using testing::MemoryHost;
using testing::runOn;
using testing::shiftJisFromUtf8;

TEST(ConsoleTexts, ThePromptIsItsReadableFormInShiftJis) {
  struct Case {
    std::string_view bytes;
    std::string_view readable;
    std::size_t size;
  };
  // The size is eight two-byte characters plus the eight ASCII bytes of " (Y/N) >": 16 + 8 = 24.
  const Case cases[] = {
      {confirmationPrompt, testing::readable::prompt, 24},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.bytes, shiftJisFromUtf8(c.readable)) << c.readable;
    EXPECT_EQ(c.bytes.size(), c.size) << c.readable;
  }
}

// The builder's banner as the tests read it; each tool's own bytes are held by
// its tests.
const std::string bannerLines[] = {shiftJisFromUtf8(testing::readable::builderBanner[0]),
                                   shiftJisFromUtf8(testing::readable::builderBanner[1])};
// Banner holds only views, so the strings must be defined above it: within one source file,
// globals are initialized in the order of their definitions.
const Banner builderBanner{bannerLines[0], bannerLines[1]};
const std::string exporterLines[] = {shiftJisFromUtf8(testing::readable::exporterBanner[0]),
                                     shiftJisFromUtf8(testing::readable::exporterBanner[1])};
const Banner exporterBanner{exporterLines[0], exporterLines[1]};

const std::string banner = testing::bannerText(testing::readable::builderBanner);
const std::string asked = testing::answeredPromptText();

// The answer askConfirmation gives for this input, and what the console shows.
struct Dialogue {
  // Stays empty if the run stops before askConfirmation returns, so such a run matches neither an
  // expected true nor an expected false.
  std::optional<bool> answer;
  std::string output;
};

Dialogue converse(const std::string& input) {
  MemoryHost host;
  host.input = input;
  Dialogue dialogue;
  const int exitCode = testing::runToEnd(host, [&] { dialogue.answer = askConfirmation(builderBanner); });
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(host.touched().empty());
  dialogue.output = host.output;
  return dialogue;
}

TEST(AskConfirmation, TakesTheFirstByteOfEachAnswerLine) {
  struct Case {
    const char* what;
    std::string input;
    bool answer;
    // How often the question is asked, the last time included; each adds one prompt and echo to
    // the expected output.
    int prompts;
  };
  // For "x, empty, Y" the letters tested are 'X', 0 and 'Y', which makes three prompts. The
  // full-width Y starts with byte 0x82, which is no letter here, so the n on the next line
  // decides. The long x line holds y after its first byte: were its rest taken as a further
  // answer, the result would be true, not false.
  const Case cases[] = {
      {"Y", "Y\r\n", true, 1},
      {"small y", "y\r\n", true, 1},
      {"a word starting with y", "yes please\r\n", true, 1},
      {"N", "N\r\n", false, 1},
      {"small n", "n\r\n", false, 1},
      {"a word starting with n", "nothing\r\n", false, 1},
      {"x, empty, Y", "x\r\n\r\nY\r\n", true, 3},
      {"blank before y", " y\r\ny\r\n", true, 2},
      {"full-width Y", "\x82\x78\r\nn\r\n", false, 2},
      {"digit", "1\r\nY\r\n", true, 2},
      {"q then n, given ahead", "q\r\nn\r\ny\r\n", false, 2},
      {"a long y line is one answer", "y" + std::string(300, 'n') + "\r\nn\r\n", true, 1},
      {"a long x line is one answer", "x" + std::string(300, 'y') + "\r\nn\r\n", false, 2},
      {"LF alone is part of the line", "x\ny\r\nY\r\n", true, 2},
      {"last line without line end", "y", true, 1},
      // Input that has ended can give no answer: it counts as N, after the echo.
      {"no input at all", "", false, 1},
      {"input ends after a wrong answer", "x\r\n", false, 2},
      {"0x1A ends the input", "x\r\n\x1Ay\r\n", false, 2},
  };
  for (const Case& c : cases) {
    const Dialogue d = converse(c.input);
    EXPECT_EQ(d.answer, c.answer) << c.what;
    std::string expected = banner;
    for (int i = 0; i < c.prompts; ++i) expected += asked;
    EXPECT_EQ(d.output, expected) << c.what;
  }
}

// --yes: the answer Y stands between the prompt and the echo, as a typed one
// does, and standard input is never read, whatever it holds or whether it is
// there at all.
TEST(AskConfirmation, AnAnswerGivenYesReadsNoInput) {
  // Typed, these inputs would behave differently: the empty one and "n" would give false, and "x"
  // would bring a second prompt.
  for (const std::string input : {"", "n\r\n", "x\r\n"}) {
    MemoryHost host;
    host.input = input;
    bool answer = false;
    const int exitCode =
        testing::runToEnd(host, [&] { answer = askConfirmation(builderBanner, Answer::givenYes); });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(answer);
    // The echo is "Y " and writeLine adds the line end, so the output looks as if Y had been typed
    // at the prompt.
    EXPECT_EQ(host.output, banner + std::string(confirmationPrompt) + "Y \r\n");
    EXPECT_EQ(host.inputReads, 0u);
  }
}

TEST(AskConfirmation, ShowsThePromptOnATerminalBeforeWaiting) {
  MemoryHost host;
  host.input = "y\n";
  host.inputIsDevice = true;
  host.outputIsDevice = true;
  bool answer = false;
  runOn(host, [&] { answer = askConfirmation(exporterBanner); });
  EXPECT_TRUE(answer);
  // Two banner lines, the prompt and the echo: on a device each is a write of its own. Were the
  // prompt held back, the user would face a waiting program with no question on the screen.
  ASSERT_EQ(host.outputWrites.size(), 4u);
  EXPECT_EQ(host.outputWrites[2], confirmationPrompt);  // handed over on its own
  EXPECT_EQ(host.outputWrites[3], " \r\n");
}

TEST(AskConfirmation, AnInterruptWhileWaitingEndsWith255AndHandsOverTheConsole) {
  MemoryHost memory;
  testing::FaultHost host(memory);
  // The banner and the prompt wait in the console's buffer: the first call is
  // the read of the answer.
  host.interruptAt(1);
  const auto ended = runOn(host, [] { askConfirmation(builderBanner); });
  EXPECT_EQ(ended, 255);
  ASSERT_FALSE(host.calls().empty());
  EXPECT_EQ(host.calls()[0].operation, HostCall::read);
  EXPECT_EQ(host.calls()[0].name, "<stdin>");
  // The interrupt comes in place of the read, so the host in memory never sees one.
  EXPECT_EQ(memory.inputReads, 0u);
  // The text ends at the prompt: the run stops inside readLine, before the echo is written, yet
  // the buffered bytes still reach the output.
  EXPECT_EQ(memory.output, banner + std::string(confirmationPrompt));
}

TEST(ConsoleLines, EachIsALineOfItsOwn) {
  MemoryHost host;
  runOn(host, [] {
    announceStep("card data initializing", inTest);
    reportWriteError(inTest);
    reportCompletion(inTest);
    finishRun();
  });
  EXPECT_EQ(host.output, "card data initializing\r\nwrite error\r\nall data initialized.\r\n");
}

TEST(ConsoleLines, AFailingConsoleWriteStopsTheRun) {
  testing::MemoryHost memory;
  // As a device the console passes the line on at once, so the armed write is reached; to a file
  // so short a line would wait in the buffer.
  memory.outputIsDevice = true;
  testing::FaultHost host(memory);
  // The first write to standard output fails with code 109, which becomes the run's exit code.
  host.arm({HostCall::write, "<stdout>", 1, 109});
  EXPECT_EQ(runOn(host, [] { announceStep("map data restoring", inTest); }), 109);
}

TEST(ConsoleDialogue, UpperCaseLetterChangesOnlyAsciiLetters) {
  EXPECT_EQ(upperCaseLetter('y'), 'Y');
  EXPECT_EQ(upperCaseLetter('n'), 'N');
  EXPECT_EQ(upperCaseLetter('Y'), 'Y');
  EXPECT_EQ(upperCaseLetter('a'), 'A');
  EXPECT_EQ(upperCaseLetter('z'), 'Z');
  // '`' (0x60) and '{' (0x7B) are the neighbours of 'a' (0x61) and 'z' (0x7A), so they catch a
  // range that is one too wide at either end.
  EXPECT_EQ(upperCaseLetter('`'), '`');
  EXPECT_EQ(upperCaseLetter('{'), '{');
  // The counter is an int because a std::uint8_t would wrap from 0xFF to 0 and the loop would
  // never end.
  for (int b = 0x80; b <= 0xFF; ++b) EXPECT_EQ(upperCaseLetter(static_cast<std::uint8_t>(b)), b);
}

}  // namespace
}  // namespace datacore
