#include "datainit/builder_steps.h"

#include <array>
#include <cstdint>
#include <limits>
#include "datacore/source_place.h"
#include <string_view>

#include "datacore/card_data.h"
#include "datacore/console_dialogue.h"
#include "datacore/field_codec.h"
#include "datacore/group_data.h"
#include "datacore/map_data.h"
#include "datacore/record_file.h"
#include "datacore/run_failure.h"
#include "datacore/text_file.h"

namespace datainit {

using namespace datacore;

namespace {

// The next line that is not a comment line. Past the end of the source this is
// the empty line, which is a data line.
Text nextDataLine(TextFile& source,
                  SourcePlace where = SourcePlace::current()) {
  for (;;) {
    const Text line = source.readLine(where);
    if (!isCommentLine(line)) return line;
  }
}

// A data set of a fixed number of records, one per data line.
template <std::size_t RecordSize>
struct CountedDataSet {
  std::string_view progressLine;
  std::string_view source;
  std::string_view output;
  int recordCount;
  std::array<std::uint8_t, RecordSize> (*convert)(const Text& line);
};

template <std::size_t RecordSize>
void buildCountedData(const CountedDataSet<RecordSize>& set) {
  announceStep(set.progressLine);
  TextFile source;
  source.openForReading(set.source);
  RecordFile output;
  output.create(set.output, RecordSize);
  if (takeIoResult() == io::ok) {
    // Lines after the last record's line are never read.
    for (int i = 0; i < set.recordCount; ++i) output.writeRecord(set.convert(nextDataLine(source)));
  } else {
    reportWriteError();
  }
  // After a failed create the output is not open: this close stops the run with 103.
  output.close();
  source.close();
}

}  // namespace

void buildMapData() {
  buildCountedData<mapRecordSize>({"map data initializing", "map.dtf", "map.dat", mapRecordCount,
                                   [](const Text& line) { return encodeMapRecord(parseMapLine(line)); }});
}

void buildGroupData() {
  buildCountedData<groupRecordSize>(
      {"group data initializing", "group.dtf", "group.dat", groupRecordCount,
       [](const Text& line) { return encodeGroupRecord(parseGroupLine(line)); }});
}

void buildCardData() {
  announceStep("card data initializing");
  CardRecord header = cardHeader(0);
  TextFile source;
  source.openForReading("card.dtf");
  RecordFile cardDat;
  cardDat.create("card.dat", cardRecordSize);
  if (takeIoResult() == io::ok)
    cardDat.writeRecord(encodeCardRecord(header));
  else
    reportWriteError();  // the loop runs on; its first seek or the close stops the run
  std::int16_t cardNumber = 1;
  for (;;) {
    const Text line = nextDataLine(source);
    // A list without its end line ends where the text ends: the empty lines read
    // past the end stand for no card.
    if (isCardEndLine(line) || source.readPastEnd()) break;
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
  source.close();
}

}  // namespace datainit
