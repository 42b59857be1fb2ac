#pragma once
// The running-state records that only the builder writes, with their initial
// values, and the two steps that write them fresh.

#include <array>
#include <cstdint>

#include "datacore/short_string.h"

namespace datainit {

// Every date-time field starts as this text.
inline constexpr std::string_view initialDateTime = "99/99/99 00:00:00";

struct PlayerRecord {
  std::uint8_t byteA = 0;
  datacore::ShortString<8> textA;
  datacore::ShortString<14> textB;
  std::uint16_t numberA = 0;
  std::uint16_t numberB = 0;
  std::uint16_t numberC = 0;
  std::int32_t longNumberA = 0;
  std::uint16_t numberD = 0;
  std::uint8_t byteB = 0;
  datacore::ShortString<17> dateTimeText{initialDateTime};
  std::array<std::uint8_t, 9> byteRowA{};
  std::array<std::uint8_t, 9> byteRowB{};
  std::uint8_t byteC = 0;
};

struct MasterRecord {
  std::uint16_t numberA = 0;
  datacore::ShortString<17> dateTimeTextA{initialDateTime};
  datacore::ShortString<17> dateTimeTextB{initialDateTime};
  datacore::ShortString<17> dateTimeTextC{initialDateTime};
  std::uint16_t numberB = 0;
  std::uint16_t numberC = 0;
  std::uint8_t byteA = 0;
  std::int32_t longNumberA = 200;
};

inline constexpr std::uint16_t playerRecordSize = 75;
inline constexpr std::uint16_t masterRecordSize = 65;
inline constexpr int playerCount = 25;

std::array<std::uint8_t, playerRecordSize> encodePlayerRecord(const PlayerRecord& record);
std::array<std::uint8_t, masterRecordSize> encodeMasterRecord(const MasterRecord& record);

// Write player.dat (25 initial player records) and master.dat (one master record).
void buildPlayerData();
void buildMasterData();

}  // namespace datainit
