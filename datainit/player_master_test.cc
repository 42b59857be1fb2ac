#include "datainit/player_master.h"

#include <gtest/gtest.h>

#include <string>

#include "datacore/testing/fault_host.h"
#include "datacore/testing/run_harness.h"

namespace datainit {
namespace {

using datacore::testing::Fault;
using datacore::testing::FaultHost;
using datacore::testing::MemoryHost;
using datacore::testing::Operation;
using datacore::testing::runOn;

const std::string dateTime =
    "\x11"
    "99/99/99 00:00:00";

TEST(PlayerRecord, InitialBytes) {
  const auto bytes = encodePlayerRecord(PlayerRecord{});
  const std::string expected = std::string(38, '\0') + dateTime + std::string(19, '\0');
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST(MasterRecord, InitialBytes) {
  const auto bytes = encodeMasterRecord(MasterRecord{});
  const std::string expected = std::string(2, '\0') + dateTime + dateTime + dateTime + std::string(5, '\0') +
                               "\xC8" + std::string(3, '\0');
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST(MasterRecord, FieldsAreLittleEndianAtTheirOffsets) {
  MasterRecord record;
  record.numberA = 0x0102;
  record.numberC = 0x0304;
  record.longNumberA = -2;
  const auto bytes = encodeMasterRecord(record);
  EXPECT_EQ(bytes[0], 0x02);
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(bytes[58], 0x04);
  EXPECT_EQ(bytes[59], 0x03);
  EXPECT_EQ(std::string(bytes.begin() + 61, bytes.end()), "\xFE\xFF\xFF\xFF");
}

TEST(BuildPlayerData, WritesTwentyFiveRecordsOverAnyOldFile) {
  for (const std::size_t oldSize : {0, 10, 5000}) {
    MemoryHost host;
    host.files["player.dat"].bytes = std::string(oldSize, 'x');
    EXPECT_FALSE(runOn(host, buildPlayerData).has_value());
    const std::string record = std::string(38, '\0') + dateTime + std::string(19, '\0');
    std::string expected;
    for (int i = 0; i < 25; ++i) expected += record;
    EXPECT_EQ(host.bytesOf("player.dat"), expected);
    EXPECT_EQ(host.openCount(), 0u);
  }
}

TEST(BuildSteps, AFailedCreateReportsWriteErrorAndStopsWith103AtTheClose) {
  struct Case {
    void (*step)();
    const char* file;
    const char* progress;
  };
  const Case cases[] = {{buildPlayerData, "player.dat", "player data initializing."},
                        {buildMasterData, "master.dat", "master data initializing"}};
  for (const Case& c : cases) {
    MemoryHost host;
    host.files[c.file] = {"old", /*readOnly=*/true};
    EXPECT_EQ(runOn(host, c.step), 103) << c.file;
    EXPECT_EQ(host.output.rfind(std::string(c.progress) + "\r\nwrite error\r\nRuntime error 103 at ", 0), 0u)
        << host.output;
    EXPECT_EQ(host.bytesOf(c.file), "old");
  }
}

TEST(BuildSteps, AFailingWriteOrCloseStopsWithItsNumber) {
  struct Case {
    Fault fault;
    int exitCode;
  };
  const Case cases[] = {{{Operation::write, "player.dat", 3, 0, false, true}, 101},
                        {{Operation::write, "master.dat", 1, 150}, 150},
                        {{Operation::close, "player.dat", 1, 162}, 162}};
  for (const Case& c : cases) {
    MemoryHost memory;
    FaultHost host(memory);
    host.arm(c.fault);
    const auto ended = runOn(host, [] {
      buildPlayerData();
      buildMasterData();
    });
    EXPECT_EQ(ended, c.exitCode);
  }
}

}  // namespace
}  // namespace datainit
