/*
 * Turns the process's arguments into a run, a check, or an answer that ends the process.
 * readCommandLine only judges the arguments and words the refusal; answerCommandLine acts on the
 * result. Help and version go through consoleOutput, so openConsole must have run before, while a
 * refusal is written directly to the host's standard error.
 */
#include "datacore/command_line.h"

#include <cstdint>
#include <vector>

#include "datacore/console.h"
#include "datacore/host.h"
#include "datacore/run.h"
#include "datacore/version.h"

namespace datacore {
namespace {

// An argument as the refusal shows it: control bytes as \xNN, so that the
// message stays one line and shows what was typed.
std::string shown(std::string_view argument) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text = "'";
  for (const char c : argument) {
    // char may be signed; without the cast, bytes from 0x80 up could compare below 0x20 and be
    // escaped. A tab becomes \x09.
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) {
      text += "\\x";
      text += digits[byte >> 4];
      text += digits[byte & 0xF];
    } else {
      text += c;
    }
  }
  return text + "'";
}

// Request::refused here means "not an option of this tool", so --check falls under it when
// takesCheck is false.
Request optionRequest(const ToolCommand& tool, std::string_view argument) {
  if (argument == "--help" || argument == "-h") return Request::help;
  if (argument == "--version") return Request::version;
  if (argument == "--check" && tool.takesCheck) return Request::check;
  return Request::refused;
}

CommandLine refused(const ToolCommand& tool, const std::string& why) {
  return {Request::refused, std::string(tool.name) + ": " + why + "; usage: " + std::string(tool.synopsis)};
}

}  // namespace

CommandLine readCommandLine(const ToolCommand& tool, std::span<const std::string_view> arguments) {
  // Unknown arguments are looked for before the number is checked, so "--help x" is refused for x
  // and not for being two arguments.
  for (const std::string_view argument : arguments) {
    if (optionRequest(tool, argument) != Request::refused) continue;
    if (argument.starts_with("-")) return refused(tool, "unknown option " + shown(argument));
    return refused(tool, "unexpected argument " + shown(argument) +
                             " (it takes no file or folder: it works in the current folder)");
  }
  if (arguments.empty()) return {};
  // The same option given twice is refused as well.
  if (arguments.size() > 1)
    return refused(tool, "one option at a time, not " + shown(arguments[0]) + " and " + shown(arguments[1]));
  return {optionRequest(tool, arguments[0]), {}};
}

Request answerCommandLine(const ToolCommand& tool, int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const CommandLine command = readCommandLine(tool, arguments);
  switch (command.request) {
    case Request::run:
    case Request::check:
      return command.request;
    case Request::help:
      // A last line without "\n" is still written: find gives npos, and the rest is taken whole.
      for (std::string_view rest = tool.help; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        consoleOutput().writeLine(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      }
      // This must not return, as there is no break and the version would follow the help.
      finishRun();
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
