#include "run/data_lines.h"

#include "datacore/card_lines.h"
#include "datacore/field_codec.h"

namespace datacore {

Text nextDataLine(TextFile& source, Location where) {
  for (;;) {
    const Text line = source.readLine(where);
    if (!isCommentLine(line)) return line;
  }
}

CardListLine CardList::next(Location where) {
  CardListLine line{nextDataLine(source_, where)};
  // The empty lines read past the end of the text stand for no card.
  if (isCardEndLine(line.text))
    line.role = CardLineRole::endLine;
  else if (source_.readPastEnd())
    line.role = CardLineRole::endOfText;
  else if (cards_ == maxCardCount)
    line.role = CardLineRole::overCount;
  else
    ++cards_;
  return line;
}

}  // namespace datacore
