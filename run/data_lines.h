#pragma once
// The walk over a dtf source's data lines, as a build takes them: the one walk
// that the builder's steps and the source check both make.
//
// A line whose first byte is ';' is a comment line, passed over wherever it
// stands; every other line, the empty one included, is a data line. A map or
// group source gives its fixed number of data lines (mapRecordCount,
// groupRecordCount), and the lines after them are never read; past the end of the
// text each data line is the empty line. A card list runs up to its end line or
// to the end of the text, and holds as many cards as the card header can count.

#include "datacore/short_string.h"
#include "run/location.h"
#include "run/text_file.h"

namespace datacore {

// The next line that is not a comment line. Past the end of the source this is
// the empty line, which is a data line. A failing read stops the run at the
// caller's place.
Text nextDataLine(TextFile& source, Location where);

// What a data line of card.dtf is to the card list.
enum class CardLineRole {
  card,       // the next card
  endLine,    // "//" in columns 1-2: the list ends here
  endOfText,  // read past the end of the text: a list without its end line ends there
  overCount,  // a card past the most the header can count
};

struct CardListLine {
  Text text;
  CardLineRole role = CardLineRole::card;
};

// The card list of a source open for reading, data line by data line.
class CardList {
 public:
  explicit CardList(TextFile& source) : source_(source) {}

  // The next data line and its role; the lines after one that is no card are
  // not the list's. A failing read stops the run at the caller's place.
  CardListLine next(Location where);

  // The cards the list has given so far.
  int cards() const { return cards_; }

 private:
  TextFile& source_;
  int cards_ = 0;
};

}  // namespace datacore
