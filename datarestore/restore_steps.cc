#include "datarestore/restore_steps.h"

#include <array>
#include <cstdint>
#include <span>

#include "datacore/card_lines.h"
#include "datacore/field_codec.h"
#include "datacore/group_lines.h"
#include "datacore/map_lines.h"
#include "run/console_dialogue.h"
#include "run/location.h"
#include "run/record_file.h"
#include "run/run_failure.h"
#include "run/text_file.h"

namespace datarestore {

using namespace datacore;

constexpr Segment here{0x3003};

namespace {

// The comment lines at the head of a dtf file, one line each. A failing write
// stops the run at the caller's place.
void writeHeadingLines(TextFile& text, std::span<const Text> headingLines, Location where) {
  for (const Text& line : headingLines) text.writeLine(line.view(), where);
}

}  // namespace

void restoreMapText() {
  announceStep("map data restoring", here.at(0x0021));
  RecordFile mapDat;
  // Opened for reading and writing, as the data files always are: a read-only
  // one stops the run here.
  mapDat.openExisting("map.dat", mapRecordSize, here.at(0x0025));
  TextFile mapDtf;
  mapDtf.create("map.dtf");
  if (takeIoResult() == io::ok) {
    writeHeadingLines(mapDtf, mapHeadingLines, here.at(0x0029));
    std::array<std::uint8_t, mapRecordSize> record;
    LineBuilder line;
    for (int position = 0; position < mapRecordCount; ++position) {
      // The ruler comes before the record is read.
      if (position % 20 == 0) mapDtf.writeLine(mapRulerLine.view(), here.at(0x002E));
      mapDat.readRecord(record, here.at(0x002F));
      renderMapLine(position, decodeMapRecord(record.data()), line);
      mapDtf.writeLine(line.view(), here.at(0x0031));
    }
  } else {
    reportWriteError(here.at(0x0034));
  }
  mapDat.close(here.at(0x0036));
  // After a failed create map.dtf is not open: this close stops the run with 103.
  mapDtf.close(here.at(0x0038));
}

void restoreGroupText() {
  announceStep("group data restoring", here.at(0x003C));
  RecordFile groupDat;
  groupDat.openExisting("group.dat", groupRecordSize, here.at(0x003E));
  TextFile groupDtf;
  groupDtf.create("group.dtf");
  if (takeIoResult() == io::ok) {
    writeHeadingLines(groupDtf, groupHeadingLines, here.at(0x0042));
    std::array<std::uint8_t, groupRecordSize> record;
    LineBuilder line;
    // Groups are numbered from 1.
    for (int number = 1; number <= groupRecordCount; ++number) {
      groupDat.readRecord(record, here.at(0x0047));
      renderGroupLine(number, decodeGroupRecord(record.data()), line);
      groupDtf.writeLine(line.view(), here.at(0x0049));
    }
  } else {
    reportWriteError(here.at(0x004C));
  }
  groupDat.close(here.at(0x004E));
  // After a failed create group.dtf is not open: this close stops the run with 103.
  groupDtf.close(here.at(0x0050));
}

void restoreCardText() {
  announceStep("card data restoring", here.at(0x0054));
  RecordFile cardDat;
  cardDat.openExisting("card.dat", cardRecordSize, here.at(0x0056));
  TextFile cardDtf;
  cardDtf.create("card.dtf");
  std::array<std::uint8_t, cardRecordSize> record{};
  CardRecord header = cardHeader(0);
  if (takeIoResult() == io::ok) {
    cardDat.readRecord(record, here.at(0x005C));
    header = decodeCardRecord(record.data());
  } else {
    reportWriteError(here.at(0x005F));
  }
  // After a failed create this write stops the run with 105; card.dat stays open
  // until the process ends.
  cardDtf.writeLine(cardHeadingLine.view(), here.at(0x0063));
  // The count is taken once; none at all when it is below 1.
  const int count = header.type;
  LineBuilder line;
  for (int n = 1; n <= count; ++n) {
    if (n % 20 == 1) cardDtf.writeLine(cardRulerLine.view(), here.at(0x0068));
    cardDat.readRecord(record, here.at(0x0069));
    renderCardLine(n, decodeCardRecord(record.data()), line);
    cardDtf.writeLine(line.view(), here.at(0x006B));
  }
  cardDtf.writeLine(cardEndLine.view(), here.at(0x006D));
  cardDat.close(here.at(0x006E));
  cardDtf.close(here.at(0x006F));
}

}  // namespace datarestore
