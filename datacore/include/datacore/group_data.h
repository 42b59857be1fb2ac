#pragma once
// The group data set: the 13 groups of the map, each with a name and a value.
//
// group.dat holds 13 GroupRecords back to back; group.dtf is the fixed-column
// text people edit. The builder reads a data line with parseGroupLine, the
// exporter writes one with renderGroupLine under the two heading lines below.
//
// A data line, by byte column: 1-2 the group number (written, never read), 4-17
// the name, 19-20 the value.

#include <array>
#include <cstddef>
#include <cstdint>

#include "datacore/field_layout.h"
#include "datacore/fixed_line.h"
#include "datacore/short_string.h"

namespace datacore {

struct GroupRecord {
  ShortString<14> name;
  std::int32_t value = 0;

  bool operator==(const GroupRecord&) const = default;
};

inline constexpr std::size_t groupRecordSize = 19;
inline constexpr int groupRecordCount = 13;

// The fields of a data line, by byte column.
inline constexpr FieldLayout groupNameField{"name", 4, 14, FieldKind::text};
inline constexpr FieldLayout groupValueField{"value", 19, 2, FieldKind::number};

// The record's bytes: name (count byte and 14 bytes), then value, little-endian.
std::array<std::uint8_t, groupRecordSize> encodeGroupRecord(const GroupRecord& record);

// Reads groupRecordSize bytes. A name count byte over 14 takes the 14 stored bytes.
GroupRecord decodeGroupRecord(const std::uint8_t* bytes);

// The builder's reading of a data line. A blank or malformed value reads as 0;
// the value keeps its low 16 bits, signed.
GroupRecord parseGroupLine(const Text& line);

// The exporter's line for group `number` (1 to 13, the record position plus
// one), without line end. With the value in -9 to 99 it has 21 bytes.
void renderGroupLine(int number, const GroupRecord& record, LineBuilder& line);
Text renderGroupLine(int number, const GroupRecord& record);

inline constexpr std::array<Text, 2> groupHeadingLines = {
    // ";- グループ名称  価値"
    placedLine(
        21, {{1, ";-"}, {4, "\x83\x4F\x83\x8B\x81\x5B\x83\x76\x96\xBC\x8F\xCC"}, {18, "\x89\xBF\x92\x6C"}}),
    // ";- -------------- --": the second heading line is the ruler
    rulerLine({{4, 17}, {19, 20}}),
};

}  // namespace datacore
