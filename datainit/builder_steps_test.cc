#include "datainit/builder_steps.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "datacore/testing/dat_bytes.h"
#include "datacore/testing/fault_host.h"
#include "datacore/testing/run_harness.h"
#include "datacore/text_file.h"
#include "datainit/builder_run.h"

namespace datainit {
namespace {

using datacore::testing::Bytes;
using datacore::testing::Fault;
using datacore::testing::FaultHost;
using datacore::testing::le16;
using datacore::testing::le32;
using datacore::testing::MemoryHost;
using datacore::testing::Operation;
using datacore::testing::runToEnd;
using datacore::testing::textField;

// The expected files are put together here byte by byte, little-endian by hand,
// so that they do not lean on the record encoders under test.

struct Place {
  int group;
  std::string_view name;
  std::int32_t value;
};

struct Group {
  std::string_view name;
  std::int32_t value;
};

struct Card {
  int type, p1, p2;
  std::int32_t p3;
  std::string_view message;
};

const Card blankCard{0, 0, 0, 0, ""};

Bytes mapDat(const std::vector<Place>& places) {
  Bytes file;
  for (const Place& p : places)
    file += Bytes(1, static_cast<char>(p.group)) + textField(14, std::string(p.name)) + '\0' + le32(p.value) +
            le16(0);
  file.resize(51 * 23, '\0');  // the records no data line reached are blank
  return file;
}

Bytes groupDat(const std::vector<Group>& groups) {
  Bytes file;
  for (const Group& g : groups) file += textField(14, std::string(g.name)) + le32(g.value);
  file.resize(13 * 19, '\0');
  return file;
}

Bytes cardRecord(const Card& c) {
  return le16(c.type) + le16(c.p1) + le16(c.p2) + le32(c.p3) + textField(64, std::string(c.message)) +
         "     ";
}

// The header counting the cards, then the cards.
Bytes cardDat(const std::vector<Card>& cards, std::size_t count) {
  Bytes file = cardRecord({static_cast<int>(count), 0, 0, 0, ""});
  for (std::size_t i = 0; i < count; ++i) file += cardRecord(cards[i]);
  return file;
}
Bytes cardDat(const std::vector<Card>& cards) { return cardDat(cards, cards.size()); }

// Data lines laid out as the exporter writes them (columns 1-2 are never read).
Bytes mapLine(std::string_view group, std::string_view name, std::string_view value) {
  Bytes line = "00 " + Bytes(group) + " " + Bytes(name);
  line.resize(20, ' ');
  return line + " " + Bytes(value) + " ";
}

Bytes groupLine(std::string_view name, std::string_view value) {
  Bytes line = "01 " + Bytes(name);
  line.resize(17, ' ');
  return line + " " + Bytes(value) + " ";
}

Bytes rightAligned(std::string_view text, std::size_t width) {
  return Bytes(width > text.size() ? width - text.size() : 0, ' ') + Bytes(text);
}

Bytes cardLine(std::string_view type, std::string_view p1, std::string_view p2, std::string_view p3,
               std::string_view message) {
  return "01 " + rightAligned(type, 2) + " " + rightAligned(p1, 4) + " " + rightAligned(p2, 4) + " " +
         rightAligned(p3, 6) + " " + Bytes(message);
}

Bytes lines(const std::vector<Bytes>& each) {
  Bytes text;
  for (const Bytes& line : each) text += line + "\r\n";
  return text;
}

std::string failure(std::string_view number) {
  return "Runtime error " + std::string(number) + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n";
}

// The location of the failure message at the end of the console output.
std::string failureLocation(const Bytes& output) {
  static const std::regex message("Runtime error [0-9]{3} at ([0-9A-F]{4}:[0-9A-F]{4})\\.\r\n$");
  std::smatch found;
  return std::regex_search(output, found, message) ? found[1].str() : "none";
}

// A small data set for whole runs of the builder.
const std::vector<Place> places = {{1, "Alpha", 10}, {2, "Beta", 20}};
const std::vector<Group> groups = {{"North", 5}};
const std::vector<Card> cards = {{1, 2, 3, 4, "first"}, {5, -1, 0, 0, "second"}, {0, 0, 0, -70000, "third"}};

const Bytes mapSource =
    lines({";  map heading", mapLine("01", "Alpha", "10"), mapLine("02", "Beta", "20") + "notes"});
const Bytes groupSource = lines({groupLine("North", "05")});
const Bytes cardSource =
    lines({"; type p1   p2 p3(long) message data", cardLine("01", "2", "3", "4", "first"),
           cardLine("05", "-1", "0", "0", "second"), cardLine("00", "0", "0", "-70000", "third   "), "//"});

// The date-time fields: the count byte 17, then the text.
const Bytes dateTime = Bytes(1, 17) + "99/99/99 00:00:00";

Bytes playerDat() {
  const Bytes record = Bytes(38, '\0') + dateTime + Bytes(19, '\0');
  Bytes file;
  for (int i = 0; i < 25; ++i) file += record;
  return file;
}

const Bytes masterDat =
    Bytes(2, '\0') + dateTime + dateTime + dateTime + Bytes(5, '\0') + "\xC8" + Bytes(3, '\0');

// The steps in the order of the run: their progress lines and outputs.
struct Step {
  const char* progressLine;
  const char* output;
};
const std::array<Step, 5> steps = {{{"player data initializing.", "player.dat"},
                                    {"map data initializing", "map.dat"},
                                    {"group data initializing", "group.dat"},
                                    {"master data initializing", "master.dat"},
                                    {"card data initializing", "card.dat"}}};
enum StepIndex { player, map, group, master, card };

void putSmallSet(MemoryHost& host) {
  host.input = "y\r\n";
  host.files["map.dtf"].bytes = mapSource;
  host.files["group.dtf"].bytes = groupSource;
  host.files["card.dtf"].bytes = cardSource;
  for (const Step& step : steps) host.files[step.output].bytes = std::string("old ") + step.output;
}

const std::array<Bytes, 5>& completeOutputs() {
  static const std::array<Bytes, 5> complete = {playerDat(), mapDat(places), groupDat(groups), masterDat,
                                                cardDat(cards)};
  return complete;
}

TEST(BuilderRun, BuildsTheSmallSetOpeningAndClosingEachFileInTurn) {
  MemoryHost host;
  putSmallSet(host);
  EXPECT_EQ(runToEnd(host, runBuilder), 0);
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(host.bytesOf(steps[i].output), completeOutputs()[i]) << steps[i].output;
  // Each source is opened before its output is created and closed after it.
  const std::vector<std::string> expected = {
      "create player.dat", "close player.dat",                                        //
      "open map.dtf r",    "create map.dat",   "close map.dat",   "close map.dtf",    //
      "open group.dtf r",  "create group.dat", "close group.dat", "close group.dtf",  //
      "create master.dat", "close master.dat",                                        //
      "open card.dtf r",   "create card.dat",  "close card.dat",  "close card.dtf"};
  EXPECT_EQ(host.log, expected);
  EXPECT_EQ(host.openCount(), 0u);
}

// What a failed step leaves of its own output; the outputs of the steps before
// it are complete, those of the steps after it untouched.
enum class Left { complete, untouched, asItWas, holds };

using Arrange = std::function<void(MemoryHost&, FaultHost&)>;

Arrange failing(const Fault& fault) {
  return [fault](MemoryHost&, FaultHost& host) { host.arm(fault); };
}

Arrange removed(const std::string& name) {
  return [name](MemoryHost& memory, FaultHost&) { memory.files.erase(name); };
}

// The output is read-only; a read of the source would fire and end the run with 162.
Arrange readOnlyAndNoRead(const std::string& output, const std::string& source) {
  return [output, source](MemoryHost& memory, FaultHost& host) {
    memory.files[output].readOnly = true;
    host.arm({Operation::read, source, 1, 162, true});
  };
}

struct FailureRow {
  const char* situation;
  Arrange arrange;
  StepIndex step;
  std::string console;  // after the step's progress line
  int exitCode;
  Left output;
  Bytes holds = {};
};

TEST(BuilderSteps, FailureTable) {
  const std::string writeError = "write error\r\n" + failure("103");
  const Arrange cardDatReadOnly = [](MemoryHost& memory, FaultHost&) {
    memory.files["card.dat"].readOnly = true;
  };
  const Arrange cardDatReadOnlyEndLineFirst = [](MemoryHost& memory, FaultHost&) {
    memory.files["card.dat"].readOnly = true;
    memory.files["card.dtf"].bytes = ";\r\n//\r\n";
  };
  const Bytes& completeMap = completeOutputs()[map];
  const std::vector<FailureRow> rows = {
      {"map.dtf missing", removed("map.dtf"), map, failure("002"), 2, Left::untouched},
      {"group.dtf missing", removed("group.dtf"), group, failure("002"), 2, Left::untouched},
      {"card.dtf missing", removed("card.dtf"), card, failure("002"), 2, Left::untouched},
      {"map.dat read-only", readOnlyAndNoRead("map.dat", "map.dtf"), map, writeError, 103, Left::asItWas},
      {"group.dat read-only", readOnlyAndNoRead("group.dat", "group.dtf"), group, writeError, 103,
       Left::asItWas},
      {"group.dat refused by the system", failing({Operation::create, "group.dat", 1, 5}), group, writeError,
       103, Left::untouched},
      {"card.dat read-only, a card first", cardDatReadOnly, card, writeError, 103, Left::asItWas},
      {"card.dat read-only, the end line first", cardDatReadOnlyEndLineFirst, card, writeError, 103,
       Left::asItWas},
      {"map.dtf read fails", failing({Operation::read, "map.dtf", 1, 162}), map, failure("162"), 162,
       Left::holds, ""},
      {"card.dtf read fails", failing({Operation::read, "card.dtf", 1, 152}), card, failure("152"), 152,
       Left::holds, cardDat({})},
      {"map.dat: the disk is full at record 2", failing({Operation::write, "map.dat", 2, 0, false, true}),
       map, failure("101"), 101, Left::holds, completeMap.substr(0, 23 + 11)},
      {"group.dat: the first write fails", failing({Operation::write, "group.dat", 1, 150}), group,
       failure("150"), 150, Left::holds, ""},
      {"card.dat: the write of card 2 fails", failing({Operation::write, "card.dat", 4, 162}), card,
       failure("162"), 162, Left::holds, cardDat(cards, 1)},
      {"card.dat: the disk is full at the header after card 2",
       failing({Operation::write, "card.dat", 5, 0, false, true}), card, failure("101"), 101, Left::holds,
       cardDat(cards, 2)},
      {"card.dat: the write of card 1 fails", failing({Operation::write, "card.dat", 2, 162}), card,
       failure("162"), 162, Left::holds, cardDat({})},
      {"map.dat close fails", failing({Operation::close, "map.dat", 1, 162}), map, failure("162"), 162,
       Left::complete},
      {"map.dtf close fails", failing({Operation::close, "map.dtf", 1, 6}), map, failure("006"), 6,
       Left::complete},
      {"group.dat close fails", failing({Operation::close, "group.dat", 1, 162}), group, failure("162"), 162,
       Left::complete},
      {"card.dat close fails", failing({Operation::close, "card.dat", 1, 162}), card, failure("162"), 162,
       Left::complete},
      {"card.dtf close fails", failing({Operation::close, "card.dtf", 1, 162}), card, failure("162"), 162,
       Left::complete},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.situation);
    MemoryHost memory;
    putSmallSet(memory);
    FaultHost host(memory);
    row.arrange(memory, host);
    EXPECT_EQ(runToEnd(host, runBuilder), row.exitCode);

    const std::string progress = std::string(steps[row.step].progressLine) + "\r\n";
    const auto at = memory.output.find(progress);
    ASSERT_NE(at, std::string::npos) << memory.output;
    const std::string after = memory.output.substr(at + progress.size());
    EXPECT_TRUE(std::regex_match(after, std::regex(row.console))) << after;

    const auto touched = memory.touched();
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const std::string name = steps[i].output;
      const std::string old = "old " + name;
      const Left left = i < row.step ? Left::complete : i > row.step ? Left::untouched : row.output;
      switch (left) {
        case Left::complete:
          EXPECT_EQ(memory.bytesOf(name), completeOutputs()[i]) << name;
          break;
        case Left::untouched:
          EXPECT_EQ(touched.count(name), 0u) << name;
          EXPECT_EQ(memory.bytesOf(name), old) << name;
          break;
        case Left::asItWas:
          EXPECT_EQ(memory.bytesOf(name), old) << name;
          break;
        case Left::holds:
          EXPECT_EQ(memory.bytesOf(name), row.holds) << name;
          break;
      }
    }
  }
}

// card.dat cannot be created: the loop still reads up to the first data line. A
// card there (the empty line too) stops the run at card 1's seek, a place of its
// own before the write of the card; the end line stops it at the close, where a
// failing close would stop it.
TEST(BuildCardData, ACardDatThatCannotBeCreatedStopsAtTheFirstSeekOrAtTheClose) {
  const auto locationOf = [](const Bytes& source, const Fault* fault, bool readOnly) {
    MemoryHost memory;
    memory.files["card.dtf"].bytes = source;
    memory.files["card.dat"] = {"old", readOnly};
    FaultHost host(memory);
    if (fault != nullptr) host.arm(*fault);
    EXPECT_EQ(runToEnd(host, buildCardData), 103);
    if (readOnly) {
      EXPECT_EQ(memory.bytesOf("card.dat"), "old");
    }
    return failureLocation(memory.output);
  };
  const Fault cardWriteFails{Operation::write, "card.dat", 2, 103};
  const Fault closeFails{Operation::close, "card.dat", 1, 103};
  const std::string atCardWrite = locationOf(cardSource, &cardWriteFails, false);
  const std::string atClose = locationOf(cardSource, &closeFails, false);
  const std::string atSeek = locationOf(cardSource, nullptr, true);
  EXPECT_NE(atSeek, atCardWrite);
  EXPECT_NE(atSeek, atClose);

  EXPECT_EQ(locationOf(";\r\n\r\n//\r\n", nullptr, true), atSeek);
  EXPECT_EQ(locationOf(";\r\n//\r\n" + cardSource, nullptr, true), atClose);
}

// The header on disk counts the cards whose header rewrite has completed; after
// them the file holds at most a part of the next card. A stop at the very first
// write leaves no more than a part of the header that counts none.
void expectCountsOnlyCompleteCards(const Bytes& file, const std::vector<Card>& all) {
  if (file.size() < 80) {
    EXPECT_EQ(file, cardDat({}).substr(0, file.size()));
    return;
  }
  const auto count =
      static_cast<std::int16_t>(static_cast<std::uint8_t>(file[0]) | static_cast<std::uint8_t>(file[1]) << 8);
  ASSERT_GE(count, 0);
  ASSERT_LE(static_cast<std::size_t>(count), all.size());
  const std::size_t counted = static_cast<std::size_t>(count);
  EXPECT_EQ(file.substr(0, (counted + 1) * 80), cardDat(all, counted));
  const Bytes rest = file.substr(std::min(file.size(), (counted + 1) * 80));
  ASSERT_LE(rest.size(), 80u);
  if (!rest.empty()) {
    ASSERT_LT(counted, all.size());
    EXPECT_EQ(rest, cardRecord(all[counted]).substr(0, rest.size()));
  }
}

TEST(BuildCardData, AStopAtAnyWriteLeavesAFileThatCountsOnlyCompleteCards) {
  const std::vector<Card> five = {{1, 1, 0, 0, "one"},
                                  {2, 2, 0, 0, "two"},
                                  {3, 3, 0, 0, "three"},
                                  {4, 4, 0, 0, "four"},
                                  {5, 5, 0, 0, "five"}};
  Bytes source = "; cards\r\n";
  for (const Card& c : five)
    source += cardLine(std::to_string(c.type), std::to_string(c.p1), "0", "0", c.message) + "\r\n";
  source += "//\r\n";

  struct Kind {
    const char* name;
    Operation operation;
    bool shortTransfer;
    int calls;  // the header once, then two for every card
  };
  for (const Kind kind :
       {Kind{"write", Operation::write, false, 11}, Kind{"short write", Operation::write, true, 11}}) {
    int faulted = 0;
    for (int nth = 1; nth <= 100; ++nth) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(nth) + " fails");
      MemoryHost memory;
      memory.files["card.dtf"].bytes = source;
      FaultHost host(memory);
      host.arm({kind.operation, "card.dat", nth, 162, false, kind.shortTransfer});
      const int exitCode = runToEnd(host, buildCardData);
      if (host.fired() == 0) {
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(memory.bytesOf("card.dat"), cardDat(five));
        break;
      }
      ++faulted;
      EXPECT_EQ(exitCode, kind.shortTransfer ? 101 : 162);
      expectCountsOnlyCompleteCards(memory.bytesOf("card.dat"), five);
    }
    EXPECT_EQ(faulted, kind.calls);
  }
}

// A card.dtf of `count` card lines and the end line; card i carries i in p3.
Bytes manyCards(int count, std::vector<Card>& expected) {
  Bytes source;
  source.reserve(static_cast<std::size_t>(count) * 28 + 4);
  expected.clear();
  for (int i = 1; i <= count; ++i) {
    source += cardLine("01", "0", "0", std::to_string(i), "c") + "\r\n";
    expected.push_back({1, 0, 0, i, "c"});
  }
  return source + "//\r\n";
}

TEST(BuildCardData, HoldsAtMost32767Cards) {
  struct Case {
    int cardLines;
    int exitCode;
    const char* console;
  };
  const Case cases[] = {
      {32767, 0, "card data initializing\r\n"},
      {32768, 201, "card data initializing\r\nRuntime error 201 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cardLines);
    std::vector<Card> expected;
    MemoryHost host;
    host.files["card.dtf"].bytes = manyCards(c.cardLines, expected);
    EXPECT_EQ(runToEnd(host, buildCardData), c.exitCode);
    EXPECT_TRUE(std::regex_match(host.output, std::regex(c.console))) << host.output;
    // Nothing is written for the 32768th line: the file is valid and full.
    const Bytes& file = host.bytesOf("card.dat");
    ASSERT_EQ(file.size(), 32768u * 80);
    EXPECT_EQ(file.substr(0, 2), "\xFF\x7F");
    EXPECT_TRUE(file == cardDat(expected, 32767));
  }
}

TEST(BuildCardData, TheListEndsAtTheEndLineOrWhereTheTextEnds) {
  const Bytes one = cardLine("01", "1", "0", "0", "one");
  const Bytes two = cardLine("02", "2", "0", "0", "two");
  const Card cardOne{1, 1, 0, 0, "one"};
  const Card cardTwo{2, 2, 0, 0, "two"};
  struct Case {
    const char* name;
    Bytes source;
    std::vector<Card> cards;
  };
  const Case cases[] = {
      {"the end line", one + "\r\n" + two + "\r\n//\r\n" + one + "\r\n", {cardOne, cardTwo}},
      {"a line that begins with //", one + "\r\n//xyz\r\n" + two + "\r\n", {cardOne}},
      {"the end line alone", "//\r\n" + one + "\r\n", {}},
      {"the end of the file", one + "\r\n" + two + "\r\n", {cardOne, cardTwo}},
      {"the end of the file, no last line end", one + "\r\n" + two, {cardOne, cardTwo}},
      {"the end of the file after a comment", one + "\r\n;//\r\n", {cardOne}},
      {"an empty file", "", {}},
      {"a 0x1A byte", one + "\r\n\x1A" + two + "\r\n//\r\n", {cardOne}},
      {"a 0x1A byte inside a line", one + "\x1A" + two + "\r\n", {cardOne}},
      {"/ is a card", one + "\r\n/\r\n//\r\n", {cardOne, blankCard}},
      {"the empty line is a card", "\r\n" + one + "\r\n//\r\n", {blankCard, cardOne}},
      {"a blank before // is a card", " //\r\n//\r\n", {blankCard}},
      {";// is a comment", one + "\r\n;//\r\n" + two + "\r\n//\r\n", {cardOne, cardTwo}},
      {"an empty line right before the end of the file", one + "\r\n\r\n", {cardOne, blankCard}},
      {"an empty line alone", "\r\n", {blankCard}},
      {"a lone CR before the end of the file", one + "\r", {cardOne}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryHost host;
    host.files["card.dtf"].bytes = c.source;
    EXPECT_EQ(runToEnd(host, buildCardData), 0);
    EXPECT_EQ(host.output, "card data initializing\r\n");
    EXPECT_EQ(host.bytesOf("card.dat"), cardDat(c.cards));
    EXPECT_EQ(host.openCount(), 0u);
  }
}

std::string twoDigits(int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); }

// `count` data lines; place i has group i % 13, name Pnn and value i.
Bytes numberedPlaces(int count, std::vector<Place>& expected, std::vector<std::string>& names) {
  Bytes source;
  names.clear();
  expected.clear();
  names.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    names.push_back("P" + twoDigits(i));
    source += mapLine(twoDigits(i % 13), names.back(), twoDigits(i)) + "\r\n";
  }
  for (int i = 0; i < count && i < 51; ++i)
    expected.push_back({i % 13, names[static_cast<std::size_t>(i)], i});
  return source;
}

TEST(BuildMapData, FortyDataLinesGiveFiftyOneRecords) {
  std::vector<Place> expected;
  std::vector<std::string> names;
  MemoryHost host;
  host.files["map.dtf"].bytes = numberedPlaces(40, expected, names);
  EXPECT_EQ(runToEnd(host, buildMapData), 0);
  ASSERT_EQ(host.bytesOf("map.dat").size(), 1173u);
  EXPECT_EQ(host.bytesOf("map.dat"), mapDat(expected));
}

TEST(BuildMapData, SixtyDataLinesGiveTheFirstFiftyOneAndTheRestIsNeverRead) {
  std::vector<Place> expected;
  std::vector<std::string> names;
  // A comment in front lets the 51st data line end exactly where a block of the
  // text buffer ends, so any further line would need another read.
  const std::size_t lineBytes = 26;
  const std::size_t block = datacore::TextFile::bufferSize;
  const std::size_t pad = (block - 51 * lineBytes % block) % block;
  ASSERT_GE(pad, 3u);
  const Bytes source = ";" + Bytes(pad - 3, 'x') + "\r\n" + numberedPlaces(60, expected, names);
  ASSERT_EQ((pad + 51 * lineBytes) % block, 0u);

  MemoryHost memory;
  memory.files["map.dtf"].bytes = source;
  FaultHost host(memory);
  host.arm({Operation::read, "map.dtf", static_cast<int>((pad + 51 * lineBytes) / block) + 1, 162, true});
  EXPECT_EQ(runToEnd(host, buildMapData), 0);
  EXPECT_EQ(host.fired(), 0);
  EXPECT_EQ(memory.bytesOf("map.dat"), mapDat(expected));
}

TEST(BuildMapData, CommentLinesAnywhereChangeNothing) {
  const Bytes longComment = ";" + Bytes(299, 'c');
  const Bytes source =
      lines({"; before", ";", mapLine("01", "Alpha", "10"), "; between", ";0 09 Fake          99 ",
             longComment, mapLine("02", "Beta", "20"), ";", ";;", mapLine("03", "Gamma", "30"),
             "; after the data", ";" + mapLine("04", "Delta", "40")});
  MemoryHost host;
  host.files["map.dtf"].bytes = source;
  EXPECT_EQ(runToEnd(host, buildMapData), 0);
  EXPECT_EQ(host.bytesOf("map.dat"), mapDat({{1, "Alpha", 10}, {2, "Beta", 20}, {3, "Gamma", 30}}));
}

TEST(BuildMapAndGroupData, ALineThatBeginsWithABlankBeforeItsSemicolonIsData) {
  MemoryHost host;
  host.files["map.dtf"].bytes = lines({"; heading", " ;" + mapLine("07", "Kyoto", "33").substr(2)});
  host.files["group.dtf"].bytes = lines({" ;" + groupLine("South", "08").substr(2), groupLine("East", "09")});
  EXPECT_EQ(runToEnd(host,
                     [] {
                       buildMapData();
                       buildGroupData();
                     }),
            0);
  EXPECT_EQ(host.bytesOf("map.dat"), mapDat({{7, "Kyoto", 33}}));
  EXPECT_EQ(host.bytesOf("group.dat"), groupDat({{"South", 8}, {"East", 9}}));
}

TEST(BuildGroupData, AnEmptyLineIsAGroupAndTheThirteenthDataLineIsThenNotRead) {
  std::vector<Bytes> source = {";- heading", groupLine("G01", "01"), ""};
  std::vector<Group> expected = {{"G01", 1}, {"", 0}};
  std::array<std::string, 13> names;
  for (int i = 2; i <= 13; ++i) {
    const std::string& name = names[static_cast<std::size_t>(i - 1)] = "G" + twoDigits(i);
    source.push_back(groupLine(name, twoDigits(i)));
    if (i <= 12) expected.push_back({name, i});
  }
  MemoryHost host;
  host.files["group.dtf"].bytes = lines(source);
  EXPECT_EQ(runToEnd(host, buildGroupData), 0);
  EXPECT_EQ(host.bytesOf("group.dat"), groupDat(expected));
}

}  // namespace
}  // namespace datainit
