#include "datarestore/restore_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "datacore/io_error.h"
#include "datarestore/exporter_run.h"
#include "testing/console_checks.h"
#include "testing/dat_bytes.h"
#include "testing/export_samples.h"
#include "testing/fault_host.h"
#include "testing/fixed_texts.h"
#include "testing/run_harness.h"

namespace datarestore {
namespace {

using datacore::HostCall;
using namespace datacore::testing;
namespace io = datacore::io;

const char* const datFiles[] = {"map.dat", "group.dat", "card.dat"};
const char* const dtfFiles[] = {"map.dtf", "group.dtf", "card.dtf"};

// The sample dat files and what a complete run makes of them
// (testing/export_samples.h).
const auto& datBytes = datacore::testing::sampleDat;
const auto& completeText = datacore::testing::sampleDtf;
const auto& fill = datacore::testing::putSampleDatFiles;

std::string announcedUpTo(int step) { return exporterConsoleUpTo(static_cast<std::size_t>(step)); }

// The dtf files of the steps before `step` are complete; those of later steps
// were never touched.
void expectOnlyEarlierStepsDone(const MemoryHost& host, int step) {
  for (int i = 0; i < 3; ++i) {
    if (i < step) {
      EXPECT_EQ(host.bytesOf(dtfFiles[i]), completeText(i)) << dtfFiles[i];
    } else if (i > step) {
      EXPECT_EQ(host.touched().count(datFiles[i]), 0u) << datFiles[i];
      EXPECT_EQ(host.touched().count(dtfFiles[i]), 0u) << dtfFiles[i];
    }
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
    host.arm(Fault{.operation = HostCall::create, .name = dtfFiles[c.step], .code = c.refusal});
    EXPECT_EQ(runToEnd(host, runExporter), c.exitCode);
    EXPECT_TRUE(stoppedWith(memory.output, announcedUpTo(c.step) + "write error\r\n", c.exitCode));
    EXPECT_EQ(memory.log.back(), c.lastLog);
    EXPECT_EQ(memory.openCount(), c.leftOpen);
    EXPECT_EQ(memory.bytesOf(dtfFiles[c.step]), "old");
    expectOnlyEarlierStepsDone(memory, c.step);
  }
}

// The first `count` lines of a CR LF text, cut to what a stopped step has
// handed over of them: a dtf file's text goes out in blocks of 128 bytes, and
// the block still being filled when the run stops is lost.
Bytes handedOverOfFirstLines(const Bytes& text, std::size_t count) {
  std::vector<std::string> lines = linesOf(text);
  lines.resize(count);
  const Bytes before = crlfText(lines);
  return before.substr(0, before.size() / 128 * 128);
}

// Failure table: the read of a record from a dat file that ends too early.
TEST(ExporterFailure, AShortDatFileStopsWith100AtTheFirstMissingRecord) {
  struct Case {
    const char* what;
    int step;
    std::size_t size;         // of the dat file, a prefix of the complete one
    std::size_t linesBefore;  // of the complete dtf file, written before the missing record's read
  };
  const Case cases[] = {
      // map: four headings, then the ruler before record 0 is written before its read.
      {"empty map.dat", 0, 0, 5},
      {"20 map records", 0, 20 * 23, 4 + 2 + 20},
      {"50 map records", 0, 50 * 23, 4 + 3 + 50},
      {"51 map records less a byte", 0, 51 * 23 - 1, 4 + 3 + 50},
      {"12 group records", 1, 12 * 19, 2 + 12},
      {"13 group records less a byte", 1, 13 * 19 - 1, 2 + 12},
      // card: the heading is written after the header's read.
      {"empty card.dat", 2, 0, 0},
      {"part of a header", 2, 79, 0},
      {"2 of 3 counted cards", 2, 3 * 80, 1 + 1 + 2},
      {"3 counted cards less a byte", 2, 4 * 80 - 1, 1 + 1 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryHost host;
    fill(host);
    host.files[datFiles[c.step]].bytes = datBytes(c.step).substr(0, c.size);
    host.files[dtfFiles[c.step]].bytes = "old";
    EXPECT_EQ(runToEnd(host, runExporter), io::shortRead);
    EXPECT_TRUE(stoppedWith(host.output, announcedUpTo(c.step), io::shortRead));
    // The dtf file was created anew and holds what was handed over before the failure.
    EXPECT_EQ(host.bytesOf(dtfFiles[c.step]), handedOverOfFirstLines(completeText(c.step), c.linesBefore));
    expectOnlyEarlierStepsDone(host, c.step);
  }
}

TEST(RestoreSteps, ReadOnlyTheRecordsTheyExport) {
  // map: 51 of 53 records; group: 13 of 15; card: the header and the three
  // counted cards of five stored.
  const int firstUnwantedRead[] = {52, 14, 5};
  for (int step = 0; step < 3; ++step) {
    MemoryHost memory;
    fill(memory);
    FaultHost host(memory);
    host.arm(Fault{.operation = HostCall::read,
                   .name = datFiles[step],
                   .nth = firstUnwantedRead[step],
                   .code = io::generalFailure});
    EXPECT_EQ(runToEnd(host, runExporter), 0) << datFiles[step];
    EXPECT_EQ(host.fired(), 0) << datFiles[step];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(memory.bytesOf(dtfFiles[i]), completeText(i)) << datFiles[step];
  }
}

// Damaged dat files: the run never reads outside a record and never crashes.

TEST(ExporterDamage, ACountByteOverTheCapacityTakesTheFieldsStoredBytes) {
  const std::string name = "ABCDEFGHIJKLMN";
  const std::string message(64, 'm');
  struct Case {
    void (*step)();
    const char* dat;
    Bytes bytes;
    const char* dtf;
    std::size_t line;  // index of the record's line in the dtf file
    std::string expected;
  };
  // Each field is followed by bytes that must not join it: the map's extra
  // byte, the group's value, the card's filler.
  const Case cases[] = {
      {restoreMapText, "map.dat",
       mapRecord({.group = 3, .name = name, .value = 7, .extraByte = 'Z', .nameCount = 255}) +
           datBytes(0).substr(23),
       "map.dtf", 5, "00 03 ABCDEFGHIJKLMN 07 "},
      {restoreGroupText, "group.dat",
       groupRecord({.name = name, .value = 7, .nameCount = 200}) + datBytes(1).substr(19), "group.dtf", 2,
       "01 ABCDEFGHIJKLMN 07 "},
      {restoreCardText, "card.dat",
       cardSampleDat(1, 0) + cardRecord({.type = 5,
                                         .p1 = 1,
                                         .p2 = 2,
                                         .p3 = 3,
                                         .message = message,
                                         .filler = "ZZZZZ",
                                         .messageCount = 200}),
       "card.dtf", 2, "01 05    1    2      3 " + message},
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

// The header's count is taken as it is, once: no card at all when it is below
// 1, and cards stored after the counted ones are never read. A count the file
// cannot hold stops the step with 100.
TEST(RestoreCardText, HoldsAsManyCardsAsTheHeaderCounts) {
  struct Case {
    std::int16_t count;
    int stored;
    std::optional<int> exitCode;
  };
  const Case cases[] = {
      {-32768, 2, std::nullopt}, {-3, 2, std::nullopt}, {-1, 2, std::nullopt},  {0, 0, std::nullopt},
      {0, 2, std::nullopt},      {3, 5, std::nullopt},  {20, 22, std::nullopt},  // one ruler, before card 1
      {21, 23, std::nullopt},  // the second ruler before card 21
      {32767, 2, io::shortRead}, {1, 0, io::shortRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " counted, " << c.stored << " stored");
    MemoryHost host;
    host.files["card.dat"].bytes = cardSampleDat(c.count, c.stored);
    EXPECT_EQ(runOn(host, restoreCardText), c.exitCode);
    if (!c.exitCode) {
      EXPECT_EQ(host.bytesOf("card.dtf"), cardSampleDtf(c.count));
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
