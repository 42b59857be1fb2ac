#include "datainit/builder_steps.h"

#include <cstdint>
#include <limits>

#include "datacore/card_data.h"
#include "datacore/console_dialogue.h"
#include "datacore/field_codec.h"
#include "datacore/group_data.h"
#include "datacore/map_data.h"
#include "datacore/record_file.h"
#include "datacore/run_failure.h"
#include "datacore/source_place.h"
#include "datacore/text_file.h"

namespace datainit {

using namespace datacore;

namespace {

// The next line that is not a comment line. Past the end of the source this is
// the empty line, which is a data line. A failing read stops the run at the
// caller's place.
Text nextDataLine(TextFile& source, SourcePlace where = SourcePlace::current()) {
  for (;;) {
    const Text line = source.readLine(where);
    if (!isCommentLine(line)) return line;
  }
}

}  // namespace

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
  for (;;) {
    const Text line = nextDataLine(cardDtf);
    // A list without its end line ends where the text ends: the empty lines read
    // past the end stand for no card.
    if (isCardEndLine(line) || cardDtf.readPastEnd()) break;
    // The header counts cards in 16 signed bits. Rather than wrap to a negative
    // record number, the run stops with every card so far written and counted.
    if (header.type == std::numeric_limits<std::int16_t>::max()) IoFailure(io::rangeError);
    const CardRecord card = parseCardLine(line);
    cardDat.seekRecord(cardNumber);
    cardDat.writeRecord(encodeCardRecord(card));
    // The header is rewritten after every card, so that a stopped run leaves a
    // file that counts exactly the cards it holds.
    cardDat.seekRecord(0);
    ++header.type;
    cardDat.writeRecord(encodeCardRecord(header));
    ++cardNumber;
  }
  cardDat.close();
  cardDtf.close();
}

}  // namespace datainit
