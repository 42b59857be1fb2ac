// datarestore as a user runs it: dat files written here byte by byte, the
// exact dtf files and console it must give back, and its failure table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "datacore/card_data.h"
#include "datacore/group_data.h"
#include "datacore/map_data.h"
#include "datacore/testing/dat_bytes.h"
#include "datacore/testing/shift_jis.h"
#include "tests/tool_runner.h"

namespace wholetool {
namespace {

using datacore::testing::le16;
using datacore::testing::le32;
using datacore::testing::significantBytes;
using datacore::testing::textField;

using datacore::testing::shiftJisFromUtf8;

struct Place {
  int group;
  std::string name;
  std::int64_t value;
  char nameRest = '\0';
  char extraByte = '\0';
  int extraWord = 0;
};

std::string mapRecord(const Place& p) {
  return std::string(1, static_cast<char>(p.group)) + textField(14, p.name, p.nameRest) +
         std::string(1, p.extraByte) + le32(p.value) + le16(p.extraWord);
}

std::string groupRecord(const std::string& name, std::int64_t value, int count = -1) {
  return textField(14, name, '\0', count) + le32(value);
}

struct Card {
  int type, p1, p2;
  std::int64_t p3;
  std::string message;
  char messageRest = '\0';
  std::string filler = "     ";
};

std::string cardRecord(const Card& c) {
  return le16(c.type) + le16(c.p1) + le16(c.p2) + le32(c.p3) + textField(64, c.message, c.messageRest) +
         c.filler;
}

std::string lines(const std::vector<std::string>& each) {
  std::string text;
  for (const std::string& line : each) text += line + "\r\n";
  return text;
}

std::string text(const datacore::Text& line) { return std::string(line.view()); }

template <typename... Args>
std::string formatted(const char* format, Args... args) {
  char line[128];
  std::snprintf(line, sizeof line, format, args...);
  return line;
}

// A dat file and the dtf file the exporter must make of it.
struct DataSet {
  std::string dat;
  std::string dtf;
};

// map.dat of 53 records (two more than are exported) and its map.dtf.
// Most records follow a pattern; the hand-picked ones show the edges.

DataSet mapData() {
  DataSet data;
  std::vector<std::string> expected(datacore::mapHeadingLines.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = text(datacore::mapHeadingLines[i]);
  for (int i = 0; i < 53; ++i) {
    Place place{i % 13 + 1, formatted("PLACE%02d", i), (i * 7) % 100};
    std::string line =
        formatted("%02d %02d %-14s %02d ", i, place.group, place.name.c_str(), static_cast<int>(place.value));
    switch (i) {
      case 3:                                  // negative one-digit numbers keep both columns
        place = {-1, "\x93\x8C\x8B\x9E", -9};  // 東京
        line = "03 -1 \x93\x8C\x8B\x9E" + std::string(10, ' ') + " -9 ";
        break;
      case 7:  // a full name; 100 does not fit two columns
        place = {99, "ABCDEFGHIJKLMN", 100};
        line = "07 99 ABCDEFGHIJKLMN 00 ";
        break;
      case 19:  // bytes after the name and the extra fields carry nothing
        place = {0, "\x95\x5C\x8E\x51\x93\xB9", 0, '#', '\xEE', 0xBEEF};  // 表参道, 0x5C inside
        line = "19 00 \x95\x5C\x8E\x51\x93\xB9" + std::string(8, ' ') + " 00 ";
        break;
      case 20:
        place = {12, " lead", 123456};
        line = "20 12  lead" + std::string(9, ' ') + " 23 ";
        break;
      case 40:  // values no two columns hold, as only a damaged file has them
        place = {-10, "X", -2147483648LL};
        line = "40 0 X" + std::string(13, ' ') + " 21 ";
        break;
      case 50:
        place = {0, "", 0};
        line = "50 00 " + std::string(14, ' ') + " 00 ";
        break;
      default:
        break;
    }
    data.dat += mapRecord(place);
    if (i > 50) continue;
    if (i % 20 == 0) expected.push_back(text(datacore::mapRulerLine));
    expected.push_back(line);
  }
  data.dtf = lines(expected);
  return data;
}

// group.dat of 15 records and the group.dtf of its first 13.
DataSet groupData() {
  DataSet data;
  std::vector<std::string> expected = {text(datacore::groupHeadingLines[0]),
                                       text(datacore::groupHeadingLines[1])};
  for (int k = 1; k <= 15; ++k) {
    std::string name = formatted("GROUP%02d", k);
    std::int64_t value = (k * 11) % 100;
    int count = -1;
    std::string line = formatted("%02d %-14s %02d ", k, name.c_str(), static_cast<int>(value));
    switch (k) {
      case 1:
        name = "\x8A\xD6\x93\x8C\x88\xEA";  // 関東一
        value = 1;
        line = "01 \x8A\xD6\x93\x8C\x88\xEA" + std::string(8, ' ') + " 01 ";
        break;
      case 5:
        value = -3;
        line = "05 GROUP05        -3 ";
        break;
      case 9:
        value = 1000;
        line = "09 GROUP09        10 ";
        break;
      case 13:  // a count byte over the capacity takes the 14 stored bytes
        name = "ABCDEFGHIJKLMN";
        count = 200;
        value = 7;
        line = "13 ABCDEFGHIJKLMN 07 ";
        break;
      default:
        break;
    }
    data.dat += groupRecord(name, value, count);
    if (k <= 13) expected.push_back(line);
  }
  data.dtf = lines(expected);
  return data;
}

// Card k and its line; cards 1 to 3 are hand-picked.
struct CardAndLine {
  Card card;
  std::string line;
};

CardAndLine numberedCard(int k) {
  // ５マス進む, then x up to the full 64 bytes of a message.
  const std::string full = "\x82\x54\x83\x7D\x83\x58\x90\x69\x82\xDE" + std::string(54, 'x');
  switch (k) {
    case 1:
      return {{-3, -999, 9999, -99999, full}, "01 -3 -999 9999 -99999 " + full};
    case 2:  // 10000 is one byte too wide and moves the later fields
      return {{99, 10000, 0, 999999, ""}, "02 99 10000    0 999999 "};
    case 3:  // seven decimal digits would not fit six columns; hexadecimal does
      return {{0, 0, 0, 1048575, "end", '#', "ZZZZZ"}, "03 00    0    0 $FFFFF end"};
    default: {
      const std::string message = formatted("card %d", k);
      return {{k % 10, k * 3, -k, k * 1000LL, message},
              formatted("%02d %02d %4d %4d %6d %s", k % 100, k % 10, k * 3, -k, k * 1000, message.c_str())};
    }
  }
}

// card.dat: a header counting `count`, with other fields that are not exported,
// and `stored` cards.
std::string cardDat(int count, int stored) {
  std::string dat = cardRecord({count, 7, 8, 9, "header"});
  for (int k = 1; k <= stored; ++k) dat += cardRecord(numberedCard(k).card);
  return dat;
}

std::string cardDtf(int count) {
  std::vector<std::string> expected = {text(datacore::cardHeadingLine)};
  for (int k = 1; k <= count; ++k) {
    if (k % 20 == 1) expected.push_back(text(datacore::cardRulerLine));
    expected.push_back(numberedCard(k).line);
  }
  expected.push_back("//");
  return lines(expected);
}

const std::string dialogue = shiftJisFromUtf8("ＫＸデータをデータファイル化します。") + "\r\n" +
                             shiftJisFromUtf8("カレントディレクトリにあるＤＴＦファイルは初期化されます。") +
                             "\r\n" + shiftJisFromUtf8("よろしいですか？ (Y/N) >") + " \r\n";

// Whether the console is `before` followed by exactly one failure message with `number`.
::testing::AssertionResult stoppedWith(const std::string& output, const std::string& before, int number) {
  static const std::regex message("Runtime error ([0-9]{3}) at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
  std::smatch found;
  const std::string rest = output.substr(std::min(before.size(), output.size()));
  if (output.compare(0, before.size(), before) != 0 || !std::regex_match(rest, found, message) ||
      std::stoi(found[1].str()) != number)
    return ::testing::AssertionFailure() << "console " << ::testing::PrintToString(output);
  return ::testing::AssertionSuccess();
}

// The lines of a text file, without their line ends.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> found;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    found.push_back(bytes.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return found;
}

// Where the ruler lines stand.
std::vector<std::size_t> rulerIndexes(const std::string& bytes) {
  const std::vector<std::string> all = linesOf(bytes);
  std::vector<std::size_t> rulers;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].starts_with(";- --")) rulers.push_back(i);
  return rulers;
}

// The three dat files of a complete export with three cards (and two more stored).
void putDatFiles(const ScratchDir& dir) {
  dir.put("map.dat", mapData().dat);
  dir.put("group.dat", groupData().dat);
  dir.put("card.dat", cardDat(3, 5));
}

// Permission bits bind for the tool, root or not.
const RunOptions withoutPrivileges = [] {
  RunOptions options;
  options.withoutPrivileges = true;
  return options;
}();

ToolRun restore(const ScratchDir& dir, const RunOptions& options = {}) {
  return runTool(datarestorePath(), dir, "y\r\n", options);
}

class DatarestoreRun : public ::testing::Test {
 protected:
  void SetUp() override { putDatFiles(dir); }
  ToolRun restore(const RunOptions& options = {}) { return wholetool::restore(dir, options); }

  ScratchDir dir;
};

TEST_F(DatarestoreRun, WritesTheThreeDtfFilesExactly) {
  const ToolRun run = restore();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, dialogue +
                            "map data restoring\r\ngroup data restoring\r\ncard data restoring\r\n"
                            "all data initialized.\r\n");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(dir.read("map.dtf"), mapData().dtf);
  EXPECT_EQ(dir.read("group.dtf"), groupData().dtf);
  EXPECT_EQ(dir.read("card.dtf"), cardDtf(3));
}

TEST_F(DatarestoreRun, MapAndGroupFilesHaveTheirFixedLines) {
  ASSERT_EQ(restore().exitCode, 0);
  struct Case {
    const char* file;
    std::size_t lineCount;
    std::vector<std::size_t> rulers;
    std::string firstDataLabel, lastDataLabel;
  };
  // map: 4 headings, rulers before records 0, 20 and 40, records numbered 00 to 50.
  // group: the second heading is the ruler, groups numbered 01 to 13.
  const Case cases[] = {{"map.dtf", 58, {4, 25, 46}, "00", "50"}, {"group.dtf", 15, {1}, "01", "13"}};
  for (const Case& c : cases) {
    const std::string bytes = dir.read(c.file);
    const std::vector<std::string> all = linesOf(bytes);
    ASSERT_EQ(all.size(), c.lineCount) << c.file;
    EXPECT_TRUE(bytes.ends_with("\r\n")) << c.file;
    EXPECT_EQ(rulerIndexes(bytes), c.rulers) << c.file;
    EXPECT_EQ(all[c.rulers.front() + 1].substr(0, 3), c.firstDataLabel + " ") << c.file;
    EXPECT_EQ(all.back().substr(0, 3), c.lastDataLabel + " ") << c.file;
  }
}

TEST_F(DatarestoreRun, CardDtfHoldsAsManyCardsAsTheHeaderCounts) {
  struct Case {
    int count;
    std::vector<std::size_t> rulers;
  };
  const Case cases[] = {{0, {}}, {-3, {}}, {3, {1}}, {20, {1}}, {21, {1, 22}}};
  for (const Case& c : cases) {
    // Two cards more than counted are stored, and ignored.
    dir.put("card.dat", cardDat(c.count, std::max(c.count, 0) + 2));
    ASSERT_EQ(restore().exitCode, 0) << c.count;
    const std::string bytes = dir.read("card.dtf");
    EXPECT_EQ(bytes, cardDtf(c.count)) << c.count;
    EXPECT_EQ(rulerIndexes(bytes), c.rulers) << c.count;
  }
}

// The failure table, through the real program.

TEST_F(DatarestoreRun, MissingMapDatTouchesNoDtfFile) {
  for (const char* dtf : {"map.dtf", "group.dtf", "card.dtf"}) dir.put(dtf, "old");
  std::filesystem::remove(dir.path() / "map.dat");
  const std::string before = dir.snapshot();
  const ToolRun run = restore();
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(stoppedWith(run.output, dialogue + "map data restoring\r\n", 2));
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(dir.snapshot(), before);
}

TEST_F(DatarestoreRun, MissingGroupDatStopsAfterACompleteMapDtf) {
  std::filesystem::remove(dir.path() / "group.dat");
  dir.put("group.dtf", "old group");
  const ToolRun run = restore();
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(stoppedWith(run.output, dialogue + "map data restoring\r\ngroup data restoring\r\n", 2));
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(dir.read("map.dtf"), mapData().dtf);
  EXPECT_EQ(dir.read("group.dtf"), "old group");
  EXPECT_FALSE(dir.has("card.dtf"));
}

// The exporter opens its dat files for reading and writing, so one that may not
// be written stops the run at its open although nothing is written to it.
TEST(DatarestoreFailure, AMapDatThatCannotBeOpenedForWritingStopsWith5) {
  for (const bool directory : {false, true}) {
    SCOPED_TRACE(directory ? "map.dat is a directory" : "map.dat is read-only");
    ScratchDir dir;
    putDatFiles(dir);
    if (directory) {
      std::filesystem::remove(dir.path() / "map.dat");
      std::filesystem::create_directory(dir.path() / "map.dat");
    } else {
      dir.makeReadOnly("map.dat");
    }
    dir.put("map.dtf", "old map");
    const ToolRun run = restore(dir, withoutPrivileges);
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_TRUE(stoppedWith(run.output, dialogue + "map data restoring\r\n", 5));
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(dir.read("map.dtf"), "old map");
    EXPECT_FALSE(dir.has("group.dtf"));
  }
}

TEST_F(DatarestoreRun, ADtfFileThatCannotBeCreatedIsAWriteError) {
  struct Case {
    const char* dtf;
    bool directory;  // in the way of the file, for root as for anyone
    std::string linesBefore;
    int exitCode;
    std::vector<const char*> complete, absent;
  };
  const Case cases[] = {
      {"map.dtf", false, "map data restoring\r\n", 103, {}, {"group.dtf", "card.dtf"}},
      {"group.dtf", true, "map data restoring\r\ngroup data restoring\r\n", 103, {"map.dtf"}, {"card.dtf"}},
      {"card.dtf",
       false,
       "map data restoring\r\ngroup data restoring\r\ncard data restoring\r\n",
       105,
       {"map.dtf", "group.dtf"},
       {}},
  };
  const std::string complete[] = {mapData().dtf, groupData().dtf};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dtf);
    ScratchDir fresh;
    putDatFiles(fresh);
    if (c.directory) {
      std::filesystem::create_directory(fresh.path() / c.dtf);
    } else {
      fresh.put(c.dtf, "old");
      fresh.makeReadOnly(c.dtf);
    }
    const ToolRun run = wholetool::restore(fresh, withoutPrivileges);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(stoppedWith(run.output, dialogue + c.linesBefore + "write error\r\n", c.exitCode));
    EXPECT_EQ(run.errors, "");
    if (!c.directory) {
      EXPECT_EQ(fresh.read(c.dtf), "old");
    }
    for (const char* done : c.complete) EXPECT_EQ(fresh.read(done), complete[done[0] == 'm' ? 0 : 1]) << done;
    for (const char* untouched : c.absent) EXPECT_FALSE(fresh.has(untouched)) << untouched;
  }
}

TEST_F(DatarestoreRun, ShortDatFilesStopWith100) {
  struct Case {
    const char* dat;
    std::size_t size;
    std::string linesBefore;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {"map.dat", 50 * 23, "map data restoring\r\n", {"group.dtf", "card.dtf"}},
      {"card.dat", 0, "map data restoring\r\ngroup data restoring\r\ncard data restoring\r\n", {}},
      {"card.dat", 3 * 80, "map data restoring\r\ngroup data restoring\r\ncard data restoring\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dat) + " of " + std::to_string(c.size) + " bytes");
    ScratchDir fresh;
    putDatFiles(fresh);
    fresh.put(c.dat, fresh.read(c.dat).substr(0, c.size));
    const ToolRun run = wholetool::restore(fresh);
    EXPECT_EQ(run.exitCode, 100);
    EXPECT_TRUE(stoppedWith(run.output, dialogue + c.linesBefore, 100));
    EXPECT_EQ(run.errors, "");
    const std::string dat = c.dat;
    EXPECT_TRUE(fresh.has(dat.substr(0, dat.size() - 3) + "dtf"));
    for (const char* untouched : c.absent) EXPECT_FALSE(fresh.has(untouched)) << untouched;
  }
}

TEST_F(DatarestoreRun, AnswerNTouchesNoFile) {
  const std::string before = dir.snapshot();
  const ToolRun run = runTool(datarestorePath(), dir, "n\r\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, dialogue);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(dir.snapshot(), before);
}

}  // namespace
}  // namespace wholetool
