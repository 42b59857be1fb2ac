/*
 * Pins how a --check command line is read, from raw arguments to the request or its refusal. File
 * names are tried on sourceOfOperand directly; whole command lines go through checkOf, which runs
 * the shared reader and then readCheckRequest, and the tests compare the resulting fields or the
 * full refusal text. The host system is passed in, so the POSIX and Windows rules are both tested
 * whatever system the test is built for.
 */
#include "datainit/check/check_command.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "datainit/builder_command.h"

namespace datainit {
namespace {

using datacore::HostSystem;

TEST(SourceOfOperand, IsTheSourceTheFileNameSaysInAnyFolder) {
  EXPECT_EQ(sourceOfOperand("map.dtf", HostSystem::posix), 0);
  EXPECT_EQ(sourceOfOperand("a/b/group.dtf", HostSystem::posix), 1);
  EXPECT_EQ(sourceOfOperand("/srv/game/card.dtf", HostSystem::posix), 2);
  EXPECT_EQ(sourceOfOperand("a\\card.dtf", HostSystem::posix), -1);  // a backslash is a byte of a POSIX name
  EXPECT_EQ(sourceOfOperand("a\\card.dtf", HostSystem::windows), 2);
  // A colon separates too on Windows: Card.Dtf is left after D: and is lowered to card.dtf before
  // the comparison, which gives 2.
  EXPECT_EQ(sourceOfOperand("D:Card.Dtf", HostSystem::windows), 2);
  // Nothing is left after the last slash, and an empty name matches no source.
  EXPECT_EQ(sourceOfOperand("card.dtf/", HostSystem::posix), -1);
  EXPECT_EQ(sourceOfOperand("xcard.dtf", HostSystem::posix), -1);
  EXPECT_EQ(sourceOfOperand("MAP.DTF", HostSystem::posix), -1);
}

CheckRequest checkOf(std::vector<std::string_view> arguments, HostSystem system = HostSystem::posix) {
  const datacore::CommandLine line = datacore::readCommandLine(builderCommand, arguments, system);
  // ASSERT_EQ cannot stand in a function that returns a value, so a line the shared reader does
  // not take as the tool's own is reported here with its refusal, and the reading goes on.
  EXPECT_EQ(line.request, datacore::Request::own) << line.refusal;
  return readCheckRequest(builderCommand, line, system);
}

TEST(ReadCheckRequest, TakesItsOptionsAndTheFilesNamedAfterTheirSources) {
  struct Case {
    std::vector<std::string_view> arguments;
    CheckFormat format;
    ColumnUnit unit;
    FailOn failOn;
    std::vector<std::string> files;
  };
  // The rows give a value after = or as the next argument, put a file before the options, and use
  // -- so that -old/card.dtf counts as a file despite its dash. Fields that a row's arguments
  // leave out are expected at their defaults.
  const Case cases[] = {
      {{"--check"}, CheckFormat::gcc, ColumnUnit::display, FailOn::error, {}},
      {{"--check", "--format=json", "../game/card.dtf", "map.dtf"},
       CheckFormat::json,
       ColumnUnit::display,
       FailOn::error,
       {"../game/card.dtf", "map.dtf"}},
      {{"group.dtf", "--format", "sarif", "--check"},
       CheckFormat::sarif,
       ColumnUnit::display,
       FailOn::error,
       {"group.dtf"}},
      {{"--check", "--format=github", "--fail-on=warning"},
       CheckFormat::github,
       ColumnUnit::display,
       FailOn::warning,
       {}},
      {{"--check", "--column-unit=char", "--fail-on", "error"},
       CheckFormat::gcc,
       ColumnUnit::character,
       FailOn::error,
       {}},
      {{"--check", "--column-unit", "display"}, CheckFormat::gcc, ColumnUnit::display, FailOn::error, {}},
      {{"--check", "--", "-old/card.dtf"},
       CheckFormat::gcc,
       ColumnUnit::display,
       FailOn::error,
       {"-old/card.dtf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CheckRequest check = checkOf(c.arguments);
    EXPECT_EQ(check.refusal, "");
    // A value's place in its table is cast to the enumeration: sarif is at 2 in formats, so
    // CheckFormat::sarif must be 2 as well. Reordering one without the other fails here.
    EXPECT_EQ(check.format, c.format);
    EXPECT_EQ(check.columnUnit, c.unit);
    EXPECT_EQ(check.failOn, c.failOn);
    EXPECT_EQ(check.files, c.files);
  }
  // The mends: --fix, and --suggested-fixes with it or with the diff.
  const CheckRequest fixing = checkOf({"--check", "--fix", "--suggested-fixes", "card.dtf"});
  EXPECT_TRUE(fixing.fix && fixing.suggestedFixes) << fixing.refusal;
  EXPECT_EQ(fixing.files, std::vector<std::string>{"card.dtf"});
  const CheckRequest diff = checkOf({"--check", "--format=diff", "--suggested-fixes"});
  EXPECT_EQ(diff.refusal, "");
  EXPECT_TRUE(!diff.fix && diff.suggestedFixes && diff.format == CheckFormat::diff);
  EXPECT_EQ(checkOf({"--check"}).fix, false);
  // Lower case serves the comparison alone: the path comes back as typed.
  EXPECT_EQ(checkOf({"--check", "C:\\game\\MAP.DTF"}, HostSystem::windows).files,
            std::vector<std::string>{"C:\\game\\MAP.DTF"});
}

TEST(ReadCheckRequest, RefusesAValueItDoesNotTakeAndAFileThatIsNoSource) {
  const std::string usage = "; usage: " + std::string(builderCommand.synopsis);
  struct Case {
    std::vector<std::string_view> arguments;
    std::string refusal;
  };
  // --format= gives an empty value, refused as unknown, while a bare --format has no value and
  // gets the other message. Values are compared with their case, so JSON is not json.
  const Case cases[] = {
      {{"--check", "--format=xml"},
       "datainit: unknown format 'xml' (it takes gcc, json, sarif, github or diff)" + usage},
      {{"--check", "--format="},
       "datainit: unknown format '' (it takes gcc, json, sarif, github or diff)" + usage},
      {{"--check", "--format=JSON"},
       "datainit: unknown format 'JSON' (it takes gcc, json, sarif, github or diff)" + usage},
      {{"--check", "--format"},
       "datainit: --format wants a format: gcc, json, sarif, github or diff" + usage},
      {{"--check", "../game"},
       "datainit: '../game' is no file to check: its name must be map.dtf, group.dtf or card.dtf" + usage},
      {{"--check", "card.dtf", "notes/map.dtf.bak"},
       "datainit: 'notes/map.dtf.bak' is no file to check: its name must be map.dtf, group.dtf or card.dtf" +
           usage},
      {{"--check", "--column-unit=byte"},
       "datainit: unknown column unit 'byte' (it takes display or char)" + usage},
      {{"--check", "--column-unit"}, "datainit: --column-unit wants a unit: display or char" + usage},
      {{"--check", "--fail-on=note"},
       "datainit: unknown severity 'note' (it takes error or warning)" + usage},
      {{"--check", "--fail-on"}, "datainit: --fail-on wants a severity: error or warning" + usage},
      {{"--check", "--suggested-fixes"},
       "datainit: --suggested-fixes goes with --fix or --format=diff" + usage},
      {{"--check", "--fix", "--format=diff"},
       "datainit: --format=diff writes nothing: it goes without --fix" + usage},
      // The value is judged before the files.
      {{"--check", "x", "--format=xml"},
       "datainit: unknown format 'xml' (it takes gcc, json, sarif, github or diff)" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // checkOf also expects the shared reader to accept these arguments, so the refusal compared is
    // the one readCheckRequest gives.
    EXPECT_EQ(checkOf(c.arguments).refusal, c.refusal);
  }
}

}  // namespace
}  // namespace datainit
