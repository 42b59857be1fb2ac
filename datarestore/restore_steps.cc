#include "datarestore/restore_steps.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "datacore/card_data.h"
#include "datacore/console_dialogue.h"
#include "datacore/group_data.h"
#include "datacore/map_data.h"
#include "datacore/record_file.h"
#include "datacore/run_failure.h"
#include "datacore/text_file.h"

namespace datarestore {

using namespace datacore;

namespace {

// A data set of a fixed number of records, each written as one line.
template <std::size_t RecordSize>
struct CountedDataSet {
  std::string_view progressLine;
  std::string_view data;
  std::string_view text;
  std::span<const Text> headingLines;
  int recordCount;
  int firstNumber;  // the number the first record's line is given
  const Text* ruler;  // written before every record whose position rulerEvery divides
  int rulerEvery;
  Text (*render)(int number, const std::uint8_t* record);
};

template <std::size_t RecordSize>
void restoreCountedText(const CountedDataSet<RecordSize>& set) {
  announceStep(set.progressLine);
  RecordFile data;
  // Opened for reading and writing, as the data files always are: a read-only
  // one stops the run here.
  data.openExisting(set.data, RecordSize);
  TextFile text;
  text.create(set.text);
  if (takeIoResult() == io::ok) {
    for (const Text& heading : set.headingLines) text.writeLine(heading.view());
    std::array<std::uint8_t, RecordSize> record;
    for (int i = 0; i < set.recordCount; ++i) {
      if (set.ruler != nullptr && i % set.rulerEvery == 0) text.writeLine(set.ruler->view());
      data.readRecord(record);
      text.writeLine(set.render(set.firstNumber + i, record.data()).view());
    }
  } else {
    reportWriteError();
  }
  data.close();
  // After a failed create the text file is not open: this close stops the run with 103.
  text.close();
}

}  // namespace

void restoreMapText() {
  restoreCountedText<mapRecordSize>(
      {"map data restoring", "map.dat", "map.dtf", mapHeadingLines, mapRecordCount, 0, &mapRulerLine, 20,
       [](int position, const std::uint8_t* record) {
         return renderMapLine(position, decodeMapRecord(record));
       }});
}

void restoreGroupText() {
  restoreCountedText<groupRecordSize>(
      {"group data restoring", "group.dat", "group.dtf", groupHeadingLines, groupRecordCount, 1, nullptr, 0,
       [](int number, const std::uint8_t* record) {
         return renderGroupLine(number, decodeGroupRecord(record));
       }});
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
  for (int n = 1; n <= count; ++n) {
    if (n % 20 == 1) cardDtf.writeLine(cardRulerLine.view());
    cardDat.readRecord(record);
    cardDtf.writeLine(renderCardLine(n, decodeCardRecord(record.data())).view());
  }
  cardDtf.writeLine(cardEndLine.view());
  cardDat.close();
  cardDtf.close();
}

void runExporter() {
  if (!askConfirmation(exporterBanner)) return;
  restoreMapText();
  restoreGroupText();
  restoreCardText();
  reportCompletion();
}

}  // namespace datarestore
