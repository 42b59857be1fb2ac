/*
 * Pins down the exact text and exit codes of the check's reports, together with the escaping
 * helpers they rest on: JSON strings, file URIs and the decoding of code page 932. A report test
 * builds a list of files and a request inside runToEnd, calls begin, then finding for each
 * finding, then end, and reads what the host collected in its output. Where the exit code matters,
 * end's result goes through finishRun and comes back as runToEnd's return value. For the GitHub
 * form, a small parser here undoes the escaping, so that the test compares what a runner would
 * understand rather than only the raw line.
 */
#include "datainit/check/check_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datacore/version.h"
#include "run/run.h"
#include "testing/run_harness.h"
#include "testing/test_place.h"

namespace datainit {
namespace {

using datacore::HostSystem;
using datacore::testing::inTest;
using datacore::testing::MemoryHost;

TEST(JsonString, EscapesQuotesBackslashesAndControlBytesOnly) {
  EXPECT_EQ(jsonString("plain"), "\"plain\"");
  // The input holds a backslash followed by the plain characters x81, not the byte 0x81: the two
  // quotes and the backslash each gain one backslash, and x81 passes unchanged.
  EXPECT_EQ(jsonString("a \"b\" \\x81"), "\"a \\\"b\\\" \\\\x81\"");
  EXPECT_EQ(jsonString(std::string("\t\n\x01\x7F", 4)), "\"\\u0009\\u000A\\u0001\x7F\"");
  EXPECT_EQ(jsonString("東京"), "\"東京\"");
}

TEST(FileUri, IsRelativeToTheFolderOrAFileUriAndPercentEncodesTheRest) {
  EXPECT_EQ(fileUri("map.dtf", HostSystem::posix), "map.dtf");
  EXPECT_EQ(fileUri("edit/card.dtf", HostSystem::posix), "edit/card.dtf");
  // The blank and each byte of the three UTF-8 characters are encoded, three escapes to a
  // character, while '/' stays, as it separates the segments of the path.
  EXPECT_EQ(fileUri("my game/データ/card.dtf", HostSystem::posix),
            "my%20game/%E3%83%87%E3%83%BC%E3%82%BF/card.dtf");
  EXPECT_EQ(fileUri("/srv/game/map.dtf", HostSystem::posix), "file:///srv/game/map.dtf");
  // On POSIX a backslash is an ordinary character of a file name, so it must be encoded; on
  // Windows the same input holds a separator and becomes '/'.
  EXPECT_EQ(fileUri("a\\card.dtf", HostSystem::posix), "a%5Ccard.dtf");
  EXPECT_EQ(fileUri("a\\card.dtf", HostSystem::windows), "a/card.dtf");
  // A drive letter does not begin with '/', so a third slash is put before it, and its ':' stays
  // unencoded. The POSIX path above brings that third slash itself.
  EXPECT_EQ(fileUri("C:\\game\\map.dtf", HostSystem::windows), "file:///C:/game/map.dtf");
  // The name's own '%' has to be encoded, or a reader of the URI would take it for the start of an
  // escape.
  EXPECT_EQ(fileUri("100%.dtf", HostSystem::posix), "100%25.dtf");
  EXPECT_EQ(fileUri("bad\xFF\xFE/map.dtf", HostSystem::posix), "bad%FF%FE/map.dtf");
}

#ifndef _WIN32
// A name that is no UTF-8 is named in the log by its bytes, which is how the
// system names the file: its message text may decode it, its URI does not.
TEST(CheckReport, TheSarifUriOfANameIsItsBytes) {
  // In the second name some trail bytes are ASCII: 0x66 is 'f', an unreserved character that
  // stands for itself, while 0x5B and 0x5E are not unreserved and become %5B and %5E. Encoding
  // goes byte by byte, with no regard to which bytes form a character.
  const struct {
    std::string name, uri;
  } cases[] = {{"bad\xFF\xFE/map.dtf", "bad%FF%FE/map.dtf"},
               {"\x83\x66\x81\x5B\x83\x5E/map.dtf", "%83f%81%5B%83%5E/map.dtf"}};  // データ in code page 932
  for (const auto& [name, uri] : cases) {
    SCOPED_TRACE(uri);
    MemoryHost host;
    datacore::testing::runToEnd(host, [&] {
      const std::vector<CheckedFile> files = {{Source::map, name, 0}};
      CheckRequest request;
      request.format = CheckFormat::sarif;
      const auto report = makeCheckReport(request);
      report->begin(files);
      report->finding(files[0], Encoding::shiftJis, {FindingKind::noEndLine, 2, 1, "no end line", ""},
                      inTest);
      datacore::finishRun(report->end(files, inTest));
    });
    // The search text runs on to the uriBaseId key, so the URI must end exactly where expected; a
    // longer one that merely begins the same would not match.
    EXPECT_NE(host.output.find("{\"uri\": \"" + uri + "\", \"uriBaseId\""), std::string::npos) << host.output;
  }
}
#endif

TEST(Utf8Text, DecodesCodePage932AndShowsWhatDecodesToNothing) {
  // One object serves all the calls below, so that anything its converter kept from one call would
  // show in the next.
  Utf8Text utf8;
  EXPECT_EQ(utf8("plain ASCII"), "plain ASCII");
  EXPECT_EQ(utf8("\x93\x8c\x8b\x9e \xB1"), "東京 ｱ");
  EXPECT_EQ(utf8("a\xA0z\x81"), "a\\xA0z\\x81");  // no character, and a lead byte at the end
  // The call before ended in the lead byte 0x81. Were it still held, it would take this 'n' (0x6E)
  // as its second byte and the text would lose its first letter.
  EXPECT_EQ(utf8("next"), "next");                // nothing kept from before
  // A name is kept as UTF-8 when it is UTF-8 already, else decoded.
  EXPECT_EQ(utf8.name("データ/card.dtf"), "データ/card.dtf");
  // 0x83 cannot begin a UTF-8 sequence, so this name fails as UTF-8 and is decoded, while the name
  // above passes and is left alone.
  EXPECT_EQ(utf8.name("\x83\x66\x81\x5B\x83\x5E/card.dtf"), "データ/card.dtf");
}

// What a report of the request writes for two findings of two files (an
// error and a warning, or none), byte for byte, and its exit code.
struct Reported {
  std::string output;
  int exitCode;
};

// Runs one whole report in memory. The first finding stands at byte column 23 but character column
// 19, so that the forms show which of the two they print, and it carries a stored record. The
// second gives neither a character column nor a record: its character column then reads the same
// as its byte column.
Reported reportedFor(const CheckRequest& request, bool withFindings) {
  MemoryHost host;
  const int exitCode = datacore::testing::runToEnd(host, [&] {
    const std::vector<CheckedFile> files = {{Source::map, "map.dtf", 0}, {Source::card, "sub/card.dtf", 1}};
    const auto report = makeCheckReport(request);
    report->begin(files);
    if (withFindings)
      report->finding(files[0], Encoding::shiftJis,
                      {FindingKind::numberTooWide, 7, 23, "'17' stands in columns 23-24", "17", 19,
                       StoredNumber{"initial value", 0}, StoredRecord{5, "\x01\x02"}},
                      inTest);
    if (withFindings)
      report->finding(files[1], Encoding::shiftJis, {FindingKind::noEndLine, 28, 1, "no end line", ""},
                      inTest);
    // end returns the exit code without ending the run; finishRun passes it on, so that runToEnd
    // can return it.
    datacore::finishRun(report->end(files, inTest));
  });
  return {host.output, exitCode};
}

// Changes only the format and leaves the rest of the request at its defaults; the exit code is
// dropped.
std::string reported(CheckFormat format, bool withFindings) {
  CheckRequest request;
  request.format = format;
  return reportedFor(request, withFindings).output;
}

TEST(CheckReport, WritesEachFormAsTheFindingsCome) {
  // The hexadecimal list comes from the finding's bytes, "17" giving [31 37]. The second finding
  // has no bytes, and its line goes straight from the message to the code.
  EXPECT_EQ(reported(CheckFormat::gcc, true),
            "map.dtf:7:23: error: '17' stands in columns 23-24 [31 37] [C303]\n"
            "sub/card.dtf:28:1: warning: no end line [C108]\n"
            "datainit --check: 2 findings (map.dtf 1, sub/card.dtf 1); nothing was written\n");
  EXPECT_EQ(reported(CheckFormat::gcc, false),
            "datainit --check: map.dtf and sub/card.dtf check clean: a build stores what their lines say\n");
  // Taken from the library rather than spelled out, so that the expected documents hold whatever
  // the version is.
  const std::string version(datacore::version);
  // End columns are exclusive and follow from the finding's bytes: 23 + 2 = 25 in bytes and 19 + 2
  // = 21 in characters. With no bytes the end equals the start, 1 and 1. The "stored" key appears
  // just for the finding that has a record; the other has no such key, not an empty one.
  EXPECT_EQ(
      reported(CheckFormat::json, true),
      "{\"tool\": {\"name\": \"datainit\", \"version\": \"" + version +
          "\"},\n\"findings\": [\n"
          "  {\"file\": \"map.dtf\", \"line\": 7, \"column\": 23, \"characterColumn\": 19, \"endColumn\": "
          "25, "
          "\"endCharacterColumn\": 21, \"severity\": \"error\", \"code\": \"C303\", \"message\": \"'17' "
          "stands in columns 23-24\", \"bytes\": \"31 37\", \"stored\": {\"file\": \"map.dat\", \"record\": "
          "5, \"bytes\": \"01 02\"}},\n"
          "  {\"file\": \"sub/card.dtf\", \"line\": 28, \"column\": 1, \"characterColumn\": 1, "
          "\"endColumn\": "
          "1, \"endCharacterColumn\": 1, \"severity\": \"warning\", \"code\": \"C108\", \"message\": \"no "
          "end "
          "line\", \"bytes\": \"\"}\n"
          "],\n\"summary\": {\"findings\": 2, \"errors\": 1, \"warnings\": 1, \"files\": [{\"file\": "
          "\"map.dtf\", \"findings\": 1}, {\"file\": \"sub/card.dtf\", \"findings\": 1}]}}\n");
  // With no finding to bring the head out, the tail must write it first. The array closes on its
  // own line as [], and both files are still listed, with a count of 0.
  EXPECT_EQ(
      reported(CheckFormat::json, false),
      "{\"tool\": {\"name\": \"datainit\", \"version\": \"" + version +
          "\"},\n\"findings\": [],\n\"summary\": {\"findings\": 0, \"errors\": 0, \"warnings\": 0, "
          "\"files\": [{\"file\": \"map.dtf\", \"findings\": 0}, {\"file\": \"sub/card.dtf\", \"findings\": "
          "0}]}}\n");
  const std::string sarif = reported(CheckFormat::sarif, true);
  // The index 28 is the place of C303 among the log's rules, so a code added before it in
  // findingCodes moves this number here and in the severity test below. The region uses the
  // character columns, 19 up to the exclusive 21, not byte column 23.
  EXPECT_NE(
      sarif.find("\n  {\"ruleId\": \"C303\", \"ruleIndex\": 28, \"level\": \"error\", \"message\": "
                 "{\"text\": \"'17' "
                 "stands in columns 23-24\"}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": "
                 "{\"uri\": \"map.dtf\", \"uriBaseId\": \"%SRCROOT%\"}, \"region\": {\"startLine\": 7, "
                 "\"startColumn\": 19, \"endLine\": 7, \"endColumn\": 21}}}]},\n"),
      std::string::npos)
      << sarif;
  // The finding without bytes gives an empty region, its start and end columns both 1. The match
  // reaches the end of the output, so it also covers the brackets that close the results, the run
  // and the log.
  EXPECT_TRUE(sarif.ends_with("\"startColumn\": 1, \"endLine\": 28, \"endColumn\": 1}}}]}\n]}]}\n")) << sarif;
}

// A finding that carries its own severity is printed and counted with it in
// every form, while the SARIF rule keeps its code's: here a C303 whose number a
// build stores as meant is a warning beside a C303 error and a C108 warning.
TEST(CheckReport, PrintsAndCountsAFindingsOwnSeverity) {
  const auto reportedIn = [](CheckFormat format) {
    MemoryHost host;
    const int exitCode = datacore::testing::runToEnd(host, [&] {
      CheckRequest request;
      request.format = format;
      const std::vector<CheckedFile> files = {{Source::card, "card.dtf", 0}};
      const auto report = makeCheckReport(request);
      report->begin(files);
      Finding asMeant{FindingKind::numberTooWide, 3, 6, "'+1000' stands in columns 6-10", "+1000"};
      // Set on the finding itself, this takes the place of the severity that its code C303 gives.
      // The next finding has the same kind and leaves the field alone, so it stays an error.
      asMeant.severity = Severity::warning;
      report->finding(files[0], Encoding::shiftJis, asMeant, inTest);
      report->finding(files[0], Encoding::shiftJis,
                      {FindingKind::numberTooWide, 4, 9, "'100' stands in columns 9-11", "100"}, inTest);
      report->finding(files[0], Encoding::shiftJis, {FindingKind::noEndLine, 6, 1, "no end line", ""},
                      inTest);
      datacore::finishRun(report->end(files, inTest));
    });
    return std::pair{host.output, exitCode};
  };
  const auto [gcc, gccExit] = reportedIn(CheckFormat::gcc);
  EXPECT_NE(gcc.find("card.dtf:3:6: warning: '+1000' stands in columns 6-10 [2B 31 30 30 30] [C303]\n"
                     "card.dtf:4:9: error: '100'"),
            std::string::npos)
      << gcc;
  // The one C303 left as an error is enough for exit code 1 under the default request.
  EXPECT_EQ(gccExit, 1);
  const auto [json, jsonExit] = reportedIn(CheckFormat::json);
  // '+1000' is five bytes long, so its exclusive end is 6 + 5 = 11; for '100' below it is 9 + 3 =
  // 12.
  EXPECT_NE(json.find("\"line\": 3, \"column\": 6, \"characterColumn\": 6, \"endColumn\": 11, "
                      "\"endCharacterColumn\": 11, \"severity\": \"warning\", \"code\": \"C303\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"line\": 4, \"column\": 9, \"characterColumn\": 9, \"endColumn\": 12, "
                      "\"endCharacterColumn\": 12, \"severity\": \"error\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"summary\": {\"findings\": 3, \"errors\": 1, \"warnings\": 2,"), std::string::npos)
      << json;
  const auto [sarif, sarifExit] = reportedIn(CheckFormat::sarif);
  EXPECT_NE(sarif.find("{\"ruleId\": \"C303\", \"ruleIndex\": 28, \"level\": \"warning\", \"message\": "
                       "{\"text\": \"'+1000'"),
            std::string::npos)
      << sarif;
  EXPECT_NE(sarif.find("{\"ruleId\": \"C303\", \"ruleIndex\": 28, \"level\": \"error\", \"message\": "
                       "{\"text\": \"'100'"),
            std::string::npos)
      << sarif;
  EXPECT_NE(sarif.find("{\"id\": \"C303\""), std::string::npos);
  EXPECT_NE(sarif.find("\"defaultConfiguration\": {\"level\": \"error\"}}", sarif.find("{\"id\": \"C303\"")),
            std::string::npos);
  const auto [github, githubExit] = reportedIn(CheckFormat::github);
  // The end column of this form is inclusive: 6 + 5 - 1 = 10, where the JSON document gives 11 for
  // the same finding.
  EXPECT_TRUE(github.starts_with("::warning file=card.dtf,line=3,col=6,endColumn=10,title=C303::")) << github;
  EXPECT_NE(github.find("\n::error file=card.dtf,line=4,col=9,"), std::string::npos) << github;
  EXPECT_EQ(jsonExit, 1);
  EXPECT_EQ(sarifExit, 1);
  EXPECT_EQ(githubExit, 1);
}

// Alone, a warning of its own fails the check only under --fail-on=warning.
TEST(CheckReport, FailsOnAFindingsOwnWarningOnlyWhenAsked) {
  for (const FailOn failOn : {FailOn::error, FailOn::warning}) {
    MemoryHost host;
    const int exitCode = datacore::testing::runToEnd(host, [&] {
      CheckRequest request;
      request.failOn = failOn;
      const std::vector<CheckedFile> files = {{Source::card, "card.dtf", 0}};
      const auto report = makeCheckReport(request);
      report->begin(files);
      Finding asMeant{FindingKind::numberTooWide, 3, 6, "'+1000' stands in columns 6-10", "+1000"};
      asMeant.severity = Severity::warning;
      report->finding(files[0], Encoding::shiftJis, asMeant, inTest);
      datacore::finishRun(report->end(files, inTest));
    });
    // The finding's code is an error by default, so counting by code instead of by the finding's
    // own severity would give 1 in both rounds.
    EXPECT_EQ(exitCode, failOn == FailOn::warning ? 1 : 0);
  }
}

// Each code is one rule of the SARIF log, at the index its results give, with
// its level and descriptions.
TEST(CheckReport, NamesEveryCodeAsARuleOfTheSarifLog) {
  // The log lists its rules whether or not they were broken, so a run without findings is enough.
  const std::string sarif = reported(CheckFormat::sarif, false);
  std::size_t at = 0;
  for (const FindingCode& code : findingCodes) {
    const std::string rule = "{\"id\": \"" + std::string(code.code) +
                             "\", \"shortDescription\": {\"text\": " + jsonString(code.shortDescription) +
                             "}, \"fullDescription\": {\"text\": " + jsonString(code.fullDescription) +
                             "}, \"defaultConfiguration\": {\"level\": \"" +
                             std::string(severityName(code.severity)) + "\"}}";
    // Each search starts at the rule found before, so the rules must stand in the order of
    // findingCodes; a result's ruleIndex points to the right rule only while that order holds.
    const std::size_t found = sarif.find(rule, at);
    // Must stop the test here: the lines below compute with the position, which means nothing when
    // the rule was not found.
    ASSERT_NE(found, std::string::npos) << code.code;
    EXPECT_EQ(sarif.find("\"id\": \"" + std::string(code.code) + "\"", found + rule.size()),
              std::string::npos);
    at = found;
  }
  EXPECT_NE(sarif.find("\"columnKind\": \"unicodeCodePoints\""), std::string::npos);
}

// The compilers' form in characters puts the column where an editor that
// counts characters has it: '17' after four double-byte characters stands at
// byte 23 and character 19.
TEST(CheckReport, CountsTheCompilersColumnInCharactersOnRequest) {
  CheckRequest request;
  request.columnUnit = ColumnUnit::character;
  // Just the column in front changes, from 23 to 19. The message is text handed in with the
  // finding, so it still speaks of byte columns 23-24.
  EXPECT_EQ(reportedFor(request, true).output,
            "map.dtf:7:19: error: '17' stands in columns 23-24 [31 37] [C303]\n"
            "sub/card.dtf:28:1: warning: no end line [C108]\n"
            "datainit --check: 2 findings (map.dtf 1, sub/card.dtf 1); nothing was written\n");
}

TEST(CheckReport, FailsOnAnErrorAndOnAWarningOnlyWhenAsked) {
  struct Case {
    FailOn failOn;
    bool withFindings;
    // Has a meaning only together with withFindings: it leaves out the error, so that the warning
    // stands alone.
    bool warningOnly;
    int exitCode;
  };
  const Case cases[] = {
      {FailOn::error, false, false, 0},   {FailOn::error, true, false, 1},   {FailOn::error, true, true, 0},
      {FailOn::warning, false, false, 0}, {FailOn::warning, true, false, 1}, {FailOn::warning, true, true, 1},
  };
  for (const Case& c : cases) {
    // The exit code must not depend on the form of the report, so each case is run in all four.
    for (const CheckFormat format :
         {CheckFormat::gcc, CheckFormat::json, CheckFormat::sarif, CheckFormat::github}) {
      SCOPED_TRACE(::testing::Message()
                   << "fail on " << static_cast<int>(c.failOn) << ", findings " << c.withFindings
                   << ", warning only " << c.warningOnly << ", format " << static_cast<int>(format));
      MemoryHost host;
      const int exitCode = datacore::testing::runToEnd(host, [&] {
        CheckRequest request;
        request.format = format;
        request.failOn = c.failOn;
        const std::vector<CheckedFile> files = {{Source::card, "card.dtf", 0}};
        const auto report = makeCheckReport(request);
        report->begin(files);
        if (c.withFindings)
          report->finding(files[0], Encoding::shiftJis, {FindingKind::noEndLine, 28, 1, "no end line", ""},
                          inTest);
        if (c.withFindings && !c.warningOnly)
          report->finding(files[0], Encoding::shiftJis,
                          {FindingKind::numberTooWide, 7, 23, "'17' stands in columns 23-24", "17"}, inTest);
        datacore::finishRun(report->end(files, inTest));
      });
      EXPECT_EQ(exitCode, c.exitCode);
    }
  }
}

// A workflow command as GitHub's runner reads it: "::", the command, a blank
// and properties key=value split at ',', "::", then the message; the escapes
// read back, the properties' and the message's own.
struct WorkflowCommand {
  std::string command;
  std::vector<std::pair<std::string, std::string>> properties;
  std::string message;
};

// Undoes the escapes in two passes. The first reads left to right and leaves %25 untouched; the
// second turns %25 into '%' and steps past it. So "%250A" ends as the text "%0A"; with the passes
// swapped it would end as a line feed.
std::string unescaped(std::string_view text, bool property) {
  std::vector<std::pair<std::string_view, char>> escapes = {{"%0D", '\r'}, {"%0A", '\n'}};
  // A message has no use for these two, so a %3A in it is left as it stands.
  if (property) escapes.insert(escapes.end(), {{"%3A", ':'}, {"%2C", ','}});
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    bool replaced = false;
    for (const auto& [escape, c] : escapes)
      if (text.substr(at, escape.size()) == escape) {
        out += c;
        at += escape.size();
        replaced = true;
        break;
      }
    if (replaced) continue;
    out += text[at++];
  }
  // %25 last, as the runner reads it, so that an escaped '%' before 0A stays
  // "%0A".
  for (std::size_t at = 0; (at = out.find("%25", at)) != std::string::npos; ++at) out.replace(at, 3, "%");
  return out;
}

// Gives nothing when the line does not begin with "::", has no second "::", or holds a property
// without '='. A command with no properties is accepted and leaves the list empty.
std::optional<WorkflowCommand> parseWorkflowCommand(std::string_view line) {
  if (!line.starts_with("::")) return std::nullopt;
  // The first "::" after the opening one ends the properties, so a "::" inside a file name must
  // have been escaped, while the message may hold one freely.
  const std::size_t end = line.find("::", 2);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view info = line.substr(2, end - 2);
  WorkflowCommand parsed;
  const std::size_t blank = info.find(' ');
  parsed.command = info.substr(0, blank);
  if (blank != std::string_view::npos) {
    std::string_view rest = info.substr(blank + 1);
    while (!rest.empty()) {
      // The split is made on the escaped text and each value is unescaped afterwards; the other
      // way round, a comma that belongs to a file name would cut the property in two.
      const std::size_t comma = rest.find(',');
      const std::string_view pair = rest.substr(0, comma);
      const std::size_t equals = pair.find('=');
      if (equals == std::string_view::npos) return std::nullopt;
      parsed.properties.emplace_back(pair.substr(0, equals), unescaped(pair.substr(equals + 1), true));
      // After the last property there is no comma, and the empty rest ends the loop.
      rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
    }
  }
  parsed.message = unescaped(line.substr(end + 2), false);
  return parsed;
}

TEST(CheckReport, WritesAWorkflowCommandAFindingThatTheRunnerReadsBack) {
  CheckRequest request;
  request.format = CheckFormat::github;
  EXPECT_EQ(reportedFor(request, true).output,
            "::error file=map.dtf,line=7,col=19,endColumn=20,title=C303::'17' stands in columns 23-24\n"
            "::warning file=sub/card.dtf,line=28,col=1,endColumn=1,title=C108::no end line\n"
            "datainit --check: 2 findings (map.dtf 1, sub/card.dtf 1); nothing was written\n");

  // A name and a message with every byte the grammar gives a meaning to, and
  // Japanese in code page 932, which the runner reads as UTF-8.
  const std::string name = "a,b:c%25/d\r\ne/card.dtf";
  // The text "%0A" at the start must come back as these three characters, so its '%' has to be
  // written as %25. The real CR and LF further on must be escaped too, or the command would break
  // off in the middle of the message.
  const std::string message = "%0A: 100% \x93\x8c\x8b\x9e, line\r\nbreak ::x";
  MemoryHost host;
  datacore::testing::runToEnd(host, [&] {
    const std::vector<CheckedFile> files = {{Source::card, name, 0}};
    const auto report = makeCheckReport(request);
    report->begin(files);
    // The bytes hold one double-byte character at byte column 30 and character column 27. The
    // inclusive end is therefore 27 + 1 - 1 = 27; counting bytes would give 28.
    report->finding(files[0], Encoding::shiftJis, {FindingKind::textTooLong, 3, 30, message, "\x93\x8c", 27},
                    inTest);
    datacore::finishRun(report->end(files, inTest));
  });
  // Cuts at the first line feed in the output, so one left unescaped in the name or message would
  // shorten the line and fail the comparisons below.
  const std::string line = host.output.substr(0, host.output.find('\n'));
  EXPECT_EQ(line.find('\r'), std::string::npos);
  const std::optional<WorkflowCommand> parsed = parseWorkflowCommand(line);
  ASSERT_TRUE(parsed.has_value()) << line;
  EXPECT_EQ(parsed->command, "error");
  EXPECT_EQ(parsed->properties,
            (std::vector<std::pair<std::string, std::string>>{
                {"file", name}, {"line", "3"}, {"col", "27"}, {"endColumn", "27"}, {"title", "C204"}}));
  EXPECT_EQ(parsed->message, "%0A: 100% 東京, line\r\nbreak ::x");
}

}  // namespace
}  // namespace datainit

namespace datainit {
namespace {

// A fix is carried in the JSON document as edits of the file's bytes in
// hexadecimal, and in SARIF as replacements of byte regions, their content in
// base64: the bytes of a Shift_JIS file are no text of the log.
TEST(CheckReport, CarriesAFixAsEditsOfTheFilesBytes) {
  const auto written = [](CheckFormat format) {
    MemoryHost host;
    datacore::testing::runToEnd(host, [&] {
      const std::vector<CheckedFile> files = {{Source::card, "card.dtf", 0}};
      CheckRequest request;
      request.format = format;
      const auto report = makeCheckReport(request);
      report->begin(files);
      // The fix set below covers the cases of an edit, each given as offset, length and
      // replacement: four bytes replaced at 15, two removed at 30, and insertions at 40 and 41,
      // where the length is 0. The offsets count bytes of the file and are separate from the
      // finding's line and column.
      Finding finding{FindingKind::numberNotRead, 2, 7, "not a number", "0x1F", 7};
      // " $1F" for 0x1F, and a removal; base64 of 1, 2 and 3 bytes, one of them no ASCII.
      finding.fix = Fix{{{15, 4, " $1F"}, {30, 2, ""}, {40, 0, "\x81"}, {41, 0, "ab"}}, FixSafety::suggested};
      report->finding(files[0], Encoding::shiftJis, finding, inTest);
      // The exit code is ignored, as only the written text is compared; end is still called to
      // complete the document.
      report->end(files, inTest);
    });
    return host.output;
  };
  // The replacement is hexadecimal like the finding's own bytes, so 0x81 can be carried although
  // it is no UTF-8 text. A removal keeps the key, with an empty string.
  EXPECT_NE(written(CheckFormat::json)
                .find(R"("bytes": "30 78 31 46", "fix": {"safety": "suggested", "edits": [)"
                      R"({"offset": 15, "length": 4, "replacement": "20 24 31 46"}, )"
                      R"({"offset": 30, "length": 2, "replacement": ""}, )"
                      R"({"offset": 40, "length": 0, "replacement": "81"}, )"
                      R"({"offset": 41, "length": 0, "replacement": "61 62"}]}})"),
            std::string::npos)
      << written(CheckFormat::json);
  // In base64 the four bytes 20 24 31 46 become "ICQxRg==", the one byte 81 "gQ==" and the two
  // bytes 61 62 "YWI=", which covers both lengths of padding. Unlike the JSON document, a removal
  // has no insertedContent at all.
  EXPECT_NE(
      written(CheckFormat::sarif)
          .find(
              R"(}}}], "fixes": [{"description": {"text": "suggested"}, "artifactChanges": [)"
              R"({"artifactLocation": {"uri": "card.dtf", "uriBaseId": "%SRCROOT%"}, "replacements": [)"
              R"({"deletedRegion": {"byteOffset": 15, "byteLength": 4}, "insertedContent": {"binary": "ICQxRg=="}}, )"
              R"({"deletedRegion": {"byteOffset": 30, "byteLength": 2}}, )"
              R"({"deletedRegion": {"byteOffset": 40, "byteLength": 0}, "insertedContent": {"binary": "gQ=="}}, )"
              R"({"deletedRegion": {"byteOffset": 41, "byteLength": 0}, "insertedContent": {"binary": "YWI="}}]}]}]})"),
      std::string::npos)
      << written(CheckFormat::sarif);
}

}  // namespace
}  // namespace datainit
