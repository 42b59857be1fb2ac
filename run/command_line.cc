#include "run/command_line.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "datacore/digits.h"
#include "datacore/version.h"
#include "host/host.h"
#include "host/text_encoding.h"
#include "run/console.h"
#include "run/exit_codes.h"
#include "run/messages.h"
#include "run/run.h"
#include "run/run_failure.h"
#include "run/text_pattern.h"

namespace datacore {

constexpr Segment here{0x100C};

namespace {

// The refusals' words, each given to tr where it is used.
// TRANSLATORS: the one line of a refused command line, on standard error; %1
// is the tool's name (datainit), %2 why it was refused (one of the messages
// below), %3 the tool's usage as typed ("datainit [--yes] | --check
// [--format=FORMAT] [FILE...] | --help | --version"), which stays English.
constexpr std::string_view refusalPattern = N_("%1: %2; usage: %3");
// TRANSLATORS: %1 is the option as typed, in quotes ('--force').
constexpr std::string_view unknownOptionPattern = N_("unknown option %1");
constexpr std::string_view unexpectedArgumentPattern =
    // TRANSLATORS: %1 is the argument as typed, in quotes ('../game').
    N_("unexpected argument %1 (it takes no file or folder: it works in the current folder)");
// TRANSLATORS: %1 and %2 are two of the options given, in quotes, as typed
// ('--help' and '--version').
constexpr std::string_view oneAtATimePattern = N_("one option at a time, not %1 and %2");
// TRANSLATORS: %1 is an option ("--format", or "--" that ends the options),
// %2 the request it belongs to ("--check").
constexpr std::string_view goesWithPattern = N_("%1 goes with %2");
// TRANSLATORS: a line on standard error when the console's variable holds a
// value the tools do not know; %1 is the tool's name, %2 the variable's name
// (DATATOOLS_CONSOLE), %3 its value as set, in quotes ('latin1').
constexpr std::string_view ignoredConsolePattern = N_("%1: %2=%3 is ignored: it takes utf-8, cp932 or auto");

constexpr std::string_view optionsEnd = "--";

Request optionRequest(const ToolCommand& tool, std::string_view argument, HostSystem system) {
  if (argument == "--help" || argument == "-h") return Request::help;
  if (argument == "/?" && system == HostSystem::windows) return Request::help;
  if (argument == "--version") return Request::version;
  if (!tool.own.option.empty() && argument == tool.own.option) return Request::own;
  if (!tool.serve.empty() && argument == tool.serve) return Request::serve;
  return Request::refused;
}

CommandLine refused(const ToolCommand& tool, const std::string& why) {
  CommandLine line;
  line.request = Request::refused;
  line.refusal = refusalOf(tool, why);
  return line;
}

bool isYes(std::string_view argument) { return argument == "--yes" || argument == "-y"; }

// The arguments sorted by what they are, each kept as given, before the line
// is judged as a whole.
struct SortedArguments {
  std::vector<std::string_view> requests;  // --help, --version, the own request's option
  std::vector<std::string_view> yes;
  std::vector<OptionGiven> options;
  std::vector<std::string_view> operands;
  std::string refusal;  // the first argument that is no option of the tool, or "--" out of place
};

// The own request's option that the argument is, with its value: "--format=json",
// or "--format" and the argument after it, which `at` then passes.
std::optional<OptionGiven> ownOption(const ToolCommand& tool, std::span<const std::string_view> arguments,
                                     std::size_t& at) {
  const std::string_view argument = arguments[at];
  for (const std::string_view name : tool.own.flags)
    if (argument == name) return OptionGiven{name, argument, std::nullopt};
  for (const std::string_view name : tool.own.options) {
    if (argument == name) {
      if (at + 1 == arguments.size()) return OptionGiven{name, argument, std::nullopt};
      return OptionGiven{name, argument, arguments[++at]};
    }
    if (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=')
      return OptionGiven{name, argument, argument.substr(name.size() + 1)};
  }
  return std::nullopt;
}

// Where "--" stands: it ends the options, so that a file may begin with '-',
// only after the request that takes files.
SortedArguments sortArguments(const ToolCommand& tool, std::span<const std::string_view> arguments,
                              HostSystem system) {
  SortedArguments sorted;
  bool ended = false;
  const auto refuse = [&](std::string why) {
    sorted.refusal = std::move(why);
    return sorted;
  };
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    const Request request = ended ? Request::refused : optionRequest(tool, argument, system);
    if (ended || (request == Request::refused && !argument.starts_with("-"))) {
      sorted.operands.push_back(argument);
    } else if (request != Request::refused) {
      sorted.requests.push_back(argument);
    } else if (isYes(argument)) {
      sorted.yes.push_back(argument);
    } else if (argument == optionsEnd && !tool.own.option.empty()) {
      const bool afterOwn =
          std::find(sorted.requests.begin(), sorted.requests.end(), tool.own.option) != sorted.requests.end();
      if (!afterOwn) return refuse(fillPattern(tr(goesWithPattern), {optionsEnd, tool.own.option}));
      ended = true;
    } else if (std::optional<OptionGiven> option = ownOption(tool, arguments, at)) {
      sorted.options.push_back(*option);
    } else {
      return refuse(fillPattern(tr(unknownOptionPattern), {shownArgument(argument, system)}));
    }
  }
  return sorted;
}

// The option given a second time and its first, as given; (--yes and -y are
// one option, judged apart.
std::optional<std::pair<std::string_view, std::string_view>> repeatedOption(
    const std::vector<OptionGiven>& options) {
  for (std::size_t i = 0; i < options.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (options[i].name == options[j].name) return std::pair{options[j].given, options[i].given};
  return std::nullopt;
}

// The refusal of arguments that are each an option of the tool but do not go
// together, or empty: one request, or a run with --yes once; operands and the
// own request's options only with it, each option once.
std::string judgedTogether(const ToolCommand& tool, const SortedArguments& sorted, HostSystem system) {
  const auto oneAtATime = [&](std::string_view first, std::string_view second) {
    return fillPattern(tr(oneAtATimePattern), {shownArgument(first, system), shownArgument(second, system)});
  };
  const bool own = sorted.requests.size() == 1 && sorted.requests[0] == tool.own.option;
  if (!own && !sorted.operands.empty())
    return fillPattern(tr(unexpectedArgumentPattern), {shownArgument(sorted.operands[0], system)});
  if (sorted.requests.size() > 1) return oneAtATime(sorted.requests[0], sorted.requests[1]);
  if (!sorted.requests.empty() && !sorted.yes.empty()) return oneAtATime(sorted.requests[0], sorted.yes[0]);
  if (sorted.yes.size() > 1) return oneAtATime(sorted.yes[0], sorted.yes[1]);
  if (!own && !sorted.options.empty())
    return fillPattern(tr(goesWithPattern), {sorted.options[0].name, tool.own.option});
  if (const auto repeated = repeatedOption(sorted.options))
    return oneAtATime(repeated->first, repeated->second);
  return "";
}

}  // namespace

// An argument as the refusal shows it: control bytes as \xNN, so that the
// message stays one line and shows what was typed, and no more than
// shownArgumentLimit bytes of it, so that a huge argument gives no huge line.
// The cut falls between characters: an escape stays whole, and so does a
// character of a terminal's typing.
// A POSIX terminal types UTF-8, but the refusal speaks the console's code page
// 932 like every line of the tools (and is converted back where the locale is
// UTF-8): a UTF-8 character is shown in code page 932, and where it has none
// there, or is no UTF-8, its bytes as \xNN. Windows hands the arguments over in
// its own code page, which they keep.
std::string shownArgument(std::string_view argument, HostSystem system) {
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

std::string refusalOf(const ToolCommand& tool, std::string_view why) {
  return fillPattern(tr(refusalPattern), {tool.name, why, tool.synopsis});
}

// One of --help, --version and the tool's own request, alone or (the own
// request) with its options and operands, or a run with or without --yes.
CommandLine readCommandLine(const ToolCommand& tool, std::span<const std::string_view> arguments,
                            HostSystem system) {
  SortedArguments sorted = sortArguments(tool, arguments, system);
  if (sorted.refusal.empty()) sorted.refusal = judgedTogether(tool, sorted, system);
  if (!sorted.refusal.empty()) return refused(tool, sorted.refusal);
  CommandLine line;
  line.yes = !sorted.yes.empty();
  if (sorted.requests.empty()) return line;
  line.request = optionRequest(tool, sorted.requests[0], system);
  line.options = std::move(sorted.options);
  line.operands.assign(sorted.operands.begin(), sorted.operands.end());
  return line;
}

std::string helpText(const ToolCommand& tool, HostSystem system) {
  const std::string name(tool.name);
  std::string text(tr(tool.help));
  text += "\n";
  text += tr("Exit codes:\n");
  for (const ExitCodeMeaning& code : exitCodes) {
    if (!endsWith(code, tool.builder)) continue;
    const std::string number = std::to_string(code.code);
    text += std::string(6 - number.size(), ' ') + number + "  " + std::string(tr(code.meaning)) + "\n";
  }
  text += "\n";
  if (system == HostSystem::windows) {
    // TRANSLATORS: the end of the help on Windows; %1 is the tool's name
    // (datainit), twice in the manual page's path "datainit/datainit.1". A
    // line may hold at most 80 bytes in code page 932, where a full-width
    // character takes two.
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
    // TRANSLATORS: the end of the help on Linux; %1 is the tool's name
    // (datainit) each time. A line may hold at most 80 bytes in code page 932,
    // where a full-width character takes two.
    text += fillPattern(tr("The console speaks Shift_JIS (code page 932). On a terminal whose locale\n"
                           "is installed and UTF-8 it is shown in UTF-8; LC_ALL=C %1 shows the\n"
                           "bytes themselves. Under such a locale the tool's own words (this help,\n"
                           "the check's findings, the lines on standard error) reach a pipe or a\n"
                           "file in UTF-8 as well, and the dialogue and the progress lines as their\n"
                           "Shift_JIS bytes, unless DATATOOLS_CONSOLE=utf-8 asks for UTF-8 for all\n"
                           "of them (cp932: the bytes everywhere, even on a UTF-8 terminal):\n"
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
    case Request::own:
    case Request::serve:
      return command;
    case Request::help: {
      runHost().chooseConsoleText(ConsoleText::ownWords);
      takeClosedPipeQuietly();  // datainit --help | head reads what it wants
      const std::string help = helpText(tool);
      for (std::string_view rest = help; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        writeOwnLine(consoleOutput(), rest.substr(0, end), here.at(0x00DB));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      }
      finishRun();
    }
    case Request::version:
      runHost().chooseConsoleText(ConsoleText::ownWords);
      takeClosedPipeQuietly();
      for (const std::string& line : versionLines(tool)) writeOwnLine(consoleOutput(), line, here.at(0x00E1));
      finishRun();
    case Request::refused:
      break;
  }
  refuseCommandLine(command.refusal);
}

void refuseCommandLine(std::string_view refusal) {
  // Straight to the host: one line, and nothing of the console's is under way.
  const std::string line = std::string(refusal) + std::string(ownLineEnd);
  Host& host = runHost();
  host.write(host.standardError(), reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
  endProcess(usageExitCode);
}

namespace {

// A value of DATATOOLS_CONSOLE in any case, and utf-8 also as utf8.
std::optional<ConsoleText> consoleTextNamed(std::string_view value) {
  std::string name(value);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (name.empty() || name == "auto") return ConsoleText::automatic;
  if (name == "utf-8" || name == "utf8") return ConsoleText::utf8;
  if (name == "cp932") return ConsoleText::cp932;
  return std::nullopt;
}

}  // namespace

void answerConsoleRequest(const ToolCommand& tool, const char* value) {
  if (value == nullptr) return;
  if (const std::optional<ConsoleText> chosen = consoleTextNamed(value)) {
    runHost().chooseConsoleText(*chosen);
    return;
  }
  std::string line =
      fillPattern(tr(ignoredConsolePattern), {tool.name, consoleVariable, shownArgument(value, buildSystem)});
  line += ownLineEnd;
  Host& host = runHost();
  host.write(host.standardError(), reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
}

std::vector<std::string> versionLines(const ToolCommand& tool) {
  return {std::string(tool.name) + " " + std::string(version), "Copyright (C) 2026 datatools team",
          "License: MIT <https://opensource.org/licenses/MIT>",
          "This is free software: you are free to change and redistribute it.",
          "There is NO WARRANTY, to the extent permitted by law."};
}

}  // namespace datacore
