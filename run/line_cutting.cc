#include "run/line_cutting.h"

#include <cstring>

namespace datacore {

LineRun lineRun(const std::uint8_t* bytes, std::size_t size, bool lineFeedEnds) {
  LineRun run{size, LineStop::none};
  // memchr for each stop byte keeps a long line a few passes over its block.
  const auto stopAt = [&](std::uint8_t stop, LineStop kind) {
    if (run.length == 0) return;
    if (const void* found = std::memchr(bytes, stop, run.length)) {
      run.length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes);
      run.stop = kind;
    }
  };
  stopAt(carriageReturn, LineStop::carriageReturn);
  stopAt(endOfTextMark, LineStop::endOfText);
  if (lineFeedEnds) stopAt(lineFeed, LineStop::lineFeed);
  return run;
}

}  // namespace datacore
