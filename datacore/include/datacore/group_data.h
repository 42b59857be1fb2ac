#pragma once
// The group data set: the 13 groups of the map, each with a name and a value.
//
// group.dat holds 13 GroupRecords back to back, each in the exact byte layout
// of encodeGroupRecord; readGroupDat and writeGroupDat (dat_file.h) read and
// write the whole file.

#include <array>
#include <cstddef>
#include <cstdint>

#include "datacore/short_string.h"

namespace datacore {

struct GroupRecord {
  ShortString<14> name;
  std::int32_t value = 0;

  bool operator==(const GroupRecord&) const = default;
};

inline constexpr std::size_t groupRecordSize = 19;
inline constexpr int groupRecordCount = 13;

// The record's bytes: name (count byte and 14 bytes), then value, little-endian.
std::array<std::uint8_t, groupRecordSize> encodeGroupRecord(const GroupRecord& record);

// Reads groupRecordSize bytes. A name count byte over 14 takes the 14 stored bytes.
GroupRecord decodeGroupRecord(const std::uint8_t* bytes);

}  // namespace datacore
