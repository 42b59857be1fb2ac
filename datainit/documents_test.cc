// The documents say what the code does: the exit codes that the help, the
// manual pages, the README and docs/behaviours.md list are the code's table,
// and the check's finding codes in the README and the manual page are those it
// prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "datainit/builder_command.h"
#include "datainit/check/check_run.h"
#include "datainit/check/findings.h"
#include "datainit/check/rule_cases.h"
#include "datarestore/exporter_command.h"
#include "run/command_line.h"
#include "run/exit_codes.h"
#include "run/messages.h"
#include "run/run.h"
#include "testing/memory_host.h"
#include "testing/run_harness.h"
#include "testing/whole_file.h"

namespace datainit {
namespace {

using datacore::exitCodes;

std::string document(const std::string& path) {
  const std::string text = datacore::testing::wholeFile(std::filesystem::path(PROJECT_SOURCE_DIR) / path);
  EXPECT_FALSE(text.empty()) << path;
  return text;
}

// The text from `start` up to `end` (or to the end of the text).
std::string between(const std::string& text, const std::string& start, const std::string& end) {
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return "";
  const std::size_t to = text.find(end, from + start.size());
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Every match of the pattern's first group, as a number.
std::set<int> numbers(const std::string& text, const std::string& pattern) {
  std::set<int> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.insert(std::stoi((*it)[1]));
  return found;
}

std::set<int> codesOf(bool builder) {
  std::set<int> codes;
  for (const auto& code : exitCodes)
    if (datacore::endsWith(code, builder)) codes.insert(code.code);
  return codes;
}

TEST(Documents, ListTheExitCodesOfTheCodesTable) {
  for (const bool builder : {true, false}) {
    SCOPED_TRACE(builder ? "datainit" : "datarestore");
    const std::string tool = builder ? "datainit" : "datarestore";
    const std::string page = document(tool + "/" + tool + ".1");
    EXPECT_EQ(numbers(between(page, ".SH EXIT STATUS", ".SH "), R"(\.TP(?: 5)?\n\.B (\d+)\n)"),
              codesOf(builder));
    const datacore::ToolCommand& command = builder ? builderCommand : datarestore::exporterCommand;
    for (const auto system : {datacore::HostSystem::posix, datacore::HostSystem::windows}) {
      const std::string help = between(datacore::helpText(command, system), "Exit codes:\n", "\n\n");
      EXPECT_EQ(numbers(help, R"(\n +(\d+)  )"), codesOf(builder));
    }
  }
  // docs/behaviours.md: each row its code and the tools that can end with it.
  const std::string table = between(document("docs/behaviours.md"), "| code | tools | meaning |", "\n\n");
  std::set<std::string> rows, expected;
  const std::regex row(R"(\n\| (\d+) \| (\w+) \|)");
  for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it)
    rows.insert((*it)[1].str() + " " + (*it)[2].str());
  for (const auto& code : exitCodes)
    expected.insert(std::to_string(code.code) + " " +
                    (code.tools == datacore::ExitCodeTools::both      ? "both"
                     : code.tools == datacore::ExitCodeTools::builder ? "datainit"
                                                                      : "datarestore"));
  EXPECT_EQ(rows, expected);
  // The README names a few, and only codes of the table.
  const std::string readme = document("README.md");
  std::set<int> named = numbers(readme, R"(exit code (\d+))");
  const std::set<int> listed = numbers(between(readme, "exit code NNN (", ")"), R"((\d+)\s+[a-z])");
  named.insert(listed.begin(), listed.end());
  EXPECT_GE(listed.size(), 3u);
  for (const int code : named) EXPECT_TRUE(codesOf(true).count(code) || codesOf(false).count(code)) << code;
}

// Each code of the table has one row in the README and one entry in the manual
// page, each with its severity and its short description, and one example
// finding in the JSON document's schema, with its severity.
TEST(Documents, GiveEachCheckFindingCodeItsSeverityAndOneExample) {
  const auto rows = [](const std::string& text, const std::string& pattern) {
    std::map<std::string, std::vector<std::string>> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
      std::string description = (*it)[3];
      for (const std::string roff : {"\\&", "\\-"})
        for (std::size_t at; (at = description.find(roff)) != std::string::npos;)
          description.erase(at, roff == "\\&" ? 2 : 1);
      found[(*it)[1]].push_back(std::string((*it)[2]) + " " + description);
    }
    return found;
  };
  std::map<std::string, std::vector<std::string>> expected;
  for (const FindingCode& code : findingCodes)
    expected[std::string(code.code)].push_back(std::string(severityName(code.severity)) + " " +
                                               std::string(code.shortDescription));
  EXPECT_EQ(rows(document("README.md"), R"(\n\| (C\d{3}) \| (error|warning) \| ([^|\n]*) \|)"), expected);
  EXPECT_EQ(rows(document("datainit/datainit.1"), R"(\n\.B (C\d{3})\n(error|warning) \\\(em ([^\n]*))"),
            expected);
  // The schema's examples: "code": "C101", then its severity, one a code.
  const std::string schema = document("datainit/check-findings.schema.json");
  std::map<std::string, std::vector<std::string>> examples;
  const std::regex example(R"re("severity": "(error|warning)", "code": "(C\d{3})")re");
  for (auto it = std::sregex_iterator(schema.begin(), schema.end(), example); it != std::sregex_iterator();
       ++it)
    examples[(*it)[2]].push_back((*it)[1]);
  std::map<std::string, std::vector<std::string>> severities;
  for (const FindingCode& code : findingCodes)
    severities[std::string(code.code)].push_back(std::string(severityName(code.severity)));
  EXPECT_EQ(examples, severities);
  // The Japanese manual page gives each code its severity, as the English one does.
  std::map<std::string, std::vector<std::string>> japanese;
  const std::string page = document("man/ja/man1/datainit.1");
  const std::regex entry(R"(\n\.B (C\d{3})\n(error|warning) \\\(em )");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), entry); it != std::sregex_iterator(); ++it)
    japanese[(*it)[1]].push_back((*it)[2]);
  EXPECT_EQ(japanese, severities);
}

// The schema's example of each code is the finding the check writes in its JSON
// document for the code's source that shows it (the table beside its rule),
// byte for byte: a code's example changes with what its finding says.
TEST(Documents, TheSchemaGivesEachCodeTheFindingItsSourceShows) {
  std::map<std::string, std::string> examples;
  const std::string schema = document("datainit/check-findings.schema.json");
  const std::regex example(R"re(\n *(\{"file": [^\n]*"code": "(C\d{3})"[^\n]*\}),?(?=\n))re");
  for (auto it = std::sregex_iterator(schema.begin(), schema.end(), example); it != std::sregex_iterator();
       ++it)
    examples[(*it)[2]] = (*it)[1];
  std::map<std::string, std::string> written;
  for (const auto& table :
       {cases::fileRuleCodeCases, cases::lineShapeRuleCodeCases, cases::fieldRuleCodeCases,
        cases::textRuleCodeCases, cases::labelRuleCodeCases, cases::readingRuleCodeCases}) {
    for (const cases::CodeCase& c : table()) {
      datacore::testing::MemoryHost host;
      const std::string name(sourceFileName(c.source));
      host.files[name].bytes = c.positive;
      datacore::testing::runToEnd(
          host, [&] { datacore::finishRun(runSourceCheck(datacore::CheckFormat::json, {name})); });
      const std::string code = "\"code\": \"" + std::string(c.code) + "\"";
      const std::size_t at = host.output.find(code);
      ASSERT_NE(at, std::string::npos) << c.code;
      const std::size_t from = host.output.rfind("{\"file\"", at), to = host.output.find('\n', at);
      std::string line = host.output.substr(from, to - from);
      if (line.ends_with(",")) line.pop_back();
      written[std::string(c.code)] = line;
    }
  }
  EXPECT_EQ(examples, written);
}

// Each message of the check with a placeholder tells the translator, in the
// template's comment from its source, what every placeholder stands for.
TEST(Documents, TheTemplateSaysWhatEachPlaceholderOfTheChecksMessagesIs) {
  const std::string pot = document("po/datatools.pot");
  std::size_t checked = 0;
  for (std::size_t from = 0; from < pot.size();) {
    std::size_t to = pot.find("\n\n", from);
    if (to == std::string::npos) to = pot.size();
    const std::string entry = pot.substr(from, to - from);
    from = to + 2;
    if (entry.find("#: datainit/check/") == std::string::npos) continue;
    std::string comment, message;
    for (std::size_t at = 0; at < entry.size();) {
      std::size_t end = entry.find('\n', at);
      if (end == std::string::npos) end = entry.size();
      const std::string line = entry.substr(at, end - at);
      at = end + 1;
      if (line.starts_with("#. ")) comment += line.substr(3) + " ";
      if (line.starts_with("msgid") || line.starts_with("\"")) message += line;
    }
    for (char place = '1'; place <= '9'; ++place) {
      const std::string name = std::string("%") + place;
      if (message.find(name) == std::string::npos) continue;
      ++checked;
      EXPECT_NE(comment.find(name), std::string::npos) << name << " is not told of in\n" << entry;
    }
  }
  EXPECT_GT(checked, 100u);
}

// The options and the environment beyond a bare run are described in each
// place a user looks: the help on each system, the manual page, the README.
TEST(Documents, DescribeTheOptionsTheFormatsAndTheConsoleRequest) {
  const std::vector<std::string> builderSays = {
      "--yes", "-y",     "--check", "--format", "gcc", "json", "sarif", "FILE", "DATATOOLS_CONSOLE=utf-8",
      "error", "warning"};
  const std::vector<std::string> exporterSays = {"--yes", "-y", "DATATOOLS_CONSOLE=utf-8"};
  for (const bool builder : {true, false}) {
    const std::string tool = builder ? "datainit" : "datarestore";
    SCOPED_TRACE(tool);
    const datacore::ToolCommand& command = builder ? builderCommand : datarestore::exporterCommand;
    std::string page = document(tool + "/" + tool + ".1");
    for (std::size_t at; (at = page.find("\\-")) != std::string::npos;) page.erase(at, 1);
    for (const std::string& word : builder ? builderSays : exporterSays) {
      for (const auto system : {datacore::HostSystem::posix, datacore::HostSystem::windows})
        EXPECT_NE(datacore::helpText(command, system).find(word), std::string::npos) << "help: " << word;
      EXPECT_NE(page.find(word), std::string::npos) << "manual: " << word;
    }
    EXPECT_NE(page.find(".B DATATOOLS_CONSOLE"), std::string::npos);
  }
  const std::string readme = document("README.md");
  for (const std::string word : {"--yes", "--format=json", "--format=sarif", "datainit --check card.dtf",
                                 "DATATOOLS_CONSOLE=utf-8", "DATATOOLS_CONSOLE=cp932", "editors/vim/",
                                 "editors/vscode/problem-matcher.json", "check-findings.schema.json"})
    EXPECT_NE(readme.find(word), std::string::npos) << "README: " << word;
}

// The Japanese manual pages hold what the English ones hold: the same
// sections in the same order, the same synopsis, options, environment, exit
// statuses and finding codes.
TEST(Documents, TheJapaneseManualPagesHoldWhatTheEnglishOnesHold) {
  const std::vector<std::pair<std::string, std::string>> sectionNames = {{"NAME", "名前"},
                                                                         {"SYNOPSIS", "書式"},
                                                                         {"DESCRIPTION", "説明"},
                                                                         {"OPTIONS", "オプション"},
                                                                         {"EXIT STATUS", "終了ステータス"},
                                                                         {"ENVIRONMENT", "環境変数"},
                                                                         {"FILES", "ファイル"},
                                                                         {"NOTES", "注意"},
                                                                         {"EXAMPLES", "例"},
                                                                         {"SEE ALSO", "関連項目"}};
  const auto japaneseName = [&](const std::string& english) {
    for (const auto& [name, japanese] : sectionNames)
      if (name == english) return japanese;
    return "(no Japanese name for " + english + ")";
  };
  const auto matches = [](const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
      found.push_back((*it)[1]);
    return found;
  };
  const auto asSet = [](const std::vector<std::string>& items) {
    return std::set<std::string>(items.begin(), items.end());
  };
  for (const std::string tool : {"datainit", "datarestore"}) {
    SCOPED_TRACE(tool);
    const std::string english = document(tool + "/" + tool + ".1");
    const std::string japanese = document("man/ja/man1/" + tool + ".1");
    std::vector<std::string> expected;
    for (const std::string& name : matches(english, R"re(\n\.SH "?([^"\n]+)"?\n)re"))
      expected.push_back(japaneseName(name));
    EXPECT_EQ(matches(japanese, R"re(\n\.SH "?([^"\n]+)"?\n)re"), expected);
    const auto section = [&](const std::string& page, const std::string& name) {
      const std::string text = between(page, "\n.SH " + name + "\n", "\n.SH ");
      return text.size() > name.size() + 5 ? text.substr(name.size() + 5) : std::string();
    };
    EXPECT_EQ(section(japanese, "書式"), section(english, "SYNOPSIS"));
    // Options and variables are the items of their sections' tagged paragraphs.
    const std::string item = R"(\n\.TP(?: \d+)?\n\.BR? ([^\n]+)\n)";
    EXPECT_EQ(matches(section(japanese, "オプション"), item), matches(section(english, "OPTIONS"), item));
    EXPECT_GE(matches(section(english, "OPTIONS"), item).size(), 2u);
    EXPECT_EQ(matches(section(japanese, "環境変数"), item), matches(section(english, "ENVIRONMENT"), item));
    EXPECT_EQ(numbers(section(japanese, "終了ステータス"), R"(\.TP(?: 5)?\n\.B (\d+)\n)"),
              numbers(section(english, "EXIT STATUS"), R"(\.TP(?: 5)?\n\.B (\d+)\n)"));
    EXPECT_EQ(asSet(matches(japanese, R"(\n\.B (C\d{3})\n)")),
              asSet(matches(english, R"(\n\.B (C\d{3})\n)")));
    EXPECT_FALSE(section(japanese, "オプション").empty());
  }
}

// The Japanese help fits a terminal as the English one does: in code page 932
// a character takes as many columns as it has bytes (a full-width one two), so
// no line may have more than 80 bytes; and it lists the same exit codes.
TEST(Documents, TheJapaneseHelpFitsATerminalAndListsTheExitCodes) {
  datacore::setMessageLanguage(datacore::Language::japanese);
  for (const bool builder : {true, false}) {
    const datacore::ToolCommand& command = builder ? builderCommand : datarestore::exporterCommand;
    for (const auto system : {datacore::HostSystem::posix, datacore::HostSystem::windows}) {
      const std::string help = datacore::helpText(command, system);
      std::istringstream lines(help);
      for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
      EXPECT_EQ(help.find("Usage"), std::string::npos);
      EXPECT_EQ(numbers(help, R"(\n +(\d+)  )"), codesOf(builder));
    }
  }
  datacore::setMessageLanguage(datacore::Language::english);
}

}  // namespace
}  // namespace datainit
