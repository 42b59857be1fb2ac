#pragma once
// The builder's content steps: each reads its dtf file line by line, passes over
// comment lines and writes the records of the data lines in their order.

#include "run/run_failure.h"

namespace datainit {

// A card list longer than the card header counts stops the build (201); its
// note on standard error names the list.
inline constexpr datacore::FailedFile cardsOverCount{"card.dtf", datacore::FileOperation::build};

// map.dtf to map.dat: 51 data lines, records 0 to 50.
void buildMapData();
// group.dtf to group.dat: 13 data lines, records 0 to 12.
void buildGroupData();
// card.dtf to card.dat: the cards up to the end line "//", behind the card
// header, which is rewritten after every card.
void buildCardData();

}  // namespace datainit
