#include "datainit/builder_steps.h"

#include <cstdint>

#include "datacore/card_lines.h"
#include "datacore/group_lines.h"
#include "datacore/map_lines.h"
#include "run/console_dialogue.h"
#include "run/data_lines.h"
#include "run/record_file.h"
#include "run/run_failure.h"
#include "run/source_place.h"
#include "run/text_file.h"

namespace datainit {

using namespace datacore;

// Each step reads its source through the walk that the source check takes too
// (data_lines.h): comment lines passed over wherever they stand, the data lines
// in order, and past the end of the text the empty line.
//
// Every call that can stop the run stands on a line of its own, and a failure
// names that line: the steps keep their lines where they stand, so that a
// location reported once means the same call in every later version.
//
// The card step stops at the first line that is no card: its end line, the end
// of the text (a list without its end line), or a card past the 32767 that the
// card header can count, where the run stops with 201 before it writes anything
// for that line. The map and group steps read no line past the last record they
// store: the lines after the 51st or the 13th data line are never read, and
// neither are those after the card list's end.

void buildMapData() {
  announceStep("map data initializing");
  TextFile mapDtf;
  mapDtf.openForReading("map.dtf");
  RecordFile mapDat;
  mapDat.create("map.dat", mapRecordSize);
  if (takeIoResult() == io::ok) {
    // Lines after the 51st data line are never read.
    for (int i = 0; i < mapRecordCount; ++i) {
      const MapRecord place = parseMapLine(nextDataLine(mapDtf));
      mapDat.writeRecord(encodeMapRecord(place));
    }
  } else {
    reportWriteError();
  }
  // After a failed create map.dat is not open: this close stops the run with 103.
  mapDat.close();
  mapDtf.close();
}

void buildGroupData() {
  announceStep("group data initializing");
  TextFile groupDtf;
  groupDtf.openForReading("group.dtf");
  RecordFile groupDat;
  groupDat.create("group.dat", groupRecordSize);
  if (takeIoResult() == io::ok) {
    // Lines after the 13th data line are never read.
    for (int i = 0; i < groupRecordCount; ++i) {
      const GroupRecord group = parseGroupLine(nextDataLine(groupDtf));
      groupDat.writeRecord(encodeGroupRecord(group));
    }
  } else {
    reportWriteError();
  }
  // After a failed create group.dat is not open: this close stops the run with 103.
  groupDat.close();
  groupDtf.close();
}

void buildCardData() {
  announceStep("card data initializing");
  CardRecord header = cardHeader(0);
  TextFile cardDtf;
  cardDtf.openForReading("card.dtf");
  RecordFile cardDat;
  cardDat.create("card.dat", cardRecordSize);
  if (takeIoResult() == io::ok)
    cardDat.writeRecord(encodeCardRecord(header));
  else
    reportWriteError();  // the loop runs on; its first seek or the close stops the run
  std::int16_t cardNumber = 1;
  for (CardList cards(cardDtf);;) {
    const CardListLine line = cards.next();
    // A list without its end line ends where the text ends: the empty lines read
    // past the end stand for no card.
    if (line.role == CardLineRole::endLine || line.role == CardLineRole::endOfText) break;
    // Rather than wrap the header's 16 signed bits, the run stops with every card counted.
    if (line.role == CardLineRole::overCount)
      IoFailure(io::rangeError, SourcePlace::current(), cardsOverCount);
    const CardRecord card = parseCardLine(line.text);
    cardDat.seekRecord(cardNumber);
    cardDat.writeRecord(encodeCardRecord(card));
    // The header is rewritten after every card, so that a stopped run leaves a
    // file whose count never exceeds the complete cards it holds.
    cardDat.seekRecord(0);
    ++header.type;
    cardDat.writeRecord(encodeCardRecord(header));
    ++cardNumber;
  }
  cardDat.close();
  cardDtf.close();
}

}  // namespace datainit
