#pragma once
// The check's command line: datainit --check with the form of its findings,
// the unit of their columns, the severity that fails the check, and the dtf
// files to check. The shared command line (run/command_line.h) sorts the
// arguments; what the check's options and files mean is judged here.

#include <string>
#include <string_view>
#include <vector>

#include "run/command_line.h"

namespace datainit {

// The forms in which the check writes its findings: the compilers' lines, one
// JSON document, a SARIF 2.1.0 log, GitHub Actions' workflow commands, or the
// fixes as a unified diff.
enum class CheckFormat {
  gcc,
  json,
  sarif,
  github,
  diff,  // no findings: what the fixes change, as a unified diff
};

// What the column of a compilers' line counts: the display columns a terminal
// shows, which in Shift_JIS text are its bytes (a double-byte character is
// two columns wide), or the characters, as an editor that counts characters
// places its cursor.
enum class ColumnUnit { display, character };

// The least severity whose findings fail the check (exit code 1): an error,
// as compilers do, or a warning too, for a strict CI.
enum class FailOn { error, warning };

struct CheckRequest {
  CheckFormat format = CheckFormat::gcc;
  ColumnUnit columnUnit = ColumnUnit::display;
  FailOn failOn = FailOn::error;
  bool fix = false;                // --fix: the check mends the sources in place first
  bool suggestedFixes = false;     // --suggested-fixes: the suggested fixes too, with --fix or the diff
  std::vector<std::string> files;  // as given; none: the current folder's three
  std::string refusal;             // for a refused check: the one-line message, no line end
};

inline constexpr std::string_view checkOption = "--check";
inline constexpr std::string_view checkOptions[] = {"--format", "--column-unit", "--fail-on"};
inline constexpr std::string_view checkFlags[] = {"--fix", "--suggested-fixes"};

// The check's operands are named map.dtf, group.dtf or card.dtf, in any folder.
// The source an operand names (0 map, 1 group, 2 card), or -1.
int sourceOfOperand(std::string_view path, datacore::HostSystem system = datacore::buildSystem);

// The check that the command line (its own request) asks for, or its refusal.
CheckRequest readCheckRequest(const datacore::ToolCommand& tool, const datacore::CommandLine& line,
                              datacore::HostSystem system = datacore::buildSystem);

// The same, a refusal written to standard error and ending the process with
// usageExitCode.
CheckRequest answerCheckRequest(const datacore::ToolCommand& tool, const datacore::CommandLine& line);

}  // namespace datainit
