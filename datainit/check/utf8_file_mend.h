#pragma once
// The fix of a file saved as UTF-8 (C201): its lines written in Shift_JIS,
// gathered as the first reading goes, since the finding is told before the
// lines are checked.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datainit/check/findings.h"
#include "datainit/check/sources.h"

namespace datainit {

class Utf8FileMend {
 public:
  // A line read, its bytes (those a build keeps), where it begins, and whether it went on past them.
  void lineRead(std::string_view text, std::uint64_t start, bool cut);
  // The last line read is a data line of `source`.
  void dataLine(Source source);
  // The edits that write the file in Shift_JIS; none where a data line cannot
  // be written so with each field in its columns and nothing left to find.
  std::vector<Edit> edits() const;

 private:
  struct Line {
    std::string text;
    std::uint64_t start = 0;
    bool cut = false;
  };
  // A line that is no data line (a comment): written whole where it maps.
  void otherLine(const Line& line);

  std::vector<Edit> edits_;
  Line pending_;
  bool pendingSet_ = false;
  bool failed_ = false;
};

}  // namespace datainit
