#pragma once
// The fix of a file whose runs of blanks an editor turned into tabs (C116):
// each tab that stands for blanks written as the blanks the editor showed,
// gathered as the first reading goes, since the finding is told before the
// lines are checked.

#include <cstdint>
#include <string_view>
#include <vector>

#include "datainit/check/findings.h"
#include "datainit/check/sources.h"

namespace datainit {

class TabsMend {
 public:
  // A data line of `source` a build reads, where it begins, and whether it went on past the bytes a build
  // keeps.
  void dataLine(Source source, std::string_view line, std::uint64_t start, bool cut);
  // The edits that give each field its columns; none where a line has no
  // reading that checks clean, or two that store different records.
  std::vector<Edit> edits() const;

 private:
  // What one tab stop makes of the lines: their edits, and whether it gave
  // every tabbed line, or any, a line that checks clean.
  struct Reading {
    std::vector<Edit> edits;
    bool all = true, any = false;
  };
  Reading eight_, four_;
  bool twoReadings_ = false;
};

}  // namespace datainit
