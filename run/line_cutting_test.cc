#include "run/line_cutting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "testing/line_pieces.h"

namespace datacore {
namespace {

using testing::run;

// LineStop by name, in its order.
const char* nameOf(LineStop stop) {
  static const char* const names[] = {"none", "CR", "LF", "0x1A"};
  return names[static_cast<int>(stop)];
}

TEST(LineRunTest, StopsAtTheFirstByteThatEndsTheLine) {
  struct Case {
    std::string_view bytes;
    bool lineFeedEnds;
    std::size_t length;
    LineStop stop;
  };
  const std::string longLine = run(200, 'x', "\r");
  const Case cases[] = {
      {"abc", false, 3, LineStop::none},  // the bytes run out: the line goes on
      {"", false, 0, LineStop::none},
      {"abc\rdef", false, 3, LineStop::carriageReturn},
      {"abc\r\ndef", false, 3, LineStop::carriageReturn},  // the LF after it is the line end's
      {"\rabc", false, 0, LineStop::carriageReturn},
      {"ab\x1A\r", false, 2, LineStop::endOfText},
      {"ab\r\x1A", false, 2, LineStop::carriageReturn},
      {"\x1A", false, 0, LineStop::endOfText},
      {"ab\ncd\r", false, 5, LineStop::carriageReturn},  // a lone LF is a byte of the line
      {"ab\ncd", false, 5, LineStop::none},
      {"ab\ncd\r", true, 2, LineStop::lineFeed},  // from a terminal it ends a typed line
      {"ab\r\ncd", true, 2, LineStop::carriageReturn},
      {"a\x1A\nb", true, 1, LineStop::endOfText},
      {"a\nb\x1A", true, 1, LineStop::lineFeed},
      {"\n", true, 0, LineStop::lineFeed},
      // Shift_JIS: no byte of a double-byte character is a stop, whatever its trail byte.
      {"\x83\x5C\x81\x40\r", false, 4, LineStop::carriageReturn},
      {"\x95\x5C\x83\x7E", true, 4, LineStop::none},
      {longLine, false, 200, LineStop::carriageReturn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.bytes << "\" lineFeedEnds " << c.lineFeedEnds);
    const LineRun cut =
        lineRun(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), c.lineFeedEnds);
    EXPECT_EQ(cut.length, c.length);
    EXPECT_STREQ(nameOf(cut.stop), nameOf(c.stop));
  }
}

TEST(LineRunTest, LooksAtTheGivenBytesOnly) {
  // A block ends where the buffer is filled: the stop just past it belongs to the next block.
  const std::string_view bytes = "abc\rdef";
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const LineRun cut = lineRun(data, 3, false);
  EXPECT_EQ(cut.length, 3u);
  EXPECT_STREQ(nameOf(cut.stop), "none");
  const LineRun lineFeedPast = lineRun(reinterpret_cast<const std::uint8_t*>("ab\n"), 2, true);
  EXPECT_EQ(lineFeedPast.length, 2u);
  EXPECT_STREQ(nameOf(lineFeedPast.stop), "none");
}

}  // namespace
}  // namespace datacore
