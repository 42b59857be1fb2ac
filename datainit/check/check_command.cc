#include "datainit/check/check_command.h"

#include <optional>
#include <span>

#include "run/messages.h"
#include "run/text_pattern.h"

namespace datainit {

using namespace datacore;

namespace {

constexpr std::string_view notASourcePattern =
    // TRANSLATORS: %1 is the file named for --check, in quotes, as typed
    // ('notes.txt').
    N_("%1 is no file to check: its name must be map.dtf, group.dtf or card.dtf");

constexpr std::string_view suggestedWithoutFix = N_("--suggested-fixes goes with --fix or --format=diff");
constexpr std::string_view fixWithDiff = N_("--format=diff writes nothing: it goes without --fix");

// An option of the check with its values, whose places in `values` are the
// values of its enumeration.
struct ValueOption {
  std::string_view name;
  std::span<const std::string_view> values;
  std::string_view missing;         // the refusal of the option without a value
  std::string_view unknownPattern;  // the refusal of a value it does not take, %1 the value
};

constexpr std::string_view formats[] = {"gcc", "json", "sarif", "github", "diff"};
constexpr std::string_view columnUnits[] = {"display", "char"};
constexpr std::string_view severities[] = {"error", "warning"};

constexpr ValueOption valueOptions[] = {
    {checkOptions[0], formats, N_("--format wants a format: gcc, json, sarif, github or diff"),
     // TRANSLATORS: %1 is the format as typed, in quotes ('xml').
     N_("unknown format %1 (it takes gcc, json, sarif, github or diff)")},
    {checkOptions[1], columnUnits, N_("--column-unit wants a unit: display or char"),
     // TRANSLATORS: %1 is the column unit as typed, in quotes ('bytes').
     N_("unknown column unit %1 (it takes display or char)")},
    {checkOptions[2], severities, N_("--fail-on wants a severity: error or warning"),
     // TRANSLATORS: %1 is the severity as typed, in quotes ('info').
     N_("unknown severity %1 (it takes error or warning)")},
};

// The place of the option's value among those it takes, or the refusal.
std::optional<std::size_t> valueOf(const OptionGiven& given, HostSystem system, std::string& refusal) {
  for (const ValueOption& option : valueOptions) {
    if (option.name != given.name) continue;
    if (!given.value) {
      refusal = tr(option.missing);
      return std::nullopt;
    }
    for (std::size_t i = 0; i < option.values.size(); ++i)
      if (*given.value == option.values[i]) return i;
    refusal = fillPattern(tr(option.unknownPattern), {shownArgument(*given.value, system)});
    return std::nullopt;
  }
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

CheckRequest readCheckRequest(const ToolCommand& tool, const CommandLine& line, HostSystem system) {
  CheckRequest check;
  std::string why;
  for (const OptionGiven& given : line.options) {
    if (given.name == checkFlags[0] || given.name == checkFlags[1]) {
      (given.name == checkFlags[0] ? check.fix : check.suggestedFixes) = true;
      continue;
    }
    const std::optional<std::size_t> value = valueOf(given, system, why);
    if (!value) {
      check.refusal = refusalOf(tool, why);
      return check;
    }
    if (given.name == checkOptions[0]) check.format = static_cast<CheckFormat>(*value);
    if (given.name == checkOptions[1]) check.columnUnit = static_cast<ColumnUnit>(*value);
    if (given.name == checkOptions[2]) check.failOn = static_cast<FailOn>(*value);
  }
  // The diff shows what --fix would write, and writes nothing itself.
  if (check.fix && check.format == CheckFormat::diff) {
    check.refusal = refusalOf(tool, tr(fixWithDiff));
    return check;
  }
  if (check.suggestedFixes && !check.fix && check.format != CheckFormat::diff) {
    check.refusal = refusalOf(tool, tr(suggestedWithoutFix));
    return check;
  }
  for (const std::string& operand : line.operands) {
    if (sourceOfOperand(operand, system) < 0) {
      check.refusal = refusalOf(tool, fillPattern(tr(notASourcePattern), {shownArgument(operand, system)}));
      return check;
    }
    check.files.push_back(operand);
  }
  return check;
}

CheckRequest answerCheckRequest(const ToolCommand& tool, const CommandLine& line) {
  CheckRequest check = readCheckRequest(tool, line);
  if (!check.refusal.empty()) refuseCommandLine(check.refusal);
  return check;
}

}  // namespace datainit
