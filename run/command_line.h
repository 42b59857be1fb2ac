#pragma once
// The command line both tools take: nothing, for the run they have always made;
// --yes (-y), for that run with the question answered Y; or --help (-h, and /?
// on Windows) or --version alone, answered on standard output. datainit also
// takes --check, with --format=FORMAT, --fix, --suggested-fixes and the dtf
// files to check. Anything else
// is refused on standard error before the banner, and no file is touched. Each
// tool's own texts are in its folder; what the help says of the console and the
// manual depends on the system and is here.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace datacore {

enum class Request { run, check, help, version, refused };

// What a tool takes and says about itself.
struct ToolCommand {
  std::string_view name;      // "datainit"
  std::string_view synopsis;  // "datainit [--yes] | --check [--format=FORMAT] [FILE...] | ..."
  std::string_view help;      // the usage text, lines ended by "\n"
  bool takesCheck = false;    // the builder's --check; its exit codes are the builder's too
};

// The system whose conventions the command line follows: on Windows /? asks
// for the help too, and the help names the console window and chcp, not a
// terminal's locale and man.
enum class HostSystem { posix, windows };
#ifdef _WIN32
inline constexpr HostSystem buildSystem = HostSystem::windows;
#else
inline constexpr HostSystem buildSystem = HostSystem::posix;
#endif

// The forms in which the check writes its findings.
enum class CheckFormat {
  gcc,
  json,
  sarif,
  diff,  // no findings: what the fixes change, as a unified diff
};

struct CommandLine {
  Request request = Request::run;
  std::string refusal;                    // for a refused command line: the one-line message, no line end
  bool yes = false;                       // a run: the question is answered Y without reading standard input
  CheckFormat format = CheckFormat::gcc;  // the check's
  std::vector<std::string> files;         // the check's operands, as given; none: the current folder's
  bool fix = false;                       // --fix: the check mends the sources in place first
  bool suggestedFixes = false;            // --suggested-fixes: and applies the suggested fixes too
};

// The check's operands are named map.dtf, group.dtf or card.dtf, in any folder.
// The source an operand names (0 map, 1 group, 2 card), or -1.
int sourceOfOperand(std::string_view path, HostSystem system = buildSystem);

// The exit code of a refused command line, apart from every failure number.
inline constexpr int usageExitCode = 64;

// Reads the arguments that follow the program's name. A refusal shows each
// argument with its control bytes as \xNN, cut after its first shownArgumentLimit
// bytes as shown (then '...), so that a huge argument gives no huge line.
CommandLine readCommandLine(const ToolCommand& tool, std::span<const std::string_view> arguments,
                            HostSystem system = buildSystem);

inline constexpr std::size_t shownArgumentLimit = 40;

// The help: the tool's usage text, then how to read its console and where its
// manual is on the system, lines ended by "\n".
std::string helpText(const ToolCommand& tool, HostSystem system = buildSystem);

// What --version shows, line by line: the tool's name and version, then its
// copyright and license as GNU's programs show theirs.
std::vector<std::string> versionLines(const ToolCommand& tool);

// Reads the process's command line and answers what asks no run: the help or
// the version on standard output (exit code 0), a refusal on standard error
// (usageExitCode). Returns only a run or a check.
CommandLine answerCommandLine(const ToolCommand& tool, int argc, const char* const* argv);

// The environment's DATATOOLS_CONSOLE (nullptr when unset): utf-8, cp932 or
// auto (or empty) choose what standard output gets of the console (host.h);
// any other value is ignored with one line on standard error.
inline constexpr std::string_view consoleVariable = "DATATOOLS_CONSOLE";
void answerConsoleRequest(const ToolCommand& tool, const char* value);

}  // namespace datacore
