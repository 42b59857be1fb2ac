#pragma once
// The map data set: 51 places, each with its group, name and initial value.
//
// map.dat holds 51 MapRecords back to back, each in the exact byte layout of
// encodeMapRecord; readMapDat and writeMapDat (dat_file.h) read and write the
// whole file.

#include <array>
#include <cstddef>
#include <cstdint>

#include "datacore/short_string.h"

namespace datacore {

struct MapRecord {
  std::int8_t groupNumber = 0;
  ShortString<14> name;
  std::uint8_t extraByte = 0;  // not carried by map.dtf; the builder writes 0
  std::int32_t initialValue = 0;
  std::uint16_t extraWord = 0;  // not carried by map.dtf; the builder writes 0

  bool operator==(const MapRecord&) const = default;
};

inline constexpr std::size_t mapRecordSize = 23;
inline constexpr int mapRecordCount = 51;

// The record's bytes: group, name (count byte and 14 bytes), extraByte,
// initialValue and extraWord, little-endian, back to back.
std::array<std::uint8_t, mapRecordSize> encodeMapRecord(const MapRecord& record);

// Reads mapRecordSize bytes. A name count byte over 14 takes the 14 stored bytes.
MapRecord decodeMapRecord(const std::uint8_t* bytes);

}  // namespace datacore
