#include "datainit/check/editor_positions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace datainit {
namespace {

using datacore::LineEnd;
using datacore::LineShape;

// The shape a text file tells of a line of `length` bytes whose lone LFs stand
// at `lineFeeds`, after the watcher was told of each of them.
void readLine(EditorPositions& positions, std::uint64_t length, const std::vector<std::uint64_t>& lineFeeds,
              LineEnd end) {
  LineShape shape;
  shape.length = length;
  shape.lineFeeds = lineFeeds.size();
  shape.afterLastLineFeed = lineFeeds.empty() ? length : length - lineFeeds.back() - 1;
  shape.end = end;
  for (std::uint64_t index : lineFeeds) positions.lineFeedAt(index);
  positions.lineRead(shape);
}

std::string placeText(const EditorPositions& positions, std::uint64_t index) {
  const EditorPlace place = positions.placeOf(index);
  return std::to_string(place.line) + ":" + std::to_string(place.column);
}

TEST(EditorPositionsTest, CountsLinesAsAnEditorShowsThem) {
  EditorPositions positions;
  readLine(positions, 3, {}, LineEnd::crLf);  // "abc" CR LF
  EXPECT_EQ(placeText(positions, 0), "1:1");
  EXPECT_EQ(placeText(positions, 3), "1:4");  // just after its last byte

  readLine(positions, 2, {}, LineEnd::cr);  // "de" CR
  EXPECT_EQ(placeText(positions, 1), "2:2");

  // "x" LF "yz" LF "w" CR LF: three lines of an editor in one line of the build.
  readLine(positions, 6, {1, 4}, LineEnd::crLf);
  EXPECT_EQ(placeText(positions, 0), "3:1");
  EXPECT_EQ(placeText(positions, 1), "3:2");  // the LF ends the editor's line
  EXPECT_EQ(placeText(positions, 2), "4:1");
  EXPECT_EQ(placeText(positions, 3), "4:2");
  EXPECT_EQ(placeText(positions, 5), "5:1");
  EXPECT_EQ(placeText(positions, 6), "5:2");
  EXPECT_EQ(positions.lineFeeds(), (std::vector<std::uint64_t>{1, 4}));
  EXPECT_EQ(positions.lineFeedCount(), 2u);

  readLine(positions, 1, {}, LineEnd::lf);  // a typed line, ended by its LF
  EXPECT_EQ(placeText(positions, 0), "6:1");
  EXPECT_TRUE(positions.lineFeeds().empty());
  EXPECT_EQ(positions.lineFeedCount(), 0u);

  readLine(positions, 0, {}, LineEnd::crLf);  // an empty line
  EXPECT_EQ(placeText(positions, 0), "7:1");
  readLine(positions, 2, {0, 1}, LineEnd::crLf);  // LF LF
  EXPECT_EQ(placeText(positions, 0), "8:1");
  EXPECT_EQ(placeText(positions, 1), "9:1");
  EXPECT_EQ(placeText(positions, 2), "10:1");
  readLine(positions, 1, {}, LineEnd::crLf);
  EXPECT_EQ(placeText(positions, 0), "11:1");
}

TEST(EditorPositionsTest, TheEndOfTheTextStandsRightAfterTheLastLine) {
  struct Case {
    const char* what;
    std::uint64_t length;
    std::vector<std::uint64_t> lineFeeds;
    LineEnd end;
    std::string endPlace;  // of the line past the end of the text
  };
  const Case cases[] = {
      {"a last line without line end", 3, {}, LineEnd::endOfFile, "2:4"},
      {"a last line ended by 0x1A", 3, {}, LineEnd::endOfText, "2:4"},
      {"an LF inside it", 5, {2}, LineEnd::endOfFile, "3:3"},  // "ab" LF "cd"
      {"an LF as its last byte", 3, {2}, LineEnd::endOfFile, "3:1"},
      {"a last line ended by CR LF", 3, {}, LineEnd::crLf, "3:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorPositions positions;
    readLine(positions, 4, {}, LineEnd::crLf);  // the line before
    readLine(positions, c.length, c.lineFeeds, c.end);
    readLine(positions, 0, {}, LineEnd::endOfFile);  // the empty line past the end
    EXPECT_EQ(placeText(positions, 0), c.endPlace);
  }
}

}  // namespace
}  // namespace datainit
