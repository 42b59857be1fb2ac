#pragma once
// The groups' dtf lines: group.dtf is the fixed-column text people edit. The
// builder reads a data line with parseGroupLine, the exporter writes one with
// renderGroupLine under the two heading lines below. The tools' own, not
// installed.
//
// A data line, by byte column: 1-2 the group number (written, never read), 4-17
// the name, 19-20 the value.

#include <array>

#include "datacore/group_data.h"
#include "field_layout.h"
#include "fixed_line.h"

namespace datacore {

// The fields of a data line, by byte column.
inline constexpr FieldLayout groupNameField{"name", 4, 14, FieldKind::text};
inline constexpr FieldLayout groupValueField{"value", 19, 2, FieldKind::number};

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
