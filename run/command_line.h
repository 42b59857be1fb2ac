#pragma once
// The command line both tools take: nothing, for the run they have always made;
// --yes (-y), for that run with the question answered Y; or --help (-h, and /?
// on Windows) or --version alone, answered on standard output. A tool may take
// one request of its own besides (datainit's --check), which alone takes
// options with a value and operands. Anything else is refused on standard error
// before the banner, and no file is touched. Each tool's own texts and its
// request's meaning are in its folder; what the help says of the console and
// the manual depends on the system and is here.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace datacore {

enum class Request { run, own, serve, help, version, refused };

// A tool's own request: the option that asks for it ("--check"), the
// options it takes, each with a value ("--format" as --format=VALUE or
// --format VALUE), and those that take none ("--fix").
struct OwnRequest {
  std::string_view option;
  std::span<const std::string_view> options;
  std::span<const std::string_view> flags{};
};

// What a tool takes and says about itself.
struct ToolCommand {
  std::string_view name;      // "datainit"
  std::string_view synopsis;  // "datainit [--yes] | --check [--format=FORMAT] [FILE...] | ..."
  std::string_view help;      // the usage text, lines ended by "\n"
  bool builder = false;       // which tool's exit codes the help lists (exit_codes.h)
  OwnRequest own{};           // none when its option is empty
  std::string_view serve{};   // a request of its own that takes nothing more (datainit's
                              // --language-server); none when empty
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

// An option of the tool's own request as given: its name, as the tool's table
// spells it, the argument as typed ("--format=json", or "--format" of
// "--format json"), and its value, none when the line ended before it or the
// option takes none.
struct OptionGiven {
  std::string_view name;
  std::string_view given;
  std::optional<std::string_view> value;
};

struct CommandLine {
  Request request = Request::run;
  std::string refusal;                // for a refused command line: the one-line message, no line end
  bool yes = false;                   // a run: the question is answered Y without reading standard input
  std::vector<OptionGiven> options;   // the own request's, each at most once, in the order given
  std::vector<std::string> operands;  // the own request's, as given
};

// The exit code of a refused command line, apart from every failure number.
inline constexpr int usageExitCode = 64;

// Reads the arguments that follow the program's name. A refusal shows each
// argument with its control bytes as \xNN, cut after its first shownArgumentLimit
// bytes as shown (then '...), so that a huge argument gives no huge line.
// The own request's option values and operands are the tool's to judge.
CommandLine readCommandLine(const ToolCommand& tool, std::span<const std::string_view> arguments,
                            HostSystem system = buildSystem);

inline constexpr std::size_t shownArgumentLimit = 40;

// An argument as a refusal shows it, quoted.
std::string shownArgument(std::string_view argument, HostSystem system = buildSystem);

// The refusal of the tool's command line for the reason `why`, which names
// what was refused: "datainit: WHY; usage: SYNOPSIS".
std::string refusalOf(const ToolCommand& tool, std::string_view why);

// The help: the tool's usage text, then how to read its console and where its
// manual is on the system, lines ended by "\n".
std::string helpText(const ToolCommand& tool, HostSystem system = buildSystem);

// What --version shows, line by line: the tool's name and version, then its
// copyright and license as GNU's programs show theirs.
std::vector<std::string> versionLines(const ToolCommand& tool);

// Reads the process's command line and answers what asks no run: the help or
// the version on standard output (exit code 0), a refusal on standard error
// (usageExitCode). Returns only a run or the tool's own request.
CommandLine answerCommandLine(const ToolCommand& tool, int argc, const char* const* argv);

// Writes the refusal and its line end to standard error and ends the process
// with usageExitCode, touching no file.
[[noreturn]] void refuseCommandLine(std::string_view refusal);

// The environment's DATATOOLS_CONSOLE (nullptr when unset): utf-8 (utf8),
// cp932 or auto (or empty), in any case, choose what the console gets of the
// tools' texts (host.h); any other value is ignored with one line on standard
// error.
inline constexpr std::string_view consoleVariable = "DATATOOLS_CONSOLE";
void answerConsoleRequest(const ToolCommand& tool, const char* value);

}  // namespace datacore
