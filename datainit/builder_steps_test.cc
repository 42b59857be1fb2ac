/*
 * Runs the builder's steps against files held in memory and compares the outputs, byte for byte,
 * with expected files put together separately. The first tests run the whole builder on one small
 * data set, whose sources and expected records below describe the same content and must be changed
 * together. Where a failure is wanted, a FaultHost is laid around the MemoryHost: the run goes
 * through the former, and the test reads what is left from the latter. The later tests call a
 * single step, or two, with sources made for one rule each.
 */
#include "datainit/builder_steps.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "datainit/builder_run.h"
#include "run/text_file.h"
#include "testing/console_checks.h"
#include "testing/dat_bytes.h"
#include "testing/dtf_lines.h"
#include "testing/fault_host.h"
#include "testing/fault_sweep.h"
#include "testing/fixed_texts.h"
#include "testing/line_pieces.h"
#include "testing/many_cards.h"
#include "testing/run_harness.h"

namespace datainit {
namespace {

using datacore::HostCall;
using namespace datacore::testing;

// The expected files are put together byte by byte (testing/dat_bytes.h),
// so that they do not lean on the record encoders under test.

const Card blankCard{};

// map.dat and group.dat as the builder writes them: the records no data line
// reached are blank.
Bytes builtMapDat(std::vector<Place> places) {
  // The list is the function's own copy, so the caller's is not changed. Two places given leave
  // records 2 to 50 blank; a list of more than 51 would be cut.
  places.resize(51);
  return datacore::testing::mapDat(places);
}

Bytes builtGroupDat(std::vector<Group> groups) {
  // One group given leaves records 1 to 12 blank, as the step does when it reads empty lines past
  // the end of the text.
  groups.resize(13);
  return datacore::testing::groupDat(groups);
}

// card.dat holding the first `count` of `cards`, its header counting them.
Bytes cardDatOfFirst(const std::vector<Card>& cards, std::size_t count) {
  // `count` must not exceed the number of cards, or the end iterator would lie outside the list. A
  // count of 1 gives 160 bytes: the header and card 1, at 80 bytes each.
  return cardDat(std::vector<Card>(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(count)));
}

// A small data set for whole runs of the builder.
const std::vector<Place> places = {{1, "Alpha", 10}, {2, "Beta", 20}};
const std::vector<Group> groups = {{"North", 5}};
// -70000 lies below -32768, the least that 16 signed bits hold, so the third card also shows that
// its last number is stored wider than that.
const std::vector<Card> cards = {{1, 2, 3, 4, "first"}, {5, -1, 0, 0, "second"}, {0, 0, 0, -70000, "third"}};

// The second data line goes on after its value: "notes" must leave no trace in the record, which
// is expected to be Beta with 20.
const Bytes mapSource = crlfText({";  map heading", mapDataLine("00", "01", "Alpha", "10"),
                                  mapDataLine("00", "02", "Beta", "20") + "notes"});
const Bytes groupSource = crlfText({groupDataLine("01", "North", "05")});
// The third message has blanks behind it here and none in `cards`; both spellings must come to the
// same stored bytes.
const Bytes cardSource =
    crlfText({"; type p1   p2 p3(long) message data", cardDataLine("01", "01", "2", "3", "4", "first"),
              cardDataLine("01", "05", "-1", "0", "0", "second"),
              cardDataLine("01", "00", "0", "0", "-70000", "third   "), "//"});

// The outputs of the steps, in the order of the run.
const std::array<const char*, 5> outputs = {"player.dat", "map.dat", "group.dat", "master.dat", "card.dat"};
// Unscoped, so that an enumerator serves directly as an index into completeOutputs() and compares
// with a loop counter. The order must stay that of `outputs`: map is 1, as "map.dat" is.
enum StepIndex { player, map, group, master, card };

// Every output exists beforehand with a text of its own, so that a file left alone can be told
// from one emptied or rewritten. The input line answers the confirmation that runBuilder asks for.
void putSmallSet(MemoryHost& host) {
  host.input = "y\r\n";
  host.files["map.dtf"].bytes = mapSource;
  host.files["group.dtf"].bytes = groupSource;
  host.files["card.dtf"].bytes = cardSource;
  for (const char* output : outputs) host.files[output].bytes = std::string("old ") + output;
}

const std::array<Bytes, 5>& completeOutputs() {
  // Built at the first call and kept until the program ends, so the references that the failure
  // table takes into it stay valid.
  static const std::array<Bytes, 5> complete = {initialPlayerDat(), builtMapDat(places),
                                                builtGroupDat(groups), initialMasterDat(), cardDat(cards)};
  return complete;
}

TEST(BuilderSteps, BuildTheSmallSetInTheRunsOrderOpeningAndClosingEachFileInTurn) {
  MemoryHost host;
  putSmallSet(host);
  EXPECT_EQ(runToEnd(host, runBuilder), 0);
  for (std::size_t i = 0; i < outputs.size(); ++i)
    EXPECT_EQ(host.bytesOf(outputs[i]), completeOutputs()[i]) << outputs[i];
  // Each source is opened before its output is created and closed after it.
  const std::vector<std::string> expected = {
      "create player.dat", "close player.dat",                                        //
      "open map.dtf r",    "create map.dat",   "close map.dat",   "close map.dtf",    //
      "open group.dtf r",  "create group.dat", "close group.dat", "close group.dtf",  //
      "create master.dat", "close master.dat",                                        //
      "open card.dtf r",   "create card.dat",  "close card.dat",  "close card.dtf"};
  // The log is compared as a whole: an additional open, a missing close or two steps exchanged
  // fail the test just as a wrong file name does.
  EXPECT_EQ(host.log, expected);
  EXPECT_EQ(host.openCount(), 0u);
}

// What a failed step leaves of its own output; the outputs of the steps before
// it are complete, those of the steps after it untouched.
enum class Left { complete, untouched, asItWas, holds };

using Arrange = std::function<void(MemoryHost&, FaultHost&)>;

Arrange failing(const Fault& fault) {
  // The fault is captured by value because the table calls this function long after the argument
  // it was made from is gone. The captures of the functions below follow the same rule.
  return [fault](MemoryHost&, FaultHost& host) { host.arm(fault); };
}

Arrange removed(const std::string& name) {
  return [name](MemoryHost& memory, FaultHost&) { memory.files.erase(name); };
}

Arrange readOnly(const std::string& output) {
  // The old bytes stay in place, so the refused create can be checked to have left them. The step
  // prints "write error" and goes on to its next operation on the output, which ends the run with
  // 103.
  return [output](MemoryHost& memory, FaultHost&) { memory.files[output].readOnly = true; };
}

// The output is read-only; a read of the source would fire and end the run with 162.
Arrange readOnlyAndNoRead(const std::string& output, const std::string& source) {
  // Suits the map and group steps, which skip their read loop after a failed create. The card
  // step's loop still reads its first line then, so the rows for card.dat use readOnly instead.
  return [output, source](MemoryHost& memory, FaultHost& host) {
    memory.files[output].readOnly = true;
    host.arm({.operation = HostCall::read, .name = source, .code = 162, .persistent = true});
  };
}

// `step` does double duty: it says how far the console got and splits the outputs into those
// before and those after the failure. `holds` counts just where `output` is Left::holds and may be
// left out elsewhere.
struct FailureRow {
  const char* situation;
  Arrange arrange;
  StepIndex step;
  std::string beforeMessage;  // the console between the step's progress line and the failure message
  int exitCode;
  Left output;
  Bytes holds = {};
};

// Each row spoils one thing in the small set, runs the whole builder and then checks the exit
// code, the console and all five outputs, so that a failure in one step cannot go unnoticed in the
// file of another.
TEST(BuilderSteps, FailureTable) {
  const std::string writeError = "write error\r\n";
  // With the end line as the first data line the loop breaks before it seeks, so the run gets as
  // far as closing card.dat. In the row before it a card comes first and the seek stops the run;
  // both end with 103.
  const Arrange cardDatReadOnlyEndLineFirst = [](MemoryHost& memory, FaultHost&) {
    memory.files["card.dat"].readOnly = true;
    memory.files["card.dtf"].bytes = ";\r\n//\r\n";
  };
  const Bytes& completePlayer = completeOutputs()[player];
  const Bytes& completeMap = completeOutputs()[map];
  // `nth` counts the writes to one file. For card.dat write 1 is the header, write 2k is card k
  // and write 2k + 1 the header after it, so card 2 is write 4. A short transfer leaves half a
  // record, rounded down: 2 * 75 + 37 bytes of player.dat, 23 + 11 of map.dat. Cut short at write
  // 5, the header still counts both cards, because the count stands in its first two bytes and the
  // rest is unchanged.
  const std::vector<FailureRow> rows = {
      {"map.dtf missing", removed("map.dtf"), map, "", 2, Left::untouched},
      {"group.dtf missing", removed("group.dtf"), group, "", 2, Left::untouched},
      {"card.dtf missing", removed("card.dtf"), card, "", 2, Left::untouched},
      {"player.dat read-only", readOnly("player.dat"), player, writeError, 103, Left::asItWas},
      {"map.dat read-only", readOnlyAndNoRead("map.dat", "map.dtf"), map, writeError, 103, Left::asItWas},
      {"group.dat read-only", readOnlyAndNoRead("group.dat", "group.dtf"), group, writeError, 103,
       Left::asItWas},
      {"group.dat refused by the system",
       failing({.operation = HostCall::create, .name = "group.dat", .code = 5}), group, writeError, 103,
       Left::untouched},
      {"master.dat read-only", readOnly("master.dat"), master, writeError, 103, Left::asItWas},
      {"card.dat read-only, a card first", readOnly("card.dat"), card, writeError, 103, Left::asItWas},
      {"card.dat read-only, the end line first", cardDatReadOnlyEndLineFirst, card, writeError, 103,
       Left::asItWas},
      {"map.dtf read fails", failing({.operation = HostCall::read, .name = "map.dtf", .code = 162}), map, "",
       162, Left::holds, ""},
      {"card.dtf read fails", failing({.operation = HostCall::read, .name = "card.dtf", .code = 152}), card,
       "", 152, Left::holds, cardDat({})},
      {"player.dat: the disk is full at record 3",
       failing(
           {.operation = HostCall::write, .name = "player.dat", .nth = 3, .code = 0, .shortTransfer = true}),
       player, "", 101, Left::holds, completePlayer.substr(0, 2 * 75 + 37)},
      {"map.dat: the disk is full at record 2",
       failing({.operation = HostCall::write, .name = "map.dat", .nth = 2, .code = 0, .shortTransfer = true}),
       map, "", 101, Left::holds, completeMap.substr(0, 23 + 11)},
      {"group.dat: the first write fails",
       failing({.operation = HostCall::write, .name = "group.dat", .code = 150}), group, "", 150, Left::holds,
       ""},
      {"master.dat: the write fails",
       failing({.operation = HostCall::write, .name = "master.dat", .code = 150}), master, "", 150,
       Left::holds, ""},
      {"card.dat: the write of card 2 fails",
       failing({.operation = HostCall::write, .name = "card.dat", .nth = 4, .code = 162}), card, "", 162,
       Left::holds, cardDatOfFirst(cards, 1)},
      {"card.dat: the disk is full at the header after card 2",
       failing(
           {.operation = HostCall::write, .name = "card.dat", .nth = 5, .code = 0, .shortTransfer = true}),
       card, "", 101, Left::holds, cardDatOfFirst(cards, 2)},
      {"card.dat: the write of card 1 fails",
       failing({.operation = HostCall::write, .name = "card.dat", .nth = 2, .code = 162}), card, "", 162,
       Left::holds, cardDat({})},
      {"player.dat close fails", failing({.operation = HostCall::close, .name = "player.dat", .code = 162}),
       player, "", 162, Left::complete},
      {"map.dat close fails", failing({.operation = HostCall::close, .name = "map.dat", .code = 162}), map,
       "", 162, Left::complete},
      {"map.dtf close fails", failing({.operation = HostCall::close, .name = "map.dtf", .code = 6}), map, "",
       6, Left::complete},
      {"group.dat close fails", failing({.operation = HostCall::close, .name = "group.dat", .code = 162}),
       group, "", 162, Left::complete},
      {"card.dat close fails", failing({.operation = HostCall::close, .name = "card.dat", .code = 162}), card,
       "", 162, Left::complete},
      {"card.dtf close fails", failing({.operation = HostCall::close, .name = "card.dtf", .code = 162}), card,
       "", 162, Left::complete},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.situation);
    MemoryHost memory;
    // The small set goes in first, because the row then removes or alters parts of it; the other
    // way round, putSmallSet would put a removed source back.
    putSmallSet(memory);
    FaultHost host(memory);
    row.arrange(memory, host);
    EXPECT_EQ(runToEnd(host, runBuilder), row.exitCode);
    // The text before the failure message must match too, so "write error" has to appear in the
    // rows that expect it and must be absent from the others.
    EXPECT_TRUE(stoppedWith(memory.output, builderConsoleUpTo(row.step) + row.beforeMessage, row.exitCode));

    const auto touched = memory.touched();
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      const std::string name = outputs[i];
      const std::string old = "old " + name;
      // For a row of the map step, index 1, player.dat must be complete, map.dat as the row says,
      // and group.dat, master.dat and card.dat untouched.
      const Left left = i < row.step ? Left::complete : i > row.step ? Left::untouched : row.output;
      switch (left) {
        case Left::complete:
          EXPECT_EQ(memory.bytesOf(name), completeOutputs()[i]) << name;
          break;
        case Left::untouched:
          EXPECT_EQ(touched.count(name), 0u) << name;
          EXPECT_EQ(memory.bytesOf(name), old) << name;
          break;
        // Asks less than untouched does: the bytes are the old ones, but whether the host noted
        // the refused create as a touch is left open.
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
  // Each run must end with 103, which is why the armed faults carry that code as well: with the
  // number always the same, the reported location alone tells the places apart.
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
  // The first write to card.dat is the header, so the second is card 1, the call that follows the
  // seek.
  const Fault cardWriteFails{.operation = HostCall::write, .name = "card.dat", .nth = 2, .code = 103};
  const Fault closeFails{.operation = HostCall::close, .name = "card.dat", .code = 103};
  const std::optional<std::string> atCardWrite = locationOf(cardSource, &cardWriteFails, false);
  const std::optional<std::string> atClose = locationOf(cardSource, &closeFails, false);
  const std::optional<std::string> atSeek = locationOf(cardSource, nullptr, true);
  // Checked before the comparisons, since a missing location differs from any present one and
  // would let the EXPECT_NE lines pass without proving anything.
  ASSERT_TRUE(atSeek.has_value() && atCardWrite.has_value() && atClose.has_value());
  EXPECT_NE(atSeek, atCardWrite);
  EXPECT_NE(atSeek, atClose);

  // The empty line after the comment counts as a card, so this run stops at the seek too. In the
  // next one the end line comes first, and the cards behind it do not matter.
  EXPECT_EQ(locationOf(";\r\n\r\n//\r\n", nullptr, true), atSeek);
  EXPECT_EQ(locationOf(";\r\n//\r\n" + cardSource, nullptr, true), atClose);
}

TEST(BuildCardData, HoldsAtMost32767Cards) {
  struct Case {
    int cardLines;
    int exitCode;
  };
  // 32767 is the largest count that the header's 16 signed bits hold; one line more has to stop
  // the run with 201.
  const Case cases[] = {{32767, 0}, {32768, 201}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cardLines);
    MemoryHost host;
    host.files["card.dtf"].bytes = datacore::testing::manyCards(c.cardLines);
    EXPECT_EQ(runToEnd(host, buildCardData), c.exitCode);
    if (c.exitCode == 0) {
      EXPECT_EQ(host.output, "card data initializing\r\n");
    } else {
      EXPECT_TRUE(stoppedWith(host.output, "card data initializing\r\n", c.exitCode));
      // No fault sweep reaches this place: the location it promises is held here.
      const auto promised = datacore::testing::promisedLocations(
          datacore::testing::releasedLocationsFile(), "builder")["a card past the most the header counts"];
      // Comparing sets demands that exactly one location is promised for this place and that it is
      // the one reported.
      EXPECT_EQ(std::set<std::string>{failureLocation(host.output).value_or("")}, promised)
          << "locations are a promise";
    }
    // Nothing is written for the 32768th line: the file is valid and full.
    const Bytes& file = host.bytesOf("card.dat");
    // Both cases must leave the same file: 32768 records of 80 bytes, which are the header and
    // 32767 cards. The header's first bytes FF 7F are 0x7FFF, or 32767, with the low byte first.
    ASSERT_EQ(file.size(), 32768u * 80);
    EXPECT_EQ(file.substr(0, 2), "\xFF\x7F");
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both files, over 2.6 million
    // bytes each, on a mismatch.
    EXPECT_TRUE(file == cardDat(datacore::testing::manyCardsStored(32767)));
  }
}

TEST(BuildCardData, TheListEndsAtTheEndLineOrWhereTheTextEnds) {
  // The two lines carry no line end, so that each case can add its own, or none.
  const Bytes one = cardDataLine("01", "01", "1", "0", "0", "one");
  const Bytes two = cardDataLine("01", "02", "2", "0", "0", "two");
  const Card cardOne{1, 1, 0, 0, "one"};
  const Card cardTwo{2, 2, 0, 0, "two"};
  struct Case {
    const char* name;
    Bytes source;
    std::vector<Card> cards;
  };
  // The cases turn on the first column: // there ends the list whatever follows, ; makes a comment
  // even of ";//", and a blank in front makes a card of either. An empty line that stands in the
  // text is a card, so a line end followed by another gives a blank one, while the empty lines
  // read past the end give none. A 0x1A byte ends the text, even in the middle of a line.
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
    // A list that lacks its end line is no failure: such a run also ends with 0 and prints nothing
    // beyond its progress line.
    EXPECT_EQ(runToEnd(host, buildCardData), 0);
    EXPECT_EQ(host.output, "card data initializing\r\n");
    EXPECT_EQ(host.bytesOf("card.dat"), cardDat(c.cards));
    EXPECT_EQ(host.openCount(), 0u);
  }
}

// `count` data lines; place i has group i % 13, name Pnn and value i.
Bytes numberedPlaces(int count, std::vector<Place>& expected, std::vector<std::string>& names) {
  // The names are handed back beside the places built from them, so that the caller keeps both for
  // as long as it compares.
  Bytes source;
  names.clear();
  expected.clear();
  names.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    names.push_back("P" + twoDigits(i));
    // For i = 14 this is group 01, name P14 and value 14; the group number starts again at 00 with
    // every 13th place.
    source += mapDataLine("00", twoDigits(i % 13), names.back(), twoDigits(i)) + "\r\n";
  }
  // Stops at 51 as the step does: of 60 lines the last expected place is P50, with group 50 % 13 =
  // 11.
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
  // 51 records of 23 bytes are 1173. The 40 lines fill records 0 to 39, and the empty lines read
  // past the end make 40 to 50 blank.
  ASSERT_EQ(host.bytesOf("map.dat").size(), 1173u);
  EXPECT_EQ(host.bytesOf("map.dat"), builtMapDat(expected));
}

TEST(BuildMapData, SixtyDataLinesGiveTheFirstFiftyOneAndTheRestIsNeverRead) {
  std::vector<Place> expected;
  std::vector<std::string> names;
  // A comment in front lets the 51st data line end exactly where a block of the
  // text buffer ends, so any further line would need another read.
  const std::size_t lineBytes = 26;
  const std::size_t block = datacore::TextFile::bufferSize;
  // The 51 lines take 1326 bytes, and the comment fills them up to a multiple of the block. With a
  // block of 1024, for example, 1326 % 1024 is 302, so pad is 722 and the sum 2048. The outer
  // remainder turns a whole block of padding into 0.
  const std::size_t pad = (block - 51 * lineBytes % block) % block;
  // The comment needs at least its semicolon, CR and LF. With less, the unsigned pad - 3 below
  // would wrap to a huge length.
  ASSERT_GE(pad, 3u);
  const Bytes source = ";" + Bytes(pad - 3, 'x') + "\r\n" + numberedPlaces(60, expected, names);
  ASSERT_EQ((pad + 51 * lineBytes) % block, 0u);

  MemoryHost memory;
  memory.files["map.dtf"].bytes = source;
  FaultHost host(memory);
  // Arms the first read after the blocks that hold the comment and the 51 lines: in the example of
  // 2048 bytes in blocks of 1024, the third. Since it would end the run with 162, an exit code of
  // 0 with no fault fired shows that nothing further was read.
  host.arm({.operation = HostCall::read,
            .name = "map.dtf",
            .nth = static_cast<int>((pad + 51 * lineBytes) / block) + 1,
            .code = 162,
            .persistent = true});
  EXPECT_EQ(runToEnd(host, buildMapData), 0);
  EXPECT_EQ(host.fired(), 0);
  EXPECT_EQ(memory.bytesOf("map.dat"), builtMapDat(expected));
}

TEST(BuildMapData, CommentLinesAnywhereChangeNothing) {
  // 300 characters, far longer than a data line, so a long comment must be passed over as one line
  // too.
  const Bytes longComment = ";" + Bytes(299, 'c');
  const Bytes source = crlfText(
      {"; before", ";", mapDataLine("00", "01", "Alpha", "10"), "; between", ";0 09 Fake          99 ",
       longComment, mapDataLine("00", "02", "Beta", "20"), ";", ";;", mapDataLine("00", "03", "Gamma", "30"),
       "; after the data", ";" + mapDataLine("00", "04", "Delta", "40")});
  MemoryHost host;
  host.files["map.dtf"].bytes = source;
  EXPECT_EQ(runToEnd(host, buildMapData), 0);
  EXPECT_EQ(host.bytesOf("map.dat"), builtMapDat({{1, "Alpha", 10}, {2, "Beta", 20}, {3, "Gamma", 30}}));
}

TEST(BuildMapAndGroupData, ALineThatBeginsWithABlankBeforeItsSemicolonIsData) {
  MemoryHost host;
  // Blank and semicolon take the place of the line's first two characters, so the fields behind
  // them keep their columns and Kyoto is still read with 7 and 33.
  host.files["map.dtf"].bytes =
      crlfText({"; heading", " ;" + mapDataLine("00", "07", "Kyoto", "33").substr(2)});
  host.files["group.dtf"].bytes =
      crlfText({" ;" + groupDataLine("01", "South", "08").substr(2), groupDataLine("01", "East", "09")});
  EXPECT_EQ(runToEnd(host,
                     [] {
                       buildMapData();
                       buildGroupData();
                     }),
            0);
  EXPECT_EQ(host.bytesOf("map.dat"), builtMapDat({{7, "Kyoto", 33}}));
  EXPECT_EQ(host.bytesOf("group.dat"), builtGroupDat({{"South", 8}, {"East", 9}}));
}

TEST(BuildGroupData, AnEmptyLineIsAGroupAndTheThirteenthDataLineIsThenNotRead) {
  std::vector<Bytes> source = {";- heading", groupDataLine("01", "G01", "01"), ""};
  std::vector<Group> expected = {{"G01", 1}, {"", 0}};
  std::array<std::string, 13> names;
  // With G01 and the empty line in front, G12 is the 13th data line and the last one stored. G13
  // stands behind it and must not appear, so it is added to the source but not to `expected`.
  for (int i = 2; i <= 13; ++i) {
    const std::string& name = names[static_cast<std::size_t>(i - 1)] = "G" + twoDigits(i);
    source.push_back(groupDataLine("01", name, twoDigits(i)));
    if (i <= 12) expected.push_back({name, i});
  }
  MemoryHost host;
  host.files["group.dtf"].bytes = crlfText(source);
  EXPECT_EQ(runToEnd(host, buildGroupData), 0);
  EXPECT_EQ(host.bytesOf("group.dat"), builtGroupDat(expected));
}

}  // namespace
}  // namespace datainit
