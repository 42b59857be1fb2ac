#include "datainit/check/check_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacore/version.h"
#include "run/run.h"
#include "testing/run_harness.h"

namespace datainit {
namespace {

using datacore::CheckFormat;
using datacore::HostSystem;
using datacore::testing::MemoryHost;

TEST(JsonString, EscapesQuotesBackslashesAndControlBytesOnly) {
  EXPECT_EQ(jsonString("plain"), "\"plain\"");
  EXPECT_EQ(jsonString("a \"b\" \\x81"), "\"a \\\"b\\\" \\\\x81\"");
  EXPECT_EQ(jsonString(std::string("\t\n\x01\x7F", 4)), "\"\\u0009\\u000A\\u0001\x7F\"");
  EXPECT_EQ(jsonString("東京"), "\"東京\"");
}

TEST(FileUri, IsRelativeToTheFolderOrAFileUriAndPercentEncodesTheRest) {
  EXPECT_EQ(fileUri("map.dtf", HostSystem::posix), "map.dtf");
  EXPECT_EQ(fileUri("edit/card.dtf", HostSystem::posix), "edit/card.dtf");
  EXPECT_EQ(fileUri("my game/データ/card.dtf", HostSystem::posix),
            "my%20game/%E3%83%87%E3%83%BC%E3%82%BF/card.dtf");
  EXPECT_EQ(fileUri("/srv/game/map.dtf", HostSystem::posix), "file:///srv/game/map.dtf");
  EXPECT_EQ(fileUri("a\\card.dtf", HostSystem::posix), "a%5Ccard.dtf");
  EXPECT_EQ(fileUri("a\\card.dtf", HostSystem::windows), "a/card.dtf");
  EXPECT_EQ(fileUri("C:\\game\\map.dtf", HostSystem::windows), "file:///C:/game/map.dtf");
  EXPECT_EQ(fileUri("100%.dtf", HostSystem::posix), "100%25.dtf");
}

TEST(Utf8Text, DecodesCodePage932AndShowsWhatDecodesToNothing) {
  Utf8Text utf8;
  EXPECT_EQ(utf8("plain ASCII"), "plain ASCII");
  EXPECT_EQ(utf8("\x93\x8c\x8b\x9e \xB1"), "東京 ｱ");
  EXPECT_EQ(utf8("a\xA0z\x81"), "a\\xA0z\\x81");  // no character, and a lead byte at the end
  EXPECT_EQ(utf8("next"), "next");                // nothing kept from before
  // A name is kept as UTF-8 when it is UTF-8 already, else decoded.
  EXPECT_EQ(utf8.name("データ/card.dtf"), "データ/card.dtf");
  EXPECT_EQ(utf8.name("\x83\x66\x81\x5B\x83\x5E/card.dtf"), "データ/card.dtf");
}

// What each form writes for two findings of two files, byte for byte.
std::string reported(CheckFormat format, bool withFindings) {
  MemoryHost host;
  datacore::testing::runToEnd(host, [&] {
    const std::vector<CheckedFile> files = {{Source::map, "map.dtf", 0}, {Source::card, "sub/card.dtf", 1}};
    const auto report = makeCheckReport(format);
    report->begin(files);
    if (withFindings)
      report->finding(files[0], Encoding::shiftJis,
                      {FindingKind::numberTooWide, 7, 23, "'17' stands in columns 23-24", "17", 19,
                       StoredNumber{"initial value", 0}, StoredRecord{5, "\x01\x02"}},
                      datacore::SourcePlace::current());
    if (withFindings)
      report->finding(files[1], Encoding::shiftJis, {FindingKind::noEndLine, 28, 1, "no end line", ""},
                      datacore::SourcePlace::current());
    datacore::finishRun(report->end(files));
  });
  return host.output;
}

TEST(CheckReport, WritesEachFormAsTheFindingsCome) {
  EXPECT_EQ(reported(CheckFormat::gcc, true),
            "map.dtf:7:23: error: '17' stands in columns 23-24 [31 37] [C303]\n"
            "sub/card.dtf:28:1: warning: no end line [C108]\n"
            "datainit --check: 2 findings (map.dtf 1, sub/card.dtf 1); nothing was written\n");
  EXPECT_EQ(reported(CheckFormat::gcc, false),
            "datainit --check: map.dtf and sub/card.dtf check clean: a build stores what their lines say\n");
  const std::string version(datacore::version);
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
  EXPECT_EQ(
      reported(CheckFormat::json, false),
      "{\"tool\": {\"name\": \"datainit\", \"version\": \"" + version +
          "\"},\n\"findings\": [],\n\"summary\": {\"findings\": 0, \"errors\": 0, \"warnings\": 0, "
          "\"files\": [{\"file\": \"map.dtf\", \"findings\": 0}, {\"file\": \"sub/card.dtf\", \"findings\": "
          "0}]}}\n");
  const std::string sarif = reported(CheckFormat::sarif, true);
  EXPECT_NE(
      sarif.find("\n  {\"ruleId\": \"C303\", \"ruleIndex\": 28, \"level\": \"error\", \"message\": "
                 "{\"text\": \"'17' "
                 "stands in columns 23-24\"}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": "
                 "{\"uri\": \"map.dtf\", \"uriBaseId\": \"%SRCROOT%\"}, \"region\": {\"startLine\": 7, "
                 "\"startColumn\": 19, \"endLine\": 7, \"endColumn\": 21}}}]},\n"),
      std::string::npos)
      << sarif;
  EXPECT_TRUE(sarif.ends_with("\"startColumn\": 1, \"endLine\": 28, \"endColumn\": 1}}}]}\n]}]}\n")) << sarif;
}

// Each code is one rule of the SARIF log, at the index its results give, with
// its level and descriptions.
TEST(CheckReport, NamesEveryCodeAsARuleOfTheSarifLog) {
  const std::string sarif = reported(CheckFormat::sarif, false);
  std::size_t at = 0;
  for (const FindingCode& code : findingCodes) {
    const std::string rule = "{\"id\": \"" + std::string(code.code) +
                             "\", \"shortDescription\": {\"text\": " + jsonString(code.shortDescription) +
                             "}, \"fullDescription\": {\"text\": " + jsonString(code.fullDescription) +
                             "}, \"defaultConfiguration\": {\"level\": \"" +
                             std::string(severityName(code.severity)) + "\"}}";
    const std::size_t found = sarif.find(rule, at);
    ASSERT_NE(found, std::string::npos) << code.code;
    EXPECT_EQ(sarif.find("\"id\": \"" + std::string(code.code) + "\"", found + rule.size()),
              std::string::npos);
    at = found;
  }
  EXPECT_NE(sarif.find("\"columnKind\": \"unicodeCodePoints\""), std::string::npos);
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
      const auto report = makeCheckReport(format);
      report->begin(files);
      Finding finding{FindingKind::numberNotRead, 2, 7, "not a number", "0x1F", 7};
      // " $1F" for 0x1F, and a removal; base64 of 1, 2 and 3 bytes, one of them no ASCII.
      finding.fix = Fix{{{15, 4, " $1F"}, {30, 2, ""}, {40, 0, "\x81"}, {41, 0, "ab"}}, FixSafety::suggested};
      report->finding(files[0], Encoding::shiftJis, finding, datacore::SourcePlace::current());
      report->end(files);
    });
    return host.output;
  };
  EXPECT_NE(written(CheckFormat::json)
                .find(R"("bytes": "30 78 31 46", "fix": {"safety": "suggested", "edits": [)"
                      R"({"offset": 15, "length": 4, "replacement": "20 24 31 46"}, )"
                      R"({"offset": 30, "length": 2, "replacement": ""}, )"
                      R"({"offset": 40, "length": 0, "replacement": "81"}, )"
                      R"({"offset": 41, "length": 0, "replacement": "61 62"}]}})"),
            std::string::npos)
      << written(CheckFormat::json);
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
