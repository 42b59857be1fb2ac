#include "datainit/player_master.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/dat_bytes.h"

namespace datainit {
namespace {

using datacore::testing::initialMasterDat;
using datacore::testing::initialPlayerRecord;

TEST(PlayerRecord, InitialBytes) {
  const auto bytes = encodePlayerRecord(PlayerRecord{});
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), initialPlayerRecord());
}

TEST(MasterRecord, InitialBytes) {
  const auto bytes = encodeMasterRecord(MasterRecord{});
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), initialMasterDat());
}

TEST(MasterRecord, FieldsAreLittleEndianAtTheirOffsets) {
  MasterRecord record;
  // The two bytes differ, so a swapped order would fail the test.
  record.numberA = 0x0102;
  record.numberC = 0x0304;
  record.longNumberA = -2;
  const auto bytes = encodeMasterRecord(record);
  EXPECT_EQ(bytes[0], 0x02);
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(bytes[58], 0x04);
  EXPECT_EQ(bytes[59], 0x03);
  // As 32 bits, -2 is 0xFFFFFFFE, stored low byte first. Comparing through to the end also shows
  // that nothing follows these four bytes.
  EXPECT_EQ(std::string(bytes.begin() + 61, bytes.end()), "\xFE\xFF\xFF\xFF");
}

}  // namespace
}  // namespace datainit
