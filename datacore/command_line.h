#pragma once
// The command line both tools take: nothing, for the run they have always made,
// or one option. --help (-h) and --version answer on standard output; datainit
// also takes --check. Anything else is refused on standard error before the
// banner, and no file is touched. Each tool's own texts are in its folder.

#include <span>
#include <string>
#include <string_view>

namespace datacore {

enum class Request { run, check, help, version, refused };

// What a tool takes and says about itself.
struct ToolCommand {
  std::string_view name;      // "datainit"
  std::string_view synopsis;  // "datainit [--check | --help | --version]"
  std::string_view help;      // the usage text, lines ended by "\n"
  bool takesCheck = false;
};

struct CommandLine {
  Request request = Request::run;
  std::string refusal;  // for a refused command line: the one-line message, no line end
};

// The exit code of a refused command line, apart from every failure number.
inline constexpr int usageExitCode = 64;

// Reads the arguments that follow the program's name.
CommandLine readCommandLine(const ToolCommand& tool, std::span<const std::string_view> arguments);

// Reads the process's command line and answers what asks no run: the help or
// the version on standard output (exit code 0), a refusal on standard error
// (usageExitCode). Returns only Request::run or Request::check.
Request answerCommandLine(const ToolCommand& tool, int argc, const char* const* argv);

}  // namespace datacore
