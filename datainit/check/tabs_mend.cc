#include "datainit/check/tabs_mend.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "datainit/check/line_check.h"
#include "datainit/check/source_check.h"

namespace datainit {

using namespace datacore;

namespace {

// The findings that tell a field out of its columns, which a line given its
// columns back has none of.
bool misplaces(FindingKind kind) {
  switch (kind) {
    case FindingKind::gapNotBlank:
    case FindingKind::numberNotRead:
    case FindingKind::numberTooWide:
    case FindingKind::shiftedFields:
    case FindingKind::noLineOfItsSet:
    case FindingKind::textTooLong:
    case FindingKind::cutCharacter:
      return true;
    default:
      return false;
  }
}

// The line with its tabs for blanks expanded at `stop`, where it checks clean:
// no finding of a field out of its columns, and none of a kind the line did
// not have with its tabs read as they stand (a tab kept in a message, a
// full-width blank, a label out of order are the line's own).
std::optional<std::string> cleanExpansion(Source source, std::string_view line, std::size_t stop) {
  std::string expanded = tabsAsBlanks(source, line, stop);
  if (expanded.size() > Text::capacity) return std::nullopt;
  const std::vector<LineFinding> before = checkDataLine(source, SetState{}, Text(line));
  const std::vector<LineFinding> after = checkDataLine(source, SetState{}, Text(expanded));
  const bool clean = std::all_of(after.begin(), after.end(), [&](const LineFinding& f) {
    return !misplaces(f.kind) && std::any_of(before.begin(), before.end(),
                                             [&](const LineFinding& had) { return had.kind == f.kind; });
  });
  if (!clean) return std::nullopt;
  return expanded;
}

}  // namespace

void TabsMend::dataLine(Source source, std::string_view line, std::uint64_t start, bool cut) {
  // A line whose tabs are all its texts' own is no part of the mend.
  if (tabsAsBlanks(source, line, 8) == line && tabsAsBlanks(source, line, 4) == line) return;
  if (cut) {
    eight_.all = four_.all = false;
    return;
  }
  const std::optional<std::string> eight = cleanExpansion(source, line, 8),
                                   four = cleanExpansion(source, line, 4);
  // Two stops that store different records are two readings of the line.
  if (eight && four && storedRecord(source, Text(*eight)) != storedRecord(source, Text(*four)))
    twoReadings_ = true;
  for (auto [reading, expanded] : {std::pair{&eight_, &eight}, std::pair{&four_, &four}}) {
    reading->any = reading->any || expanded->has_value();
    reading->all = reading->all && expanded->has_value();
    if (*expanded && **expanded != line) reading->edits.push_back({start, line.size(), **expanded});
  }
}

std::vector<Edit> TabsMend::edits() const {
  if (twoReadings_) return {};
  // The stop the file's lines agree on: 8, the editors' own, and 4 where 8
  // gives no line its columns.
  const Reading& agreed = eight_.any ? eight_ : four_;
  return agreed.all ? agreed.edits : std::vector<Edit>{};
}

}  // namespace datainit
