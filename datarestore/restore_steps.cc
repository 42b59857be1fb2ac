#include "datarestore/restore_steps.h"

#include <array>
#include <cstdint>
#include <span>

#include "datacore/card_lines.h"
#include "datacore/field_codec.h"
#include "datacore/group_lines.h"
#include "datacore/map_lines.h"
#include "run/console_dialogue.h"
#include "run/record_file.h"
#include "run/run_failure.h"
#include "run/source_place.h"
#include "run/text_file.h"

namespace datarestore {

using namespace datacore;

namespace {

// The comment lines at the head of a dtf file, one line each. A failing write
// stops the run at the caller's place.
void writeHeadingLines(TextFile& text, std::span<const Text> headingLines,
                       SourcePlace where = SourcePlace::current()) {
  for (const Text& line : headingLines) text.writeLine(line.view(), where);
}

}  // namespace

void restoreMapText() {
  announceStep("map data restoring");
  RecordFile mapDat;
  // Opened for reading and writing, as the data files always are: a read-only
  // one stops the run here.
  mapDat.openExisting("map.dat", mapRecordSize);
  TextFile mapDtf;
  mapDtf.create("map.dtf");
  if (takeIoResult() == io::ok) {
    writeHeadingLines(mapDtf, mapHeadingLines);
    std::array<std::uint8_t, mapRecordSize> record;
    LineBuilder line;
    for (int position = 0; position < mapRecordCount; ++position) {
      // The ruler comes before the record is read.
      if (position % 20 == 0) mapDtf.writeLine(mapRulerLine.view());
      mapDat.readRecord(record);
      renderMapLine(position, decodeMapRecord(record.data()), line);
      mapDtf.writeLine(line.view());
    }
  } else {
    reportWriteError();
  }
  mapDat.close();
  // After a failed create map.dtf is not open: this close stops the run with 103.
  mapDtf.close();
}

void restoreGroupText() {
  announceStep("group data restoring");
  RecordFile groupDat;
  groupDat.openExisting("group.dat", groupRecordSize);
  TextFile groupDtf;
  groupDtf.create("group.dtf");
  if (takeIoResult() == io::ok) {
    writeHeadingLines(groupDtf, groupHeadingLines);
    std::array<std::uint8_t, groupRecordSize> record;
    LineBuilder line;
    // Groups are numbered from 1.
    for (int number = 1; number <= groupRecordCount; ++number) {
      groupDat.readRecord(record);
      renderGroupLine(number, decodeGroupRecord(record.data()), line);
      groupDtf.writeLine(line.view());
    }
  } else {
    reportWriteError();
  }
  groupDat.close();
  // After a failed create group.dtf is not open: this close stops the run with 103.
  groupDtf.close();
}

void restoreCardText() {
  announceStep("card data restoring");
  RecordFile cardDat;
  cardDat.openExisting("card.dat", cardRecordSize);
  TextFile cardDtf;
  cardDtf.create("card.dtf");
  std::array<std::uint8_t, cardRecordSize> record{};
  CardRecord header = cardHeader(0);
  if (takeIoResult() == io::ok) {
    cardDat.readRecord(record);
    header = decodeCardRecord(record.data());
  } else {
    reportWriteError();
  }
  // After a failed create this write stops the run with 105; card.dat stays open
  // until the process ends.
  cardDtf.writeLine(cardHeadingLine.view());
  // The count is taken once; none at all when it is below 1.
  const int count = header.type;
  LineBuilder line;
  for (int n = 1; n <= count; ++n) {
    if (n % 20 == 1) cardDtf.writeLine(cardRulerLine.view());
    cardDat.readRecord(record);
    renderCardLine(n, decodeCardRecord(record.data()), line);
    cardDtf.writeLine(line.view());
  }
  cardDtf.writeLine(cardEndLine.view());
  cardDat.close();
  cardDtf.close();
}

}  // namespace datarestore
