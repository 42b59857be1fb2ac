#include "run/command_line.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "datacore/digits.h"
#include "datacore/version.h"
#include "host/host.h"
#include "host/text_encoding.h"
#include "run/console.h"
#include "run/exit_codes.h"
#include "run/messages.h"
#include "run/run.h"
#include "run/text_pattern.h"

namespace datacore {
namespace {

// The refusals' words, each given to tr where it is used.
constexpr std::string_view refusalPattern = N_("%1: %2; usage: %3");
constexpr std::string_view unknownOptionPattern = N_("unknown option %1");
constexpr std::string_view unexpectedArgumentPattern =
    N_("unexpected argument %1 (it takes no file or folder: it works in the current folder)");
constexpr std::string_view oneAtATimePattern = N_("one option at a time, not %1 and %2");
constexpr std::string_view unknownFormatPattern = N_("unknown format %1 (it takes gcc, json, sarif or diff)");
constexpr std::string_view formatMissing = N_("--format wants a format: gcc, json, sarif or diff");
constexpr std::string_view formatWithoutCheck = N_("--format goes with --check");
constexpr std::string_view fixWithoutCheck = N_("--fix goes with --check");
constexpr std::string_view suggestedWithoutFix = N_("--suggested-fixes goes with --fix or --format=diff");
constexpr std::string_view fixWithDiff = N_("--format=diff writes nothing: it goes without --fix");
constexpr std::string_view notASourcePattern =
    N_("%1 is no file to check: its name must be map.dtf, group.dtf or card.dtf");
constexpr std::string_view ignoredConsolePattern = N_("%1: %2=%3 is ignored: it takes utf-8, cp932 or auto");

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
  std::string text;
  for (std::size_t at = 0; at < argument.size();) {
    const auto byte = static_cast<std::uint8_t>(argument[at]);
    std::size_t length = 1;
    if (byte >= 0xC0)
      while (at + length < argument.size() &&
             (static_cast<std::uint8_t>(argument[at + length]) & 0xC0) == 0x80)
        ++length;
    std::string piece(argument.substr(at, length));
    if (byte < 0x20 || byte == 0x7F) piece = escapedByte(byte);
    if (byte >= 0x80 && system == HostSystem::posix)
      piece = cp932FromUtf8(piece).value_or(escapedBytes(piece));
    if (text.size() + piece.size() > shownArgumentLimit) return "'" + text + "'...";
    text += piece;
    at += length;
  }
  return "'" + text + "'";
}

Request optionRequest(const ToolCommand& tool, std::string_view argument, HostSystem system) {
  if (argument == "--help" || argument == "-h") return Request::help;
  if (argument == "/?" && system == HostSystem::windows) return Request::help;
  if (argument == "--version") return Request::version;
  if (argument == "--check" && tool.takesCheck) return Request::check;
  return Request::refused;
}

CommandLine refused(const ToolCommand& tool, const std::string& why) {
  CommandLine line;
  line.request = Request::refused;
  line.refusal = fillPattern(tr(refusalPattern), {tool.name, why, tool.synopsis});
  return line;
}

bool isYes(std::string_view argument) { return argument == "--yes" || argument == "-y"; }

std::optional<CheckFormat> formatNamed(std::string_view name) {
  if (name == "gcc") return CheckFormat::gcc;
  if (name == "json") return CheckFormat::json;
  if (name == "sarif") return CheckFormat::sarif;
  if (name == "diff") return CheckFormat::diff;
  return std::nullopt;
}

}  // namespace

int sourceOfOperand(std::string_view path, HostSystem system) {
  const std::size_t slash = path.find_last_of(system == HostSystem::windows ? "/\\:" : "/");
  std::string name(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
  // Windows finds a file by its name whatever its case.
  if (system == HostSystem::windows)
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  static constexpr std::string_view sources[] = {"map.dtf", "group.dtf", "card.dtf"};
  for (int i = 0; i < 3; ++i)
    if (name == sources[i]) return i;
  return -1;
}

// One of --help, --version and --check, alone or (the check) with its format
// and files, or a run with or without --yes; operands only after --check, and
// "--" ends the options.
CommandLine readCommandLine(const ToolCommand& tool, std::span<const std::string_view> arguments,
                            HostSystem system) {
  CommandLine line;
  std::vector<std::string_view> requests;  // --help, --version, --check, each as given
  std::vector<std::string_view> operands;
  std::string_view formatGiven, yesGiven;
  bool optionsEnd = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (!optionsEnd && argument == "--" && tool.takesCheck) {
      optionsEnd = true;
    } else if (optionsEnd || !argument.starts_with("-") || argument == "-") {
      if (!optionsEnd && optionRequest(tool, argument, system) == Request::help) {
        requests.push_back(argument);
        continue;
      }
      if (argument.starts_with("-") && !optionsEnd)
        return refused(tool, fillPattern(tr(unknownOptionPattern), {shown(argument, system)}));
      operands.push_back(argument);
    } else if (optionRequest(tool, argument, system) != Request::refused) {
      requests.push_back(argument);
    } else if (tool.takesCheck && argument == "--fix") {
      line.fix = true;
    } else if (tool.takesCheck && argument == "--suggested-fixes") {
      line.suggestedFixes = true;
    } else if (isYes(argument)) {
      yesGiven = argument;
      line.yes = true;
    } else if (tool.takesCheck && (argument == "--format" || argument.starts_with("--format="))) {
      std::string_view name;
      if (argument == "--format") {
        if (i + 1 == arguments.size()) return refused(tool, std::string(tr(formatMissing)));
        name = arguments[++i];
      } else {
        name = argument.substr(std::string_view("--format=").size());
      }
      const std::optional<CheckFormat> format = formatNamed(name);
      if (!format) return refused(tool, fillPattern(tr(unknownFormatPattern), {shown(name, system)}));
      formatGiven = argument;
      line.format = *format;
    } else {
      return refused(tool, fillPattern(tr(unknownOptionPattern), {shown(argument, system)}));
    }
  }
  const bool check = requests.size() == 1 && requests[0] == "--check";
  if (!check) {
    for (const std::string_view operand : operands)
      return refused(tool, fillPattern(tr(unexpectedArgumentPattern), {shown(operand, system)}));
  }
  if (requests.size() > 1)
    return refused(
        tool, fillPattern(tr(oneAtATimePattern), {shown(requests[0], system), shown(requests[1], system)}));
  if (!requests.empty() && !yesGiven.empty())
    return refused(tool,
                   fillPattern(tr(oneAtATimePattern), {shown(requests[0], system), shown(yesGiven, system)}));
  if (!formatGiven.empty() && !check) return refused(tool, std::string(tr(formatWithoutCheck)));
  if (line.fix && !check) return refused(tool, std::string(tr(fixWithoutCheck)));
  if (line.fix && line.format == CheckFormat::diff) return refused(tool, std::string(tr(fixWithDiff)));
  if (line.suggestedFixes && !line.fix && !(check && line.format == CheckFormat::diff))
    return refused(tool, std::string(tr(suggestedWithoutFix)));
  if (requests.empty()) {
    line.request = Request::run;
    return line;
  }
  line.request = optionRequest(tool, requests[0], system);
  if (!check) line.format = CheckFormat::gcc;
  for (const std::string_view operand : operands) {
    if (sourceOfOperand(operand, system) < 0)
      return refused(tool, fillPattern(tr(notASourcePattern), {shown(operand, system)}));
    line.files.emplace_back(operand);
  }
  return line;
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
    text += fillPattern(tr("The console speaks Shift_JIS (code page 932). In a console window the tool\n"
                           "switches the window to code page 932 (as chcp 932 does) for the run and\n"
                           "puts the previous code page back at the end, so the Japanese lines read\n"
                           "correctly. Redirected to a file or a pipe it writes the Shift_JIS bytes;\n"
                           "DATATOOLS_CONSOLE=utf-8 writes UTF-8 there too (and switches a console\n"
                           "window to UTF-8), DATATOOLS_CONSOLE=cp932 the bytes.\n"
                           "/? shows this text too.\n"
                           "The full manual is in the sources: README.md, and the manual page\n"
                           "%1/%1.1.\n"),
                        {name});
  } else {
    text += fillPattern(tr("The console speaks Shift_JIS (code page 932). On a terminal whose locale\n"
                           "is installed and UTF-8 it is shown in UTF-8; LC_ALL=C %1 shows the\n"
                           "bytes themselves. A pipe or a file gets the Shift_JIS bytes, unless\n"
                           "DATATOOLS_CONSOLE=utf-8 asks for UTF-8 there too (cp932: the bytes even\n"
                           "on a UTF-8 terminal):\n"
                           "  DATATOOLS_CONSOLE=utf-8 %1 --yes > log\n"
                           "The full manual: man %1, or README.md in the sources.\n"),
                        {name});
  }
  return text;
}

CommandLine answerCommandLine(const ToolCommand& tool, int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const CommandLine command = readCommandLine(tool, arguments);
  switch (command.request) {
    case Request::run:
    case Request::check:
      return command;
    case Request::help: {
      const std::string help = helpText(tool);
      for (std::string_view rest = help; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        writeOwnLine(consoleOutput(), rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      }
      finishRun();
    }
    case Request::version:
      for (const std::string& line : versionLines(tool)) writeOwnLine(consoleOutput(), line);
      finishRun();
    case Request::refused:
      break;
  }
  // Straight to the host: one line, and nothing of the console's is under way.
  const std::string line = command.refusal + std::string(ownLineEnd);
  Host& host = runHost();
  host.write(host.standardError(), reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
  endProcess(usageExitCode);
}

void answerConsoleRequest(const ToolCommand& tool, const char* value) {
  if (value == nullptr) return;
  const std::string_view asked = value;
  if (asked.empty() || asked == "auto") {
    runHost().chooseConsoleText(ConsoleText::automatic);
  } else if (asked == "utf-8") {
    runHost().chooseConsoleText(ConsoleText::utf8);
  } else if (asked == "cp932") {
    runHost().chooseConsoleText(ConsoleText::cp932);
  } else {
    std::string line =
        fillPattern(tr(ignoredConsolePattern), {tool.name, consoleVariable, shown(asked, buildSystem)});
    line += ownLineEnd;
    Host& host = runHost();
    host.write(host.standardError(), reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
  }
}

std::vector<std::string> versionLines(const ToolCommand& tool) {
  return {std::string(tool.name) + " " + std::string(version), "Copyright (C) 2026 datatools team",
          "License: MIT <https://opensource.org/licenses/MIT>",
          "This is free software: you are free to change and redistribute it.",
          "There is NO WARRANTY, to the extent permitted by law."};
}

}  // namespace datacore
