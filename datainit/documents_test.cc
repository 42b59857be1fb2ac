// The documents say what the code does: the exit codes that the help, the
// manual pages, the README and docs/behaviours.md list are the code's table,
// and the check's finding codes in the README and the manual page are those it
// prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "datacore/run/command_line.h"
#include "datacore/run/exit_codes.h"
#include "datacore/testing/whole_file.h"
#include "datainit/builder_command.h"
#include "datainit/check/findings.h"
#include "datarestore/exporter_command.h"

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

TEST(Documents, ListTheCheckFindingCodesItPrints) {
  std::set<std::string> printed;
  for (int kind = 0; kind <= static_cast<int>(FindingKind::lineEndsEarly); ++kind)
    printed.insert(std::string(findingCode(static_cast<FindingKind>(kind))));
  EXPECT_EQ(printed.count("C000"), 0u);
  const auto codes = [](const std::string& text, const std::string& pattern) {
    std::set<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
      found.insert((*it)[1]);
    return found;
  };
  EXPECT_EQ(codes(document("README.md"), R"(\n\| (C\d{3}) \|)"), printed);
  EXPECT_EQ(codes(document("datainit/datainit.1"), R"(\n\.B (C\d{3})\n)"), printed);
}

}  // namespace
}  // namespace datainit
