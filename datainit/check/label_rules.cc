#include "datainit/check/label_rules.h"

#include "datacore/card_lines.h"
#include "datacore/digits.h"
#include "datacore/field_codec.h"
#include "datainit/check/line_rules.h"
#include "run/messages.h"
#include "run/text_pattern.h"

namespace datainit {

using namespace datacore;

Text labelDue(Source source, std::size_t position) {
  const auto number = static_cast<int>(position);
  switch (source) {
    case Source::map:
      return twoDigitText(number);
    case Source::group:
      return twoDigitText(number + 1);
    case Source::card:
      return cardNumberText(number);
  }
  return {};
}

Label labelOf(Source source, const Text& line, std::size_t position) {
  const ParsedNumber label = parseNumber(columnView(line.view(), 1, labelWidth));
  if (label.errorPosition != 0) return Label::none;
  return label.value == parseNumber(labelDue(source, position)).value ? Label::agrees : Label::differs;
}

void LabelWatch::dataLine(const Text& line, std::uint64_t editorLine, int index) {
  if (!hint_.empty()) return;
  if (index > 0 && line == previous_) {
    // TRANSLATORS: %1 is the number of an editor line.
    hint_ = fillPattern(tr("line %1 repeats the data line before it"), {decimal(editorLine)});
  } else {
    const ParsedNumber label = parseNumber(columnText(line, 1, labelWidth));
    const int due = first_ + index;
    if (label.errorPosition == 0 && label.value == due) {
      labelled_ = true;
    } else if (labelled_) {
      hint_ =
          // TRANSLATORS: %1 is the number of an editor line, %2 the label due there ("17").
          fillPattern(tr("the labels in columns 1-2 first part from the count in line %1, where %2 is due"),
                      {decimal(editorLine), twoDigitText(due).view()});
    } else {
      hint_ = " ";  // the file is not labelled in order: nothing to tell
    }
  }
  previous_ = line;
}

// TRANSLATORS: %1 is what the labels tell, in parentheses after a message.
std::string LabelWatch::hint() const { return hint_.size() > 1 ? fillPattern(tr(" (%1)"), {hint_}) : ""; }

std::optional<LineFinding> LabelCheck::dataLine(const Text& line, std::size_t at) {
  if (at < shift_) return {};
  const std::size_t position = at - shift_;
  const bool differs = labelled_ && labelOf(source_, line, position) == Label::differs;
  const bool first = differs && !inRun_;
  inRun_ = differs;
  if (!first) return {};
  const std::string label(columnView(line.view(), 1, labelWidth));
  const std::string number = decimal(source_ == Source::group ? position + 1 : position);
  const std::string due(labelDue(source_, position).view());
  return LineFinding{
      FindingKind::labelNotItsNumber, 0,
      due == number || due == "0" + number
          ? fillPattern(
                // TRANSLATORS: %1 is the label as written, %2 the record ("place", "group", "card"), %3 its
                // number by the order of the lines.
                tr("the label %1 in columns 1-2 is not the number a build gives this line: it never "
                   "reads the label, and by the order of the data lines the line is %2 %3 (the labels "
                   "right after it that part from the order too are not told again)"),
                {label, recordOf(source_), number})
          : fillPattern(
                // TRANSLATORS: %1 is the label as written, %2 the record ("place", "group", "card"), %3 its
                // number by the order of the lines, %4 the label that number has ("07").
                tr("the label %1 in columns 1-2 is not the number a build gives this line: it never "
                   "reads the label, and by the order of the data lines the line is %2 %3, labelled %4 "
                   "(the labels right after it that part from the order too are not told again)"),
                {label, recordOf(source_), number, due}),
      label};
}

}  // namespace datainit
