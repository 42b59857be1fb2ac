#include "datarestore/restore_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "datacore/card_data.h"
#include "datacore/console_dialogue.h"
#include "datacore/group_data.h"
#include "datacore/io_error.h"
#include "datacore/map_data.h"
#include "datacore/testing/fault_host.h"
#include "datacore/testing/run_harness.h"
#include "datarestore/exporter_run.h"

namespace datarestore {
namespace {

using datacore::CardRecord;
using datacore::GroupRecord;
using datacore::MapRecord;
using datacore::testing::Bytes;
using datacore::testing::Fault;
using datacore::testing::FaultHost;
using datacore::testing::MemoryHost;
using datacore::testing::Operation;
using datacore::testing::runOn;
using datacore::testing::runToEnd;
namespace io = datacore::io;

template <std::size_t N>
Bytes asBytes(const std::array<std::uint8_t, N>& record) {
  return Bytes(record.begin(), record.end());
}

// `records` map records; the first n of them are the same for every n, so a
// short file is a prefix of a complete one.
Bytes mapDat(int records) {
  Bytes bytes;
  for (int i = 0; i < records; ++i) {
    MapRecord record;
    record.groupNumber = static_cast<std::int8_t>(i % 13 + 1);
    record.name = std::string_view("place" + std::to_string(i));
    record.initialValue = i;
    bytes += asBytes(datacore::encodeMapRecord(record));
  }
  return bytes;
}

Bytes groupDat(int records) {
  Bytes bytes;
  for (int i = 0; i < records; ++i) {
    GroupRecord record;
    record.name = std::string_view("group" + std::to_string(i));
    record.value = 10 * i;
    bytes += asBytes(datacore::encodeGroupRecord(record));
  }
  return bytes;
}

// A header counting `count` cards, then `stored` cards.
Bytes cardDat(std::int16_t count, int stored) {
  Bytes bytes = asBytes(datacore::encodeCardRecord(datacore::cardHeader(count)));
  for (int k = 1; k <= stored; ++k) {
    CardRecord record;
    record.type = static_cast<std::int16_t>(k % 10);
    record.p1 = static_cast<std::int16_t>(k);
    record.message = std::string_view("card " + std::to_string(k));
    bytes += asBytes(datacore::encodeCardRecord(record));
  }
  return bytes;
}

// The dat files of a complete export with three cards, and the answer y.
void fill(MemoryHost& host) {
  host.input = "y\r\n";
  host.files["map.dat"].bytes = mapDat(51);
  host.files["group.dat"].bytes = groupDat(13);
  host.files["card.dat"].bytes = cardDat(3, 3);
}

const std::string dialogue = std::string(datacore::exporterBanner.firstLine) + "\r\n" +
                             std::string(datacore::exporterBanner.secondLine) + "\r\n" +
                             std::string(datacore::confirmationPrompt) + " \r\n";

const std::string progress[] = {"map data restoring\r\n", "group data restoring\r\n",
                                "card data restoring\r\n"};

// The step (0 map, 1 group, 2 card) a file belongs to.
int stepOf(const std::string& name) { return name[0] == 'm' ? 0 : name[0] == 'g' ? 1 : 2; }

// The console of a run whose steps up to `step` announced themselves.
std::string announcedUpTo(int step) {
  std::string lines = dialogue;
  for (int i = 0; i <= step; ++i) lines += progress[i];
  return lines;
}

// Whether the console is `before` followed by exactly one failure message with `number`.
::testing::AssertionResult stoppedWith(const Bytes& output, const std::string& before, int number) {
  static const std::regex message("Runtime error ([0-9]{3}) at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
  std::smatch found;
  const std::string rest = output.substr(std::min(before.size(), output.size()));
  if (output.compare(0, before.size(), before) != 0 || !std::regex_match(rest, found, message) ||
      std::stoi(found[1].str()) != number)
    return ::testing::AssertionFailure() << "console " << ::testing::PrintToString(output);
  return ::testing::AssertionSuccess();
}

// The dtf files a complete run writes from the files of fill().
const std::map<std::string, Bytes>& completeTexts() {
  static const std::map<std::string, Bytes> texts = [] {
    MemoryHost host;
    fill(host);
    EXPECT_EQ(runToEnd(host, runExporter), 0);
    return std::map<std::string, Bytes>{{"map.dtf", host.bytesOf("map.dtf")},
                                        {"group.dtf", host.bytesOf("group.dtf")},
                                        {"card.dtf", host.bytesOf("card.dtf")}};
  }();
  return texts;
}

const char* const datFiles[] = {"map.dat", "group.dat", "card.dat"};
const char* const dtfFiles[] = {"map.dtf", "group.dtf", "card.dtf"};

// The dtf files of the steps before `step` are complete; those of later steps
// were never touched.
void expectOnlyEarlierStepsDone(const MemoryHost& host, int step) {
  for (int i = 0; i < 3; ++i) {
    if (i < step) {
      EXPECT_EQ(host.bytesOf(dtfFiles[i]), completeTexts().at(dtfFiles[i])) << dtfFiles[i];
    } else if (i > step) {
      EXPECT_EQ(host.touched().count(datFiles[i]), 0u) << datFiles[i];
      EXPECT_EQ(host.touched().count(dtfFiles[i]), 0u) << dtfFiles[i];
    }
  }
}

TEST(ExporterRun, CompleteRunWritesEveryStepLineAndTheClosingLine) {
  MemoryHost host;
  fill(host);
  EXPECT_EQ(runToEnd(host, runExporter), 0);
  EXPECT_EQ(host.output, dialogue +
                             "map data restoring\r\ngroup data restoring\r\ncard data restoring\r\n"
                             "all data initialized.\r\n");
  // Each dat file is opened first (for reading and writing), each step closes
  // both of its files before the next one starts, and no dat file is written.
  const std::vector<std::string> expectedLog = {"open map.dat rw", "create map.dtf",    "close map.dat",
                                                "close map.dtf",   "open group.dat rw", "create group.dtf",
                                                "close group.dat", "close group.dtf",   "open card.dat rw",
                                                "create card.dtf", "close card.dat",    "close card.dtf"};
  EXPECT_EQ(host.log, expectedLog);
  EXPECT_EQ(host.bytesOf("map.dat"), mapDat(51));
  EXPECT_EQ(host.bytesOf("group.dat"), groupDat(13));
  EXPECT_EQ(host.bytesOf("card.dat"), cardDat(3, 3));
  EXPECT_EQ(host.openCount(), 0u);
}

TEST(ExporterRun, AnswerNTouchesNoFile) {
  for (const char* answer : {"n\r\n", "no\r\n", "x\r\nN\r\n"}) {
    MemoryHost host;
    fill(host);
    host.files["map.dtf"].bytes = "old";
    host.input = answer;
    EXPECT_EQ(runToEnd(host, runExporter), 0);
    EXPECT_TRUE(host.log.empty()) << answer;
    const std::vector<std::string> names = {"card.dat", "group.dat", "map.dat", "map.dtf"};
    std::vector<std::string> left;
    for (const auto& [name, file] : host.files) left.push_back(name);
    EXPECT_EQ(left, names);
    EXPECT_EQ(host.bytesOf("map.dtf"), "old");
    EXPECT_TRUE(host.output.starts_with(dialogue)) << answer;
    EXPECT_EQ(host.output.find("restoring"), std::string::npos) << answer;
  }
}

// Failure table: the open of a dat file.
TEST(ExporterFailure, ADatFileThatCannotBeOpenedLeavesItsDtfFileAsItWas) {
  struct Cause {
    const char* what;
    void (*apply)(MemoryHost& host, const std::string& dat);
    int exitCode;
  };
  const Cause causes[] = {
      {"missing", [](MemoryHost& host, const std::string& dat) { host.files.erase(dat); }, io::fileNotFound},
      // Read-only stops the run although the exporter never writes a dat file.
      {"read-only", [](MemoryHost& host, const std::string& dat) { host.files[dat].readOnly = true; },
       io::accessDenied},
  };
  for (const Cause& cause : causes) {
    for (int step = 0; step < 3; ++step) {
      SCOPED_TRACE(std::string(cause.what) + " " + datFiles[step]);
      MemoryHost host;
      fill(host);
      for (const char* dtf : dtfFiles) host.files[dtf].bytes = "old";
      cause.apply(host, datFiles[step]);
      EXPECT_EQ(runToEnd(host, runExporter), cause.exitCode);
      EXPECT_TRUE(stoppedWith(host.output, announcedUpTo(step), cause.exitCode));
      // The failed open is the run's last file operation: the dtf file was never created.
      EXPECT_EQ(host.log.back(), std::string("open ") + datFiles[step] + " rw");
      EXPECT_EQ(host.bytesOf(dtfFiles[step]), "old");
      expectOnlyEarlierStepsDone(host, step);
    }
  }
}

// Failure table: the guarded create of a dtf file.
TEST(ExporterFailure, ADtfFileThatCannotBeCreatedIsReportedAsWriteError) {
  struct Case {
    int step;
    datacore::IoCode refusal;
    int exitCode;
    std::string lastLog;  // the run's last file operation that reached the files
    std::size_t leftOpen;
  };
  const Case cases[] = {
      // map and group: the dat file is closed, then the close of the text file stops the run.
      {0, io::accessDenied, io::fileNotOpen, "close map.dat", 0},
      {1, io::pathNotFound, io::fileNotOpen, "close group.dat", 0},
      // card: the heading write stops the run, with card.dat still open.
      {2, io::tooManyOpenFiles, io::notOpenForWriting, "open card.dat rw", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(dtfFiles[c.step]);
    MemoryHost memory;
    fill(memory);
    memory.files[dtfFiles[c.step]].bytes = "old";
    // An empty card.dat would stop the run with 100 if the header were read.
    if (c.step == 2) memory.files["card.dat"].bytes.clear();
    FaultHost host(memory);
    host.arm(Fault{Operation::create, dtfFiles[c.step], 1, c.refusal});
    EXPECT_EQ(runToEnd(host, runExporter), c.exitCode);
    EXPECT_TRUE(stoppedWith(memory.output, announcedUpTo(c.step) + "write error\r\n", c.exitCode));
    EXPECT_EQ(memory.log.back(), c.lastLog);
    EXPECT_EQ(memory.openCount(), c.leftOpen);
    EXPECT_EQ(memory.bytesOf(dtfFiles[c.step]), "old");
    expectOnlyEarlierStepsDone(memory, c.step);
  }
}

// Failure table: the read of a record from a dat file that ends too early.
TEST(ExporterFailure, AShortDatFileStopsWith100AtTheFirstMissingRecord) {
  struct Case {
    const char* what;
    int step;
    Bytes complete;  // the dat file that the short one is a prefix of
    std::size_t size;
  };
  const Case cases[] = {
      {"empty map.dat", 0, mapDat(51), 0},
      {"50 map records", 0, mapDat(51), 50 * 23},
      {"51 map records less a byte", 0, mapDat(51), 51 * 23 - 1},
      {"12 group records", 1, groupDat(13), 12 * 19},
      {"13 group records less a byte", 1, groupDat(13), 13 * 19 - 1},
      {"empty card.dat", 2, cardDat(3, 3), 0},
      {"part of a header", 2, cardDat(3, 3), 79},
      {"2 of 3 counted cards", 2, cardDat(3, 3), 3 * 80},
      {"3 counted cards less a byte", 2, cardDat(3, 3), 4 * 80 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryHost host;
    fill(host);
    host.files[datFiles[c.step]].bytes = c.complete.substr(0, c.size);
    EXPECT_EQ(runToEnd(host, runExporter), io::shortRead);
    EXPECT_TRUE(stoppedWith(host.output, announcedUpTo(c.step), io::shortRead));
    // The dtf file was created and holds at most the lines before the failure.
    ASSERT_TRUE(host.has(dtfFiles[c.step]));
    const Bytes& written = host.bytesOf(dtfFiles[c.step]);
    const Bytes& complete = completeTexts().at(dtfFiles[c.step]);
    EXPECT_TRUE(complete.starts_with(written));
    EXPECT_LT(written.size(), complete.size());
    expectOnlyEarlierStepsDone(host, c.step);
  }
}

TEST(ExporterFailure, AnEmptyCardDatLeavesCardDtfCreatedAndEmpty) {
  MemoryHost host;
  fill(host);
  host.files["card.dat"].bytes.clear();
  host.files["card.dtf"].bytes = "old";
  EXPECT_EQ(runToEnd(host, runExporter), io::shortRead);
  EXPECT_EQ(host.bytesOf("card.dtf"), "");
}

TEST(ExporterRun, ReadsOnlyTheRecordsItExports) {
  struct Case {
    const char* dat;
    Bytes bytes;
    int firstUnwantedRead;
  };
  const Case cases[] = {
      {"map.dat", mapDat(53), 52},
      {"group.dat", groupDat(15), 14},
      // The header and the three counted cards; two more are stored.
      {"card.dat", cardDat(3, 5), 5},
  };
  for (const Case& c : cases) {
    MemoryHost memory;
    fill(memory);
    memory.files[c.dat].bytes = c.bytes;
    FaultHost host(memory);
    host.arm(Fault{Operation::read, c.dat, c.firstUnwantedRead, io::generalFailure});
    EXPECT_EQ(runToEnd(host, runExporter), 0) << c.dat;
    EXPECT_EQ(host.fired(), 0) << c.dat;
    for (const char* dtf : dtfFiles) EXPECT_EQ(memory.bytesOf(dtf), completeTexts().at(dtf)) << c.dat;
  }
}

// Failure table: any other failure of a file operation, at every point of the
// run in turn, ends the run with its number right there.
TEST(ExporterFailure, AFailureAtAnyFileOperationStopsWithItsNumber) {
  struct Point {
    Operation operation;
    const char* file;
  };
  std::vector<Point> points;
  for (const char* dat : datFiles) {
    points.push_back({Operation::openExisting, dat});
    points.push_back({Operation::read, dat});
    points.push_back({Operation::close, dat});
  }
  for (const char* dtf : dtfFiles) {
    points.push_back({Operation::write, dtf});
    points.push_back({Operation::close, dtf});
  }
  for (const auto& [operation, file] : points) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(file) + " operation " + std::to_string(static_cast<int>(operation)) +
                   " call " + std::to_string(nth));
      MemoryHost memory;
      fill(memory);
      FaultHost host(memory);
      host.arm(Fault{operation, file, nth, io::driveNotReady});
      const int exitCode = runToEnd(host, runExporter);
      if (host.fired() == 0) {
        EXPECT_EQ(exitCode, 0);
        EXPECT_GT(nth, 1) << "the file is never used this way";
        break;
      }
      EXPECT_EQ(exitCode, io::driveNotReady);
      const int step = stepOf(file);
      EXPECT_TRUE(stoppedWith(memory.output, announcedUpTo(step), io::driveNotReady));
      expectOnlyEarlierStepsDone(memory, step);
    }
  }
}

TEST(ExporterFailure, AWriteTakenShortStopsWith101) {
  const Fault faults[] = {
      {Operation::write, "map.dtf", 1, 0, false, true},
      {Operation::write, "group.dtf", 3, 0, false, true},  // the last block, handed over at the close
      {Operation::write, "card.dtf", 1, 0, false, true},
  };
  for (const Fault& fault : faults) {
    MemoryHost memory;
    fill(memory);
    FaultHost host(memory);
    host.arm(fault);
    EXPECT_EQ(runToEnd(host, runExporter), io::shortWrite) << fault.name;
    EXPECT_EQ(host.fired(), 1) << fault.name;
    EXPECT_TRUE(stoppedWith(memory.output, announcedUpTo(stepOf(fault.name)), io::shortWrite));
  }
}

// Damaged dat files: the run never reads outside a record and never crashes.

// The lines of a dtf file, without their line ends.
std::vector<std::string> linesOf(const Bytes& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    if (end == Bytes::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(ExporterDamage, ACountByteOverTheCapacityTakesTheFieldsStoredBytes) {
  MapRecord place;
  place.groupNumber = 3;
  place.name = std::string_view("ABCDEFGHIJKLMN");
  place.extraByte = 'Z';  // the byte after the name field
  place.initialValue = 7;
  auto placeBytes = datacore::encodeMapRecord(place);
  placeBytes[1] = 255;

  GroupRecord group;
  group.name = std::string_view("ABCDEFGHIJKLMN");
  group.value = 7;
  auto groupBytes = datacore::encodeGroupRecord(group);
  groupBytes[0] = 200;

  CardRecord card;
  card.type = 5;
  card.p1 = 1;
  card.p2 = 2;
  card.p3 = 3;
  card.message = std::string_view(std::string(64, 'm'));
  card.filler = {'Z', 'Z', 'Z', 'Z', 'Z'};  // the bytes after the message field
  auto cardBytes = datacore::encodeCardRecord(card);
  cardBytes[10] = 200;

  struct Case {
    void (*step)();
    const char* dat;
    Bytes bytes;
    const char* dtf;
    std::size_t line;  // index of the record's line in the dtf file
    std::string expected;
  };
  const Case cases[] = {
      {restoreMapText, "map.dat", asBytes(placeBytes) + mapDat(51).substr(23), "map.dtf", 5,
       "00 03 ABCDEFGHIJKLMN 07 "},
      {restoreGroupText, "group.dat", asBytes(groupBytes) + groupDat(13).substr(19), "group.dtf", 2,
       "01 ABCDEFGHIJKLMN 07 "},
      {restoreCardText, "card.dat", cardDat(1, 0) + asBytes(cardBytes), "card.dtf", 2,
       "01 05    1    2      3 " + std::string(64, 'm')},
  };
  for (const Case& c : cases) {
    MemoryHost host;
    host.files[c.dat].bytes = c.bytes;
    EXPECT_EQ(runOn(host, c.step), std::nullopt) << c.dat;
    const auto lines = linesOf(host.bytesOf(c.dtf));
    ASSERT_GT(lines.size(), c.line) << c.dat;
    EXPECT_EQ(lines[c.line], c.expected) << c.dat;
  }
}

TEST(ExporterDamage, AnyCardCountIsTakenAsIs) {
  const Bytes emptyList = std::string(datacore::cardHeadingLine.view()) + "\r\n//\r\n";
  struct Case {
    std::int16_t count;
    int stored;
    std::optional<int> exitCode;
  };
  const Case cases[] = {
      {-1, 2, std::nullopt},     {-32768, 2, std::nullopt}, {0, 0, std::nullopt},
      {32767, 2, io::shortRead}, {1, 0, io::shortRead},
  };
  for (const Case& c : cases) {
    MemoryHost host;
    host.files["card.dat"].bytes = cardDat(c.count, c.stored);
    EXPECT_EQ(runOn(host, restoreCardText), c.exitCode) << c.count;
    if (!c.exitCode) {
      EXPECT_EQ(host.bytesOf("card.dtf"), emptyList) << c.count;
    }
  }
}

// Random bytes in place of each dat file, of sizes around the real ones: the
// step ends normally exactly when the file holds every record it asks for, and
// with 100 otherwise.
TEST(ExporterDamage, RandomDatFilesEndTheStepNormallyOrWith100) {
  std::mt19937 random(20240607);
  const auto randomBytes = [&](std::size_t size) {
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(byte(random));
    return bytes;
  };
  const auto around = [&](std::size_t size, int spread) {
    const int delta = std::uniform_int_distribution<int>(-spread, spread)(random);
    return static_cast<std::size_t>(std::max(0, static_cast<int>(size) + delta));
  };
  for (int seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    MemoryHost host;
    const Bytes map = randomBytes(around(51 * 23, 40));
    const Bytes group = randomBytes(around(13 * 19, 30));
    Bytes card = randomBytes(around(80, 60));
    int count = static_cast<std::int16_t>(static_cast<std::uint8_t>(card.size() > 0 ? card[0] : 0) |
                                          (card.size() > 1 ? static_cast<std::uint8_t>(card[1]) << 8 : 0));
    if (seed % 2 == 0) {
      // Mostly counts the file can hold, or nearly.
      count = std::uniform_int_distribution<int>(-3, 45)(random);
      card = randomBytes(around(static_cast<std::size_t>(std::max(count, 0) + 1) * 80, 100));
      if (card.size() >= 2) {
        card[0] = static_cast<char>(count & 0xFF);
        card[1] = static_cast<char>((count >> 8) & 0xFF);
      }
    }
    host.files["map.dat"].bytes = map;
    host.files["group.dat"].bytes = group;
    host.files["card.dat"].bytes = card;

    const auto outcome = [](bool complete) { return complete ? std::nullopt : std::optional<int>(100); };
    EXPECT_EQ(runOn(host, restoreMapText), outcome(map.size() >= 51 * 23));
    EXPECT_EQ(runOn(host, restoreGroupText), outcome(group.size() >= 13 * 19));
    const bool cardComplete =
        card.size() >= 80 && (count < 1 || card.size() >= static_cast<std::size_t>(count + 1) * 80);
    EXPECT_EQ(runOn(host, restoreCardText), outcome(cardComplete));
    if (cardComplete) {
      EXPECT_TRUE(host.bytesOf("card.dtf").ends_with("\r\n//\r\n"));
    }
  }
}

}  // namespace
}  // namespace datarestore
