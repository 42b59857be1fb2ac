#include "datainit/check/editor_positions.h"

#include <algorithm>

namespace datainit {

void EditorPositions::lineFeedAt(std::uint64_t index) {
  if (reading_.size() < keptLineFeeds) reading_.push_back(index);
  ++readingCount_;
}

void EditorPositions::lineRead(const datacore::LineShape& shape) {
  start_ = next_;
  current_.swap(reading_);
  reading_.clear();
  count_ = readingCount_;
  readingCount_ = 0;
  if (shape.end == datacore::LineEnd::cr || shape.end == datacore::LineEnd::crLf ||
      shape.end == datacore::LineEnd::lf) {
    next_ = {start_.line + shape.lineFeeds + 1, 1};
  } else {
    // The text ends right after the line: its end is the next place.
    next_ = shape.lineFeeds == 0 ? EditorPlace{start_.line, start_.column + shape.length}
                                 : EditorPlace{start_.line + shape.lineFeeds, shape.afterLastLineFeed + 1};
  }
}

EditorPlace EditorPositions::placeOf(std::uint64_t index) const {
  // The lone LFs before the byte, of those kept: every byte a finding names lies
  // among the line's first bytes, which hold fewer than are kept.
  const auto before = std::lower_bound(current_.begin(), current_.end(), index);
  const auto feeds = static_cast<std::uint64_t>(before - current_.begin());
  if (feeds == 0) return {start_.line, start_.column + index};
  return {start_.line + feeds, index - *(before - 1)};
}

}  // namespace datainit
