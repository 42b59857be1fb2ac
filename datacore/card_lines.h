#pragma once
// The cards' dtf lines: card.dtf is the fixed-column text people edit, its list
// of cards ended by cardEndLine. The builder reads a data line with
// parseCardLine, the exporter writes one with renderCardLine under the heading
// line and rulers below. The tools' own, not installed.
//
// A data line, by byte column: 1-2 the card number (written, never read), 4-5
// the type, 7-10 p1, 12-15 p2, 17-22 p3, 24-87 the message.

#include "datacore/card_data.h"
#include "field_layout.h"
#include "fixed_line.h"

namespace datacore {

// The fields of a data line, by byte column.
inline constexpr FieldLayout cardTypeField{"type", 4, 2, FieldKind::number};
inline constexpr FieldLayout cardP1Field{"p1", 7, 4, FieldKind::number};
inline constexpr FieldLayout cardP2Field{"p2", 12, 4, FieldKind::number};
inline constexpr FieldLayout cardP3Field{"p3", 17, 6, FieldKind::number};
inline constexpr FieldLayout cardMessageField{"message", 24, 64, FieldKind::text};

// A line beginning with "//", which ends the list of cards in card.dtf.
bool isCardEndLine(const Text& line);

// The builder's reading of a data line. Blank or malformed numbers read as 0;
// type, p1 and p2 keep their low 16 bits, signed; filler is five blanks.
CardRecord parseCardLine(const Text& line);

// The label of card `number` in columns 1-2: bytes 3 and 4 of number + 1000,
// formed in 16 bits. Cards 1 to 8999 get their last two digits.
Text cardNumberText(int number);

// The exporter's line for card `number` (1 or more), without line end: the
// message's stored bytes close it. With the type in -9 to 99, p1 and p2 in -999
// to 9999 and p3 in -99999 to 999999 the numbers take columns 1-23. The
// exporter renders into a line of its own, kept from card to card.
void renderCardLine(int number, const CardRecord& record, LineBuilder& line);
Text renderCardLine(int number, const CardRecord& record);

// "; type p1   p2 p3(long) message data"
inline constexpr Text cardHeadingLine = placedLine(
    36, {{1, ";"}, {3, "type"}, {8, "p1"}, {13, "p2"}, {16, "p3(long)"}, {25, "message"}, {33, "data"}});

// ";- -- ---- ---- ------ " and 64 dashes over the message columns
inline constexpr Text cardRulerLine = rulerLine({{4, 5}, {7, 10}, {12, 15}, {17, 22}, {24, 87}});

inline constexpr Text cardEndLine = placedLine(2, {{1, "//"}});

}  // namespace datacore
