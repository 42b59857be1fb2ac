#pragma once
// The exporter's steps: each reads a content dat file record by record and
// writes its dtf file with headings, rulers and one line per record.

namespace datarestore {

// map.dat to map.dtf: 51 records, a ruler before records 0, 20 and 40.
void restoreMapText();
// group.dat to group.dtf: 13 records, numbered 1 to 13.
void restoreGroupText();
// card.dat to card.dtf: as many cards as the header counts, a ruler before
// cards 1, 21, 41, ..., and the end line "//".
void restoreCardText();

}  // namespace datarestore
