#include "datacore/run/command_line.h"

#include <cstdint>
#include <vector>

#include "datacore/host/host.h"
#include "datacore/host/text_encoding.h"
#include "datacore/run/console.h"
#include "datacore/run/exit_codes.h"
#include "datacore/run/messages.h"
#include "datacore/run/run.h"
#include "datacore/version.h"

namespace datacore {
namespace {

// An argument as the refusal shows it: control bytes as \xNN, so that the
// message stays one line and shows what was typed, and no more than
// shownArgumentLimit bytes of it, so that a huge argument gives no huge line.
// The cut falls between characters: an escape stays whole, and so does a
// character of a terminal's typing.
// A POSIX terminal types UTF-8, but the refusal speaks the console's code page
// 932 like every line of the tools (and is converted back on a UTF-8
// terminal): a UTF-8 character is shown in code page 932, and where it has
// none there, or is no UTF-8, its bytes as \xNN. Windows hands the arguments
// over in its own code page, which they keep.
std::string shown(std::string_view argument, HostSystem system) {
  static constexpr char digits[] = "0123456789ABCDEF";
  const auto escaped = [](std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
      const auto byte = static_cast<std::uint8_t>(c);
      text += std::string("\\x") + digits[byte >> 4] + digits[byte & 0xF];
    }
    return text;
  };
  std::string text;
  for (std::size_t at = 0; at < argument.size();) {
    const auto byte = static_cast<std::uint8_t>(argument[at]);
    std::size_t length = 1;
    if (byte >= 0xC0)
      while (at + length < argument.size() &&
             (static_cast<std::uint8_t>(argument[at + length]) & 0xC0) == 0x80)
        ++length;
    std::string piece(argument.substr(at, length));
    if (byte < 0x20 || byte == 0x7F) piece = escaped(piece);
    if (byte >= 0x80 && system == HostSystem::posix) piece = cp932FromUtf8(piece).value_or(escaped(piece));
    if (text.size() + piece.size() > shownArgumentLimit) return "'" + text + "'...";
    text += piece;
    at += length;
  }
  return "'" + text + "'";
}

// Here refused only means that the argument is none of these requests; readCommandLine then still
// tries --yes and --format before it refuses the argument itself. A tool that takes no check gets
// refused for --check too, and so reports it as an unknown option.
Request optionRequest(const ToolCommand& tool, std::string_view argument, HostSystem system) {
  if (argument == "--help" || argument == "-h") return Request::help;
  if (argument == "/?" && system == HostSystem::windows) return Request::help;
  if (argument == "--version") return Request::version;
  if (argument == "--check" && tool.takesCheck) return Request::check;
  return Request::refused;
}

CommandLine refused(std::string message) { return {Request::refused, std::move(message)}; }

}  // namespace

CommandLine readCommandLine(const ToolCommand& tool, std::span<const std::string_view> arguments,
                            HostSystem system) {
  for (const std::string_view argument : arguments) {
    if (optionRequest(tool, argument, system) != Request::refused) continue;
    if (argument.starts_with("-"))
      return refused(
          fill(tr("%s: unknown option %s; usage: %s"), {tool.name, shown(argument, system), tool.synopsis}));
    return refused(fill(tr("%s: unexpected argument %s (it takes no file or folder: it works in the current "
                           "folder); usage: %s"),
                        {tool.name, shown(argument, system), tool.synopsis}));
  }
  if (arguments.empty()) return {};
  if (arguments.size() > 1)
    return refused(
        fill(tr("%s: one option at a time, not %s and %s; usage: %s"),
             {tool.name, shown(arguments[0], system), shown(arguments[1], system), tool.synopsis}));
  return {optionRequest(tool, arguments[0], system), {}};
}

std::string helpText(const ToolCommand& tool, HostSystem system) {
  const std::string name(tool.name);
  std::string text(tr(tool.help));
  text += "\n";
  text += tr("Exit codes:\n");
  for (const ExitCodeMeaning& code : exitCodes) {
    if (!endsWith(code, tool.takesCheck)) continue;
    const std::string number = std::to_string(code.code);
    text += std::string(6 - number.size(), ' ') + number + "  " + std::string(tr(code.meaning)) + "\n";
  }
  text += "\n";
  if (system == HostSystem::windows) {
    text += fill(tr("The console speaks Shift_JIS (code page 932). In a console window the tool\n"
                    "switches the window to code page 932 (as chcp 932 does) for the run and\n"
                    "puts the previous code page back at the end, so the Japanese lines read\n"
                    "correctly. Redirected to a file or a pipe it writes the Shift_JIS bytes.\n"
                    "/? shows this text too.\n"
                    "The full manual is in the sources: README.md, and the manual page\n"
                    "%s/%s.1.\n"),
                 {name, name});
  } else {
    text += fill(tr("The console speaks Shift_JIS (code page 932). On a terminal whose locale\n"
                    "is UTF-8 it is shown in UTF-8; LC_ALL=C %s shows the bytes themselves.\n"
                    "A pipe or a file always gets the Shift_JIS bytes; to read them as UTF-8\n"
                    "and keep the tool's exit code:\n"
                    "  set -o pipefail; printf 'y\\r\\n' | %s | iconv -f CP932 -t UTF-8\n"
                    "The full manual: man %s, or README.md in the sources.\n"),
                 {name, name, name});
  }
  return text;
}

Request answerCommandLine(const ToolCommand& tool, int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const CommandLine command = readCommandLine(tool, arguments);
  switch (command.request) {
    case Request::run:
    case Request::check:
      return command.request;
    case Request::help: {
      const std::string help = helpText(tool);
      for (std::string_view rest = help; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        consoleOutput().writeLine(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      }
      finishRun();
    }
    case Request::version:
      consoleOutput().writeLine(std::string(tool.name) + " " + std::string(version));
      finishRun();
    case Request::refused:
      break;
  }
  // Straight to the host: one line, and nothing of the console's is under way.
  const std::string line = command.refusal + "\r\n";
  Host& host = runHost();
  host.write(host.standardError(), reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
  endProcess(usageExitCode);
}

}  // namespace datacore
