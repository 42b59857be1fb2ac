#include "datainit/check/line_check.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "datacore/card_lines.h"
#include "datacore/group_lines.h"
#include "datacore/map_lines.h"
#include "datainit/check/line_rules.h"
#include "datainit/check/one_cause.h"

namespace datainit {

using namespace datacore;

namespace {

// The fields of the line, in column order, with what the build's own parser
// makes of each.
std::vector<StoredField> storedFields(Source source, const Text& line) {
  switch (source) {
    case Source::map: {
      const MapRecord place = parseMapLine(line);
      return {{mapGroupField, place.groupNumber, {}},
              {mapNameField, 0, place.name},
              {mapValueField, place.initialValue, {}}};
    }
    case Source::group: {
      const GroupRecord group = parseGroupLine(line);
      return {{groupNameField, 0, group.name}, {groupValueField, group.value, {}}};
    }
    case Source::card: {
      const CardRecord card = parseCardLine(line);
      return {{cardTypeField, card.type, {}},
              {cardP1Field, card.p1, {}},
              {cardP2Field, card.p2, {}},
              {cardP3Field, card.p3, {}},
              {cardMessageField, 0, card.message}};
    }
  }
  return {};
}

// The fields of a data line of the source, in column order.
std::span<const FieldLayout> fieldLayouts(Source source) {
  static constexpr FieldLayout map[] = {mapGroupField, mapNameField, mapValueField};
  static constexpr FieldLayout group[] = {groupNameField, groupValueField};
  static constexpr FieldLayout card[] = {cardTypeField, cardP1Field, cardP2Field, cardP3Field,
                                         cardMessageField};
  // In the order of Source, as sources.h's table of names is.
  static constexpr std::span<const FieldLayout> layouts[] = {map, group, card};
  return layouts[static_cast<std::size_t>(source)];
}

// The rules of a data line, in the order their findings are told at one place:
// those of the line as a whole, then each field's from the first field on,
// then those after the fields. Every kind of line runs the same rules of its
// fields; a map line has its place's group too.
constexpr LineRule lineRules[] = {utf8LineRule, emptyLineRule, misplacedMarkRule, otherCommentMarkRule,
                                  noLineOfItsSetRule};
constexpr FieldRule fieldRules[] = {gapRule, textPlaceRule, storedBytesRule, numberRule};
constexpr LineRule afterFieldRules[] = {numberInTextRule, lineEndsEarlyRule, lastNumberRule,
                                        replacementCharacterRule};
constexpr LineRule mapLineRules[] = {noSuchGroupRule};

void take(Findings& all, Findings found) {
  all.insert(all.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

}  // namespace

bool isBlank(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' '; });
}

bool holdsTabForBlanks(Source source, std::string_view line) {
  const std::span<const FieldLayout> fields = fieldLayouts(source);
  const std::size_t end = std::min(line.size(), fields.back().last());
  for (std::size_t at = line.find('\t'); at < end; at = line.find('\t', at + 1)) {
    const std::size_t column = at + 1;
    const bool inText = std::any_of(fields.begin(), fields.end(), [&](const FieldLayout& field) {
      return field.kind == FieldKind::text && column >= field.first && column <= field.last();
    });
    if (!inText) return true;
  }
  return false;
}

std::string tabsAsBlanks(Source source, std::string_view line, std::size_t stop) {
  const std::span<const FieldLayout> fields = fieldLayouts(source);
  std::string out;
  std::size_t shown = 0;  // the columns the editor shows before the next byte
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] != '\t') {
      out += line[at++];
      ++shown;
      continue;
    }
    const std::size_t run = std::min(line.find_first_not_of('\t', at), line.size()) - at;
    const std::size_t from = shown;
    for (std::size_t i = 0; i < run; ++i) shown = (shown / stop + 1) * stop;
    const std::size_t column = out.size() + 1, after = out.size() + (shown - from) + 1;
    const bool pastFields = column > fields.back().last();
    const bool inText = std::any_of(fields.begin(), fields.end(), [&](const FieldLayout& field) {
      return field.kind == FieldKind::text && column >= field.first && column <= field.last() &&
             (at + run == line.size() || (line[at + run] != ' ' && after <= field.last()));
    });
    if (pastFields || inText)
      out.append(run, '\t');
    else
      out.append(shown - from, ' ');
    at += run;
  }
  return out;
}

DataLine::DataLine(Source source, const SetState& set, const Text& line, LineReading reading)
    : source(source),
      set(set),
      line(line),
      text(line.view()),
      cut(reading.cut),
      afterMark(reading.afterMark),
      fields(storedFields(source, line)),
      characters(charactersOf(text, set.encoding)),
      places(placesOf(*this)) {}

Findings placeFindings(const DataLine& data) {
  Findings found;
  // The fields up to the first the line does not reach, that one included: the
  // gap before it may hold what the line ends with.
  for (std::size_t i = 0; i < data.fields.size() && (i == 0 || reached(data, i - 1)); ++i)
    for (const FieldRule rule : fieldRules) take(found, rule(data, i));
  for (const LineRule rule : afterFieldRules) take(found, rule(data));
  return found;
}

std::vector<LineFinding> checkDataLine(Source source, const SetState& set, const Text& line,
                                       LineReading reading) {
  const DataLine data(source, set, line, reading);
  Findings found;
  for (const LineRule rule : lineRules) take(found, rule(data));
  Findings placed = placeFindings(data);
  tabsForBlanksAlone(placed);
  take(found, shiftedFieldsRule(data, placed));
  take(found, std::move(placed));
  if (source == Source::map)
    for (const LineRule rule : mapLineRules) take(found, rule(data));
  return keptOfDataLine(std::move(found), data);
}

}  // namespace datainit
