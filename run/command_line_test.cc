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

constexpr ToolCommand builder{"datainit", "datainit [--yes] | --check [--format=FORMAT] [FILE...]",
                              "Usage: line one\n\nline three\n", true};
constexpr ToolCommand exporter{"datarestore", "datarestore [--yes] | --help | --version", "Usage\n", false};

TEST(ReadCommandLine, TakesNothingOrOneOptionAndRefusesTheRest) {
  struct Case {
    const ToolCommand& tool;
    std::vector<std::string_view> arguments;
    Request request;
    std::string refusal;
  };
  const std::string builderUsage = "; usage: datainit [--yes] | --check [--format=FORMAT] [FILE...]";
  const Case cases[] = {
      {builder, {}, Request::run, ""},
      {builder, {"--help"}, Request::help, ""},
      {builder, {"-h"}, Request::help, ""},
      {builder, {"--version"}, Request::version, ""},
      {builder, {"--check"}, Request::check, ""},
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
      {builder,
       {"--check", "../game"},
       Request::refused,
       "datainit: '../game' is no file to check: its name must be map.dtf, group.dtf or card.dtf" +
           builderUsage},
      {builder,
       {"--check", "card.dtf", "notes/map.dtf.bak"},
       Request::refused,
       "datainit: 'notes/map.dtf.bak' is no file to check: its name must be map.dtf, group.dtf or card.dtf" +
           builderUsage},
      {builder, {"--format=json"}, Request::refused, "datainit: --format goes with --check" + builderUsage},
      {builder,
       {"--check", "--format=xml"},
       Request::refused,
       "datainit: unknown format 'xml' (it takes gcc, json, sarif or diff)" + builderUsage},
      {builder,
       {"--check", "--format"},
       Request::refused,
       "datainit: --format wants a format: gcc, json, sarif or diff" + builderUsage},
      {builder, {"--check", "--fix", "--suggested-fixes", "card.dtf"}, Request::check, ""},
      {builder, {"--check", "--format=diff", "--suggested-fixes"}, Request::check, ""},
      {builder, {"--fix"}, Request::refused, "datainit: --fix goes with --check" + builderUsage},
      {builder,
       {"--check", "--suggested-fixes"},
       Request::refused,
       "datainit: --suggested-fixes goes with --fix or --format=diff" + builderUsage},
      {builder,
       {"--check", "--fix", "--format=diff"},
       Request::refused,
       "datainit: --format=diff writes nothing: it goes without --fix" + builderUsage},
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
    const CommandLine line = readCommandLine(c.tool, c.arguments, HostSystem::posix);
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(line.refusal, c.refusal);
  }
}

// What a run and a check take besides the request: --yes, the format, the files.
TEST(ReadCommandLine, TakesYesForARunAndTheFormatAndFilesForACheck) {
  struct Case {
    const ToolCommand& tool;
    HostSystem system;
    std::vector<std::string_view> arguments;
    Request request;
    bool yes;
    CheckFormat format;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {builder, HostSystem::posix, {"--yes"}, Request::run, true, CheckFormat::gcc, {}},
      {exporter, HostSystem::posix, {"-y"}, Request::run, true, CheckFormat::gcc, {}},
      {builder, HostSystem::posix, {"-y", "--yes"}, Request::run, true, CheckFormat::gcc, {}},
      {builder, HostSystem::posix, {"--check"}, Request::check, false, CheckFormat::gcc, {}},
      {builder,
       HostSystem::posix,
       {"--check", "--format=json", "../game/card.dtf", "map.dtf"},
       Request::check,
       false,
       CheckFormat::json,
       {"../game/card.dtf", "map.dtf"}},
      // The options and the files in any order; the last format counts.
      {builder,
       HostSystem::posix,
       {"group.dtf", "--format", "gcc", "--check", "--format=sarif"},
       Request::check,
       false,
       CheckFormat::sarif,
       {"group.dtf"}},
      // After "--" a name that begins with '-' is a file.
      {builder,
       HostSystem::posix,
       {"--check", "--", "-old/card.dtf"},
       Request::check,
       false,
       CheckFormat::gcc,
       {"-old/card.dtf"}},
      // Windows names files whatever their case, with either slash.
      {builder,
       HostSystem::windows,
       {"--check", "C:\\game\\MAP.DTF"},
       Request::check,
       false,
       CheckFormat::gcc,
       {"C:\\game\\MAP.DTF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CommandLine line = readCommandLine(c.tool, c.arguments, c.system);
    EXPECT_EQ(line.refusal, "");
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(line.yes, c.yes);
    EXPECT_EQ(line.format, c.format);
    EXPECT_EQ(line.files, c.files);
  }
  EXPECT_EQ(readCommandLine(builder, std::vector<std::string_view>{"--check", "MAP.DTF"}, HostSystem::posix)
                .request,
            Request::refused);
  // --fix and --suggested-fixes, in any order with the rest.
  const CommandLine fix = readCommandLine(
      builder, std::vector<std::string_view>{"--suggested-fixes", "card.dtf", "--fix", "--check"},
      HostSystem::posix);
  EXPECT_TRUE(fix.fix && fix.suggestedFixes);
  EXPECT_EQ(fix.files, std::vector<std::string>{"card.dtf"});
  const CommandLine diff =
      readCommandLine(builder, std::vector<std::string_view>{"--check", "--format=diff"}, HostSystem::posix);
  EXPECT_EQ(diff.format, CheckFormat::diff);
  EXPECT_FALSE(diff.fix || diff.suggestedFixes);
}

TEST(SourceOfOperand, IsTheSourceTheFileNameSaysInAnyFolder) {
  EXPECT_EQ(sourceOfOperand("map.dtf", HostSystem::posix), 0);
  EXPECT_EQ(sourceOfOperand("a/b/group.dtf", HostSystem::posix), 1);
  EXPECT_EQ(sourceOfOperand("/srv/game/card.dtf", HostSystem::posix), 2);
  EXPECT_EQ(sourceOfOperand("a\\card.dtf", HostSystem::posix), -1);  // a backslash is a byte of a POSIX name
  EXPECT_EQ(sourceOfOperand("a\\card.dtf", HostSystem::windows), 2);
  EXPECT_EQ(sourceOfOperand("D:Card.Dtf", HostSystem::windows), 2);
  EXPECT_EQ(sourceOfOperand("card.dtf/", HostSystem::posix), -1);
  EXPECT_EQ(sourceOfOperand("xcard.dtf", HostSystem::posix), -1);
}

TEST(ReadCommandLine, TakesSlashQuestionMarkForTheHelpOnWindowsOnly) {
  struct Case {
    HostSystem system;
    std::vector<std::string_view> arguments;
    Request request;
    std::string refusal;
  };
  const std::string builderUsage = "; usage: datainit [--yes] | --check [--format=FORMAT] [FILE...]";
  const std::string noFolder = " (it takes no file or folder: it works in the current folder)";
  const Case cases[] = {
      {HostSystem::windows, {"/?"}, Request::help, ""},
      {HostSystem::windows, {"--help"}, Request::help, ""},
      {HostSystem::windows, {"-h"}, Request::help, ""},
      {HostSystem::windows, {"--check"}, Request::check, ""},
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

TEST(ReadCommandLine, CutsARefusedArgumentAfterItsFirst40ShownBytes) {
  const std::string builderUsage = "; usage: datainit [--yes] | --check [--format=FORMAT] [FILE...]";
  const std::string forty = "0123456789012345678901234567890123456789";
  struct Case {
    const char* what;
    std::string argument;
    std::string shown;  // between "unknown option " and the usage
  };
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
  struct Case {
    const char* value;
    ConsoleText chosen;
    std::string errors;
  };
  const Case cases[] = {
      {nullptr, ConsoleText::automatic, ""},
      {"utf-8", ConsoleText::utf8, ""},
      {"cp932", ConsoleText::cp932, ""},
      {"auto", ConsoleText::automatic, ""},
      {"", ConsoleText::automatic, ""},
      {"UTF-8", ConsoleText::automatic,
       "datainit: DATATOOLS_CONSOLE='UTF-8' is ignored: it takes utf-8, cp932 or auto\n"},
      {"utf8\n", ConsoleText::automatic,
       "datainit: DATATOOLS_CONSOLE='utf8\\x0A' is ignored: it takes utf-8, cp932 or auto\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    testing::MemoryHost host;
    host.consoleText = ConsoleText::ownUtf8;  // so that a choice of automatic shows
    testing::runOn(host, [&] { answerConsoleRequest(builder, c.value); });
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
    EXPECT_EQ(help.rfind(builder.help, 0), 0u);
    for (const std::string& text : c.says) EXPECT_NE(help.find(text), std::string::npos) << text;
    for (const std::string& text : c.never) EXPECT_EQ(help.find(text), std::string::npos) << text;
    for (std::size_t at = 0, end; (end = help.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = help.substr(at, end - at);
      EXPECT_LE(line.size(), 80u) << line;
      for (const char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << line;
    }
  }
}

// The answer on a memory host: what went to standard output and error, and the
// request handed back or the exit code.
struct Answer {
  Request request = Request::refused;
  std::optional<int> exitCode;
  std::string output;
  std::string errors;
  std::vector<std::string> log;
};

Answer answerTo(std::vector<const char*> argv) {
  testing::MemoryHost host;
  Answer answer;
  answer.exitCode = testing::runOn(host, [&] {
    answer.request = answerCommandLine(builder, static_cast<int>(argv.size()), argv.data()).request;
  });
  answer.output = host.output;
  answer.errors = host.errors;
  answer.log = host.log;
  return answer;
}

TEST(AnswerCommandLine, AnswersHelpVersionAndRefusalAndHandsBackTheRest) {
  const Answer help = answerTo({"datainit", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Lines with the system's own line end, as the version and the refusal have.
  EXPECT_EQ(help.output.rfind("Usage: line one\n\nline three\n\nExit codes:\n     0  done", 0), 0u)
      << help.output;
  EXPECT_NE(help.output.find("\n\nThe console speaks Shift_JIS"), std::string::npos) << help.output;
  EXPECT_EQ(help.output.substr(help.output.size() - 2), ".\n");
  EXPECT_EQ(help.errors, "");

  const Answer version = answerTo({"datainit", "--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, "datainit " + std::string(datacore::version) +
                                "\n"
                                "Copyright (C) 2026 datatools team\n"
                                "License: MIT <https://opensource.org/licenses/MIT>\n"
                                "This is free software: you are free to change and redistribute it.\n"
                                "There is NO WARRANTY, to the extent permitted by law.\n");

  const Answer refused = answerTo({"datainit", "../game"});
  EXPECT_EQ(refused.exitCode, usageExitCode);
  EXPECT_EQ(refused.output, "");
  EXPECT_EQ(refused.errors,
            readCommandLine(builder, std::vector<std::string_view>{"../game"}).refusal + "\n");

  for (const Answer& answer : {help, version, refused}) EXPECT_TRUE(answer.log.empty());

  const Answer run = answerTo({"datainit"});
  EXPECT_FALSE(run.exitCode.has_value());
  EXPECT_EQ(run.request, Request::run);
  EXPECT_EQ(run.output, "");
  const Answer check = answerTo({"datainit", "--check"});
  EXPECT_FALSE(check.exitCode.has_value());
  EXPECT_EQ(check.request, Request::check);
}

}  // namespace
}  // namespace datacore
