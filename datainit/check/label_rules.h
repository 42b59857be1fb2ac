#pragma once
// The rules of a file's labels (columns 1-2, which a build never reads): where
// they part from the order of the data lines.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "datacore/short_string.h"
#include "datainit/check/line_check.h"
#include "datainit/check/source_check.h"

namespace datainit {

// The label the exporter writes on the data line at `position` (from 0, from 1
// for cards), in columns 1-2.
datacore::Text labelDue(Source source, std::size_t position);

// Whether the label of a data line reads as a number, and whether that is the
// number of the label due.
enum class Label { none, agrees, differs };
Label labelOf(Source source, const datacore::Text& line, std::size_t position);

// Where the labels of a map or group file first part from the count of data
// lines, or a line repeats the one before it: where a line most likely went
// missing or was doubled, as the findings about the count say it.
class LabelWatch {
 public:
  explicit LabelWatch(Source source) : first_(source == Source::map ? 0 : 1) {}

  // The data line at `index` (from 0), in editor line `editorLine`.
  void dataLine(const datacore::Text& line, std::uint64_t editorLine, int index);
  // " (...)" for a message about the count, or "".
  std::string hint() const;

 private:
  int first_;
  bool labelled_ = false;
  datacore::Text previous_;
  std::string hint_;
};

// In a file labelled in order, a label with another number than a build gives
// its line: told once for each run of such lines, at its first. A file whose
// labels do not mostly follow each other (all 01) is not labelled so, and its
// labels tell nothing; after a comment that a byte order mark made a data line,
// the labels count from the line after it.
class LabelCheck {
 public:
  LabelCheck(Source source, const SourceJudgement& judged)
      : source_(source), labelled_(judged.labelledInOrder), shift_(judged.commentAfterMark ? 1 : 0) {}

  // The finding for the data line at `at` (from 0, from 1 for cards), at the
  // line's start, if any.
  std::optional<LineFinding> dataLine(const datacore::Text& line, std::size_t at);

 private:
  Source source_;
  bool labelled_;
  std::size_t shift_;
  bool inRun_ = false;
};

}  // namespace datainit
