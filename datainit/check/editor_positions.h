#pragma once
// Where the bytes of a build's lines stand for a person in an editor. A build
// ends a line at a CR (CR LF or alone) and reads a lone LF as a byte of the line;
// an editor ends a line at each of the three. So one line of a build can be
// several lines on the screen, and a place in a finding is counted the editor's
// way, from what the text file tells of each line as it reads it.

#include <cstdint>
#include <vector>

#include "run/text_file.h"

namespace datainit {

struct EditorPlace {
  std::uint64_t line = 1;
  std::uint64_t column = 1;
};

class EditorPositions {
 public:
  // A lone LF at byte `index` of the line being read (index from 0).
  void lineFeedAt(std::uint64_t index);
  // The line has been read: from here on places are in it, and the next line
  // begins after its line end.
  void lineRead(const datacore::LineShape& shape);

  // The place of byte `index` of the last line read; its length is the place
  // just after its last byte.
  EditorPlace placeOf(std::uint64_t index) const;

  // The lone LFs of the last line read that are kept to be placed (the first
  // `keptLineFeeds`), and how many there were in all.
  const std::vector<std::uint64_t>& lineFeeds() const { return current_; }
  std::uint64_t lineFeedCount() const { return count_; }

  // A line holds any number of lone LFs; the places of this many are kept.
  static constexpr std::size_t keptLineFeeds = 1024;

 private:
  EditorPlace start_;  // of the last line read
  EditorPlace next_;   // where the next line begins
  std::vector<std::uint64_t> current_, reading_;
  std::uint64_t count_ = 0, readingCount_ = 0;
};

}  // namespace datainit
