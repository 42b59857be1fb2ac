#include "datainit/builder_steps.h"

#include <cstdint>

#include "datacore/card_lines.h"
#include "datacore/group_lines.h"
#include "datacore/map_lines.h"
#include "run/console_dialogue.h"
#include "run/data_lines.h"
#include "run/location.h"
#include "run/record_file.h"
#include "run/run_failure.h"
#include "run/text_file.h"

namespace datainit {

using namespace datacore;

constexpr Segment here{0x2004};

// Each step reads its source through the walk that the source check takes too
// (data_lines.h): comment lines passed over wherever they stand, the data lines
// in order, and past the end of the text the empty line.
//
// Every call that can stop the run names its location (location.h), so that a
// location reported once means the same call in every later version.
//
// The card step stops at the first line that is no card: its end line, the end
// of the text (a list without its end line), or a card past the 32767 that the
// card header can count, where the run stops with 201 before it writes anything
// for that line. The map and group steps read no line past the last record they
// store: the lines after the 51st or the 13th data line are never read, and
// neither are those after the card list's end.

void buildMapData() {
  announceStep("map data initializing", here.at(0x0023));
  TextFile mapDtf;
  mapDtf.openForReading("map.dtf", here.at(0x0025));
  RecordFile mapDat;
  mapDat.create("map.dat", mapRecordSize);
  if (takeIoResult() == io::ok) {
    // Lines after the 51st data line are never read.
    for (int i = 0; i < mapRecordCount; ++i) {
      const MapRecord place = parseMapLine(nextDataLine(mapDtf, here.at(0x002B)));
      mapDat.writeRecord(encodeMapRecord(place), here.at(0x002C));
    }
  } else {
    reportWriteError(here.at(0x002F));
  }
  // After a failed create map.dat is not open: this close stops the run with 103.
  mapDat.close(here.at(0x0032));
  mapDtf.close(here.at(0x0033));
}

void buildGroupData() {
  announceStep("group data initializing", here.at(0x0037));
  TextFile groupDtf;
  groupDtf.openForReading("group.dtf", here.at(0x0039));
  RecordFile groupDat;
  groupDat.create("group.dat", groupRecordSize);
  if (takeIoResult() == io::ok) {
    // Lines after the 13th data line are never read.
    for (int i = 0; i < groupRecordCount; ++i) {
      const GroupRecord group = parseGroupLine(nextDataLine(groupDtf, here.at(0x003F)));
      groupDat.writeRecord(encodeGroupRecord(group), here.at(0x0040));
    }
  } else {
    reportWriteError(here.at(0x0043));
  }
  // After a failed create group.dat is not open: this close stops the run with 103.
  groupDat.close(here.at(0x0046));
  groupDtf.close(here.at(0x0047));
}

void buildCardData() {
  announceStep("card data initializing", here.at(0x004B));
  CardRecord header = cardHeader(0);
  TextFile cardDtf;
  cardDtf.openForReading("card.dtf", here.at(0x004E));
  RecordFile cardDat;
  cardDat.create("card.dat", cardRecordSize);
  if (takeIoResult() == io::ok)
    cardDat.writeRecord(encodeCardRecord(header), here.at(0x0052));
  else
    reportWriteError(here.at(0x0054));  // the loop runs on; its first seek or the close stops the run
  std::int16_t cardNumber = 1;
  for (CardList cards(cardDtf);;) {
    const CardListLine line = cards.next(here.at(0x0057));
    // A list without its end line ends where the text ends: the empty lines read
    // past the end stand for no card.
    if (line.role == CardLineRole::endLine || line.role == CardLineRole::endOfText) break;
    // Rather than wrap the header's 16 signed bits, the run stops with every card counted.
    if (line.role == CardLineRole::overCount) IoFailure(io::rangeError, here.at(0x005D), cardsOverCount);
    const CardRecord card = parseCardLine(line.text);
    cardDat.seekRecord(cardNumber, here.at(0x005F));
    cardDat.writeRecord(encodeCardRecord(card), here.at(0x0060));
    // The header is rewritten after every card, so that a stopped run leaves a
    // file whose count never exceeds the complete cards it holds.
    cardDat.seekRecord(0, here.at(0x0063));
    ++header.type;
    cardDat.writeRecord(encodeCardRecord(header), here.at(0x0065));
    ++cardNumber;
  }
  cardDat.close(here.at(0x0068));
  cardDtf.close(here.at(0x0069));
}

}  // namespace datainit
