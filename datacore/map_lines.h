#pragma once
// The map's dtf lines: map.dtf is the fixed-column text people edit. The builder
// reads a data line with parseMapLine, the exporter writes one with
// renderMapLine under the heading lines and rulers below. The tools' own, not
// installed.
//
// A data line, by byte column: 1-2 the position (written, never read), 4-5 the
// group, 7-20 the name, 22-23 the initial value, 25 on free notes.

#include <array>

#include "datacore/map_data.h"
#include "field_layout.h"
#include "fixed_line.h"

namespace datacore {

// The fields of a data line, by byte column.
inline constexpr FieldLayout mapGroupField{"group", 4, 2, FieldKind::number};
inline constexpr FieldLayout mapNameField{"name", 7, 14, FieldKind::text};
inline constexpr FieldLayout mapValueField{"initial value", 22, 2, FieldKind::number};

// The builder's reading of a data line. Blank or malformed numbers read as 0;
// the group keeps the low 8 bits and the initial value the low 16 bits, signed.
MapRecord parseMapLine(const Text& line);

// The exporter's line for the record at `position` (0 to 50), without line end.
// With the group and initial value in -9 to 99 it has 24 bytes.
void renderMapLine(int position, const MapRecord& record, LineBuilder& line);
Text renderMapLine(int position, const MapRecord& record);

inline constexpr std::array<Text, 4> mapHeadingLines = {
    // ";  グ                初       マップデータのメークファイル"
    placedLine(58, {{1, ";"},
                    {4, "\x83\x4F"},
                    {22, "\x8F\x89"},
                    {31,
                     "\x83\x7D\x83\x62\x83\x76\x83\x66\x81\x5B\x83\x5E\x82\xCC"
                     "\x83\x81\x81\x5B\x83\x4E\x83\x74\x83\x40\x83\x43\x83\x8B"}}),
    // ";  ル                期"
    placedLine(23, {{1, ";"}, {4, "\x83\x8B"}, {22, "\x8A\xFA"}}),
    // ";  ｜                価"
    placedLine(23, {{1, ";"}, {4, "\x81\x62"}, {22, "\x89\xBF"}}),
    // ";  プ 　場所の名前   値 以降は注釈"
    placedLine(34, {{1, ";"},
                    {4, "\x83\x76"},
                    {7, "\x81\x40"},
                    {9, "\x8F\xEA\x8F\x8A\x82\xCC\x96\xBC\x91\x4F"},
                    {22, "\x92\x6C"},
                    {25, "\x88\xC8\x8D\x7E\x82\xCD\x92\x8D\x8E\xDF"}}),
};

// ";- -- -------------- -- ----------------------------------"
inline constexpr Text mapRulerLine = rulerLine({{4, 5}, {7, 20}, {22, 23}, {25, 58}});

}  // namespace datacore
