/*
 * Pins down how the arguments of two sample tools become a request, options and operands, or a
 * refusal compared word for word. The parsing tests call readCommandLine directly and touch no
 * host. The tests of answerCommandLine and answerConsoleRequest go through testing::runOn with a
 * MemoryHost, because those functions write to the host that runHost() gives them; the tests then
 * compare the host's output, errors and chosen console text. Most tests are tables of cases run by
 * one loop, so a new rule usually needs only a new row. The expected messages are the English
 * ones, so rewording a message or a synopsis means changing the rows too.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datacore/version.h"
#include "testing/run_harness.h"

namespace datacore {
namespace {

// The options that take a value. ToolCommand keeps only a span of this array, so it has to live as
// long as builder does. --fail-on is missing from builder's synopsis without harm: the parser goes
// by these tables, and the synopsis is only quoted in refusals.
constexpr std::string_view checkOptions[] = {"--format", "--fail-on"};
// Flags are matched whole and never take the next argument, so in "--fix a.dtf" the name stays an
// operand.
constexpr std::string_view checkFlags[] = {"--fix"};
// The tool with a request of its own. Its help has an empty line in the middle, which
// answerCommandLine must still write when it splits the text at line ends. No serve option is
// given, so no argument here can yield Request::serve.
constexpr ToolCommand builder{"datainit",
                              "datainit [--yes] | --check [--format=FORMAT] [FILE...]",
                              "Usage: line one\n\nline three\n",
                              true,
                              {"--check", checkOptions, checkFlags}};
// The tool without a request of its own: own.option stays empty, so "--check", "--format=json" and
// even "--" all end as unknown options, and operands are refused in every combination.
constexpr ToolCommand exporter{"datarestore", "datarestore [--yes] | --help | --version", "Usage\n", false};

// Two stages decide these refusals. sortArguments stops at the first unknown option or misplaced
// "--"; only if it finds none does judgedTogether weigh the arguments against each other. That is
// why "--help --" complains of "--" and not of two options at a time.
TEST(ReadCommandLine, TakesNothingOrOneOptionAndRefusesTheRest) {
  // An accepted line has an empty refusal. The tool is held by reference, which the
  // namespace-scope constants above outlive.
  struct Case {
    const ToolCommand& tool;
    std::vector<std::string_view> arguments;
    Request request;
    std::string refusal;
  };
  // The tail that refusalOf puts after the reason. As a std::string it also lets the rows join it
  // to plain literals with +.
  const std::string builderUsage = "; usage: datainit [--yes] | --check [--format=FORMAT] [FILE...]";
  // A repeated option is found by its name but reported as typed. With "--check --format=json
  // --format gcc", the second --format takes "gcc" as its value, both entries have the name
  // "--format", and the message quotes '--format=json' and '--format'; "gcc" never becomes an
  // operand.
  const Case cases[] = {
      {builder, {}, Request::run, ""},
      {builder, {"--help"}, Request::help, ""},
      {builder, {"-h"}, Request::help, ""},
      {builder, {"--version"}, Request::version, ""},
      {builder, {"--check"}, Request::own, ""},
      {exporter, {"--help"}, Request::help, ""},
      {exporter,
       {"--check"},
       Request::refused,
       "datarestore: unknown option '--check'; usage: datarestore [--yes] | --help | --version"},
      {builder,
       {"../game"},
       Request::refused,
       "datainit: unexpected argument '../game' (it takes no file or folder: it works in the current "
       "folder)" +
           builderUsage},
      {builder, {"-v"}, Request::refused, "datainit: unknown option '-v'" + builderUsage},
      {builder, {"--HELP"}, Request::refused, "datainit: unknown option '--HELP'" + builderUsage},
      {builder,
       {"--check=map.dtf"},
       Request::refused,
       "datainit: unknown option '--check=map.dtf'" + builderUsage},
      {builder, {"-"}, Request::refused, "datainit: unknown option '-'" + builderUsage},
      {builder,
       {""},
       Request::refused,
       "datainit: unexpected argument '' (it takes no file or folder: it works in the current folder)" +
           builderUsage},
      // A wrong argument is named wherever it stands.
      {builder,
       {"../game", "--yes"},
       Request::refused,
       "datainit: unexpected argument '../game' (it takes no file or folder: it works in the current "
       "folder)" +
           builderUsage},
      {builder, {"--format=json"}, Request::refused, "datainit: --format goes with --check" + builderUsage},
      {builder,
       {"--check", "--yes"},
       Request::refused,
       "datainit: one option at a time, not '--check' and '--yes'" + builderUsage},
      {exporter,
       {"--format=json"},
       Request::refused,
       "datarestore: unknown option '--format=json'; usage: datarestore [--yes] | --help | --version"},
      {exporter,
       {"--yes", "map.dat"},
       Request::refused,
       "datarestore: unexpected argument 'map.dat' (it takes no file or folder: it works in the current "
       "folder); usage: datarestore [--yes] | --help | --version"},
      {builder,
       {"--help", "--version"},
       Request::refused,
       "datainit: one option at a time, not '--help' and '--version'" + builderUsage},
      {builder,
       {"--check", "--check"},
       Request::refused,
       "datainit: one option at a time, not '--check' and '--check'" + builderUsage},
      // Each option once, as any second argument is refused.
      {builder,
       {"--yes", "--yes"},
       Request::refused,
       "datainit: one option at a time, not '--yes' and '--yes'" + builderUsage},
      {builder,
       {"-y", "--yes"},
       Request::refused,
       "datainit: one option at a time, not '-y' and '--yes'" + builderUsage},
      {exporter,
       {"--yes", "-y"},
       Request::refused,
       "datarestore: one option at a time, not '--yes' and '-y'; usage: datarestore [--yes] | --help | "
       "--version"},
      {builder,
       {"--check", "--format=json", "--format", "gcc"},
       Request::refused,
       "datainit: one option at a time, not '--format=json' and '--format'" + builderUsage},
      {builder,
       {"--check", "--fail-on", "warning", "--format=json", "--fail-on=error"},
       Request::refused,
       "datainit: one option at a time, not '--fail-on' and '--fail-on=error'" + builderUsage},
      {builder,
       {"--fail-on=error"},
       Request::refused,
       "datainit: --fail-on goes with --check" + builderUsage},
      {builder, {"--fix"}, Request::refused, "datainit: --fix goes with --check" + builderUsage},
      {builder,
       {"--check", "--fix", "--fix"},
       Request::refused,
       "datainit: one option at a time, not '--fix' and '--fix'" + builderUsage},
      // "--" ends the options before files, so only where files may follow.
      {builder, {"--"}, Request::refused, "datainit: -- goes with --check" + builderUsage},
      {builder, {"--yes", "--"}, Request::refused, "datainit: -- goes with --check" + builderUsage},
      {builder, {"--help", "--"}, Request::refused, "datainit: -- goes with --check" + builderUsage},
      {builder, {"--", "--check"}, Request::refused, "datainit: -- goes with --check" + builderUsage},
      {exporter,
       {"--"},
       Request::refused,
       "datarestore: unknown option '--'; usage: datarestore [--yes] | --help | --version"},
      // Control bytes are shown, so that the message is one line and shows them.
      {builder,
       {"a\nb\x1B[2J"},
       Request::refused,
       "datainit: unexpected argument 'a\\x0Ab\\x1B[2J' (it takes no file or folder: it works in the current "
       "folder)" +
           builderUsage},
      // The last control byte below the blank and DEL are shown too; '~' before DEL passes.
      {builder, {"-\x1F\x7F~"}, Request::refused, "datainit: unknown option '-\\x1F\\x7F~'" + builderUsage},
      // A folder named in a UTF-8 terminal's typing is shown in the console's
      // code page 932 (ゲ is 83 51 there); what has no character there, or is no
      // UTF-8, is shown as its bytes.
      {builder,
       {"\xE3\x82\xB2"},
       Request::refused,
       "datainit: unexpected argument '\x83\x51' (it takes no file or folder: it works in the current "
       "folder)" +
           builderUsage},
      {builder,
       {"\xF0\x9F\x98\x80x\xFFy"},
       Request::refused,
       "datainit: unexpected argument '\\xF0\\x9F\\x98\\x80x\\xFFy' (it takes no file or folder: it works in "
       "the current folder)" +
           builderUsage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // The system is given outright, since the rows with UTF-8 bytes expect the conversion to code
    // page 932 that shownArgument makes for posix alone.
    const CommandLine line = readCommandLine(c.tool, c.arguments, HostSystem::posix);
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(line.refusal, c.refusal);
  }
}

// What a run and the own request take besides the request: --yes, the
// options as given, the operands.
TEST(ReadCommandLine, TakesYesForARunAndTheOptionsAndOperandsForTheOwnRequest) {
  // Here the rows are all accepted lines, so there is no refusal to state; the loop expects it
  // empty.
  struct Case {
    const ToolCommand& tool;
    HostSystem system;
    std::vector<std::string_view> arguments;
    Request request;
    bool yes;
    std::vector<std::string> options;  // each as name=value, or the name alone without a value
    std::vector<std::string> operands;
  };
  // Operands may come before the request, because the line is judged only once it is sorted:
  // "group.dtf" waits among the operands until "--check" is found. "--" is different: it must
  // follow "--check", and from then on even "--yes" and a second "--" are operands, so yes stays
  // false.
  const Case cases[] = {
      {builder, HostSystem::posix, {"--yes"}, Request::run, true, {}, {}},
      {exporter, HostSystem::posix, {"-y"}, Request::run, true, {}, {}},
      {builder, HostSystem::posix, {"--check"}, Request::own, false, {}, {}},
      {builder,
       HostSystem::posix,
       {"--check", "--format=json", "../game/card.dtf", "map.dtf"},
       Request::own,
       false,
       {"--format=json"},
       {"../game/card.dtf", "map.dtf"}},
      // The options and the operands in any order; a value in the next argument.
      {builder,
       HostSystem::posix,
       {"group.dtf", "--format", "gcc", "--check", "--fail-on=warning"},
       Request::own,
       false,
       {"--format=gcc", "--fail-on=warning"},
       {"group.dtf"}},
      // The value is the tool's to judge, and so is a value that is missing.
      {builder,
       HostSystem::posix,
       {"--check", "--format=", "--fail-on"},
       Request::own,
       false,
       {"--format=", "--fail-on"},
       {}},
      // After "--" a name that begins with '-' is an operand.
      {builder,
       HostSystem::posix,
       {"--check", "--", "-old/card.dtf", "--yes", "--"},
       Request::own,
       false,
       {},
       {"-old/card.dtf", "--yes", "--"}},
      {builder,
       HostSystem::windows,
       {"--check", "C:\\game\\MAP.DTF"},
       Request::own,
       false,
       {},
       {"C:\\game\\MAP.DTF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CommandLine line = readCommandLine(c.tool, c.arguments, c.system);
    EXPECT_EQ(line.refusal, "");
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(line.yes, c.yes);
    std::vector<std::string> options;
    // Rebuilds name=value so that an empty value and a missing one stay apart: "--format=" has a
    // value of no bytes and gives "--format=", while "--fail-on" at the end of the line has none
    // and gives "--fail-on".
    for (const OptionGiven& option : line.options)
      options.push_back(std::string(option.name) + (option.value ? "=" + std::string(*option.value) : ""));
    EXPECT_EQ(options, c.options);
    EXPECT_EQ(line.operands, c.operands);
  }
}

// "/?" is the one slash form known, and only for windows. "/h" and "/help" do not begin with '-',
// so they count as operands and are refused as unexpected arguments, not as unknown options.
TEST(ReadCommandLine, TakesSlashQuestionMarkForTheHelpOnWindowsOnly) {
  struct Case {
    HostSystem system;
    std::vector<std::string_view> arguments;
    Request request;
    std::string refusal;
  };
  const std::string builderUsage = "; usage: datainit [--yes] | --check [--format=FORMAT] [FILE...]";
  const std::string noFolder = " (it takes no file or folder: it works in the current folder)";
  // Requests are kept as typed, so the clash with --check names '/?' and not '--help'.
  const Case cases[] = {
      {HostSystem::windows, {"/?"}, Request::help, ""},
      {HostSystem::windows, {"--help"}, Request::help, ""},
      {HostSystem::windows, {"-h"}, Request::help, ""},
      {HostSystem::windows, {"--check"}, Request::own, ""},
      {HostSystem::windows,
       {"/h"},
       Request::refused,
       "datainit: unexpected argument '/h'" + noFolder + builderUsage},
      {HostSystem::windows,
       {"/help"},
       Request::refused,
       "datainit: unexpected argument '/help'" + noFolder + builderUsage},
      {HostSystem::windows,
       {"/?", "--check"},
       Request::refused,
       "datainit: one option at a time, not '/?' and '--check'" + builderUsage},
      // A POSIX path may well be /? itself.
      {HostSystem::posix,
       {"/?"},
       Request::refused,
       "datainit: unexpected argument '/?'" + noFolder + builderUsage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CommandLine line = readCommandLine(builder, c.arguments, c.system);
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(line.refusal, c.refusal);
  }
}

// The limit counts the bytes as shown, after escaping and conversion, and leaves out the quotes
// and the dots.
TEST(ReadCommandLine, CutsARefusedArgumentAfterItsFirst40ShownBytes) {
  const std::string builderUsage = "; usage: datainit [--yes] | --check [--format=FORMAT] [FILE...]";
  // Exactly 40 bytes, the value of shownArgumentLimit; the rows cut pieces from it to land on
  // either side of the limit.
  const std::string forty = "0123456789012345678901234567890123456789";
  struct Case {
    const char* what;
    std::string argument;
    std::string shown;  // between "unknown option " and the usage
  };
  // An escape takes four shown bytes. After '-' and 37 digits, 38 + 4 is 42, over 40, so the text
  // ends before it; after '-' and 35 digits, 36 + 4 is just 40, so it stays and the "t" that
  // follows is cut. The character takes two: 39 + 2 is too many, 38 + 2 fits.
  const Case cases[] = {
      {"40 bytes are shown whole", "-" + forty.substr(1), "'-" + forty.substr(1) + "'"},
      {"41 bytes are cut", "-" + forty, "'-" + forty.substr(0, 39) + "'..."},
      {"a huge argument", "-" + std::string(131071, 'x'), "'-" + std::string(39, 'x') + "'..."},
      // An escape and a UTF-8 character are never cut in two.
      {"an escape across the limit", "-" + forty.substr(0, 37) + "\x1B" + "tail",
       "'-" + forty.substr(0, 37) + "'..."},
      {"an escape just within it", "-" + forty.substr(0, 35) + "\x1B" + "tail",
       "'-" + forty.substr(0, 35) + "\\x1B'..."},
      // ゲ typed in UTF-8 is shown as its two bytes of code page 932.
      {"a character across the limit", "-" + forty.substr(0, 38) + "\xE3\x82\xB2",
       "'-" + forty.substr(0, 38) + "'..."},
      {"a character just within it", "-" + forty.substr(0, 37) + "\xE3\x82\xB2" + "tail",
       "'-" + forty.substr(0, 37) + "\x83\x51'..."},
  };
  for (const Case& c : cases) {
    const std::vector<std::string_view> arguments = {c.argument};
    EXPECT_EQ(readCommandLine(builder, arguments).refusal,
              "datainit: unknown option " + c.shown + builderUsage)
        << c.what;
  }
  // A refused argument after a valid option is cut the same way.
  EXPECT_EQ(readCommandLine(builder, std::vector<std::string_view>{"--check", "--" + forty}).refusal,
            "datainit: unknown option '--" + forty.substr(0, 38) + "'..." + builderUsage);
}

TEST(AnswerConsoleRequest, ChoosesTheConsolesTextOrSaysOnStandardErrorThatItIgnoresTheValue) {
  // The chosen text counts only where the value is accepted; for an unset or ignored value the
  // loop expects the host's setting untouched.
  struct Case {
    const char* value;
    ConsoleText chosen;
    std::string errors;
  };
  // The value is compared whole, without trimming, so "utf8" with a line end is not utf8. Its line
  // end is shown as \x0A, which keeps the complaint on one line.
  const Case cases[] = {
      {nullptr, ConsoleText::automatic, ""},
      {"utf-8", ConsoleText::utf8, ""},
      {"cp932", ConsoleText::cp932, ""},
      {"auto", ConsoleText::automatic, ""},
      {"", ConsoleText::automatic, ""},
      // In any case, and UTF-8 as the locales spell it too.
      {"UTF-8", ConsoleText::utf8, ""},
      {"utf8", ConsoleText::utf8, ""},
      {"Utf8", ConsoleText::utf8, ""},
      {"CP932", ConsoleText::cp932, ""},
      {"AUTO", ConsoleText::automatic, ""},
      {"utf_8", ConsoleText::automatic,
       "datainit: DATATOOLS_CONSOLE='utf_8' is ignored: it takes utf-8, cp932 or auto\n"},
      {"utf8\n", ConsoleText::automatic,
       "datainit: DATATOOLS_CONSOLE='utf8\\x0A' is ignored: it takes utf-8, cp932 or auto\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    testing::MemoryHost host;
    host.consoleText = ConsoleText::ownUtf8;  // so that a choice of automatic shows
    testing::runOn(host, [&] { answerConsoleRequest(builder, c.value); });
    // An empty value and an unset one differ here: "" chooses automatic and replaces the preset,
    // nullptr returns before any choice and leaves it.
    EXPECT_EQ(host.consoleText, c.value == nullptr || !c.errors.empty() ? ConsoleText::ownUtf8 : c.chosen);
    EXPECT_EQ(host.errors, c.errors);
    EXPECT_EQ(host.output, "");
  }
}

TEST(HelpText, NamesWhatAppliesOnEachSystemOnLinesThatFitATerminal) {
  struct Case {
    HostSystem system;
    std::vector<std::string> says;
    std::vector<std::string> never;
  };
  // "man " has its blank so that the word "manual", which the Windows text does use, is not taken
  // for the command.
  const Case cases[] = {
      {HostSystem::posix,
       {"locale", "LC_ALL=C datainit", "DATATOOLS_CONSOLE=utf-8 datainit --yes > log", "man datainit"},
       {"luit", "chcp", "/?", "console window"}},
      {HostSystem::windows,
       {"console window", "chcp 932", "DATATOOLS_CONSOLE=utf-8", "/? shows this text", "README.md",
        "datainit/datainit.1"},
       {"luit", "man ", "iconv", "LC_ALL"}},
  };
  for (const Case& c : cases) {
    const std::string help = helpText(builder, c.system);
    SCOPED_TRACE(help);
    // Searching backwards from position 0 can match only at the start, so this asks that the
    // tool's own usage text comes first.
    EXPECT_EQ(help.rfind(builder.help, 0), 0u);
    for (const std::string& text : c.says) EXPECT_NE(help.find(text), std::string::npos) << text;
    for (const std::string& text : c.never) EXPECT_EQ(help.find(text), std::string::npos) << text;
    // Only text closed by a line end is looked at; empty lines pass both checks.
    for (std::size_t at = 0, end; (end = help.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = help.substr(at, end - at);
      EXPECT_LE(line.size(), 80u) << line;
      // Where char is signed, a byte from 0x80 up is negative and fails the first comparison;
      // where it is unsigned, it fails the second.
      for (const char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << line;
    }
  }
}

// The answer on a memory host: what went to standard output and error, and the
// request handed back or the exit code.
struct Answer {
  // answerCommandLine never returns a refused request, so this value left in place means that the
  // call did not return.
  Request request = Request::refused;
  // Empty when the call came back with a request instead of ending the process.
  std::optional<int> exitCode;
  std::string output;
  std::string errors;
  std::vector<std::string> log;
};

// The first element stands for the program's name, which answerCommandLine skips.
Answer answerTo(std::vector<const char*> argv) {
  testing::MemoryHost host;
  Answer answer;
  // The assignment happens only if answerCommandLine returns; help, version and a refusal end the
  // run inside it.
  answer.exitCode = testing::runOn(host, [&] {
    answer.request = answerCommandLine(builder, static_cast<int>(argv.size()), argv.data()).request;
  });
  answer.output = host.output;
  answer.errors = host.errors;
  answer.log = host.log;
  return answer;
}

TEST(AnswerCommandLine, AnswersHelpVersionAndRefusalAndHandsBackTheRest) {
  // The code column is six wide: "0" gets five blanks before it and two after, as the expected
  // start shows.
  const Answer help = answerTo({"datainit", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Lines with the system's own line end, as the version and the refusal have.
  EXPECT_EQ(help.output.rfind("Usage: line one\n\nline three\n\nExit codes:\n     0  done", 0), 0u)
      << help.output;
  EXPECT_NE(help.output.find("\n\nThe console speaks Shift_JIS"), std::string::npos) << help.output;
  // The help's last line end must not produce an extra empty line: the writing loop drops it
  // together with the line before it.
  EXPECT_EQ(help.output.substr(help.output.size() - 2), ".\n");
  EXPECT_EQ(help.errors, "");

  const Answer version = answerTo({"datainit", "--version"});
  EXPECT_EQ(version.exitCode, 0);
  // Qualified because the local Answer named version hides the constant.
  EXPECT_EQ(version.output, "datainit " + std::string(datacore::version) +
                                "\n"
                                "Copyright (C) 2026 datatools team\n"
                                "License: MIT <https://opensource.org/licenses/MIT>\n"
                                "This is free software: you are free to change and redistribute it.\n"
                                "There is NO WARRANTY, to the extent permitted by law.\n");

  const Answer refused = answerTo({"datainit", "../game"});
  EXPECT_EQ(refused.exitCode, usageExitCode);
  EXPECT_EQ(refused.output, "");
  // The refusal carries no line end of its own; refuseCommandLine adds it.
  EXPECT_EQ(refused.errors,
            readCommandLine(builder, std::vector<std::string_view>{"../game"}).refusal + "\n");

  for (const Answer& answer : {help, version, refused}) EXPECT_TRUE(answer.log.empty());

  // A plain run is handed back with nothing written, leaving the caller to start it.
  const Answer run = answerTo({"datainit"});
  EXPECT_FALSE(run.exitCode.has_value());
  EXPECT_EQ(run.request, Request::run);
  EXPECT_EQ(run.output, "");
  const Answer check = answerTo({"datainit", "--check"});
  EXPECT_FALSE(check.exitCode.has_value());
  EXPECT_EQ(check.request, Request::own);
}

}  // namespace
}  // namespace datacore
