#include "datainit/check_run.h"

#include <cstddef>
#include <string>

#include "datacore/console.h"
#include "datacore/source_place.h"
#include "datacore/text_file.h"
#include "datainit/source_check.h"

namespace datainit {

using namespace datacore;

namespace {

// Writes a source's findings to the console as they are found, and counts them.
// A failing write stops the run at the place that made the report.
class ConsoleReport final : public CheckListener {
 public:
  explicit ConsoleReport(Source source, SourcePlace where = SourcePlace::current())
      : source_(source), where_(where) {}

  void finding(const Finding& finding) override {
    consoleOutput().writeLine(findingLine(sourceFileName(source_), finding), where_);
    ++count;
  }
  void stored(std::size_t, std::string_view) override {}

  std::size_t count = 0;

 private:
  Source source_;
  SourcePlace where_;
};

}  // namespace

// Each source is read twice, first for its encoding, then for the check; each
// call that can stop the run stands on a line of its own.
int runSourceCheck() {
  TextFile mapDtf;
  mapDtf.openForReading("map.dtf");
  const SourceJudgement mapJudgement = judgeSource(Source::map, mapDtf);
  mapDtf.close();
  ConsoleReport inMap(Source::map);
  mapDtf.openForReading("map.dtf");
  checkSource(Source::map, mapJudgement, mapDtf, inMap);
  mapDtf.close();

  TextFile groupDtf;
  groupDtf.openForReading("group.dtf");
  const SourceJudgement groupJudgement = judgeSource(Source::group, groupDtf);
  groupDtf.close();
  ConsoleReport inGroup(Source::group);
  groupDtf.openForReading("group.dtf");
  checkSource(Source::group, groupJudgement, groupDtf, inGroup);
  groupDtf.close();

  TextFile cardDtf;
  cardDtf.openForReading("card.dtf");
  const SourceJudgement cardJudgement = judgeSource(Source::card, cardDtf);
  cardDtf.close();
  ConsoleReport inCard(Source::card);
  cardDtf.openForReading("card.dtf");
  checkSource(Source::card, cardJudgement, cardDtf, inCard);
  cardDtf.close();

  const std::size_t total = inMap.count + inGroup.count + inCard.count;
  if (total == 0) {
    consoleOutput().writeLine(
        "datainit --check: map.dtf, group.dtf and card.dtf check clean: a build stores what their lines say");
    return 0;
  }
  consoleOutput().writeLine("datainit --check: " + std::to_string(total) +
                            (total == 1 ? " finding" : " findings") + " (map.dtf " + std::to_string(inMap.count) +
                            ", group.dtf " + std::to_string(inGroup.count) + ", card.dtf " +
                            std::to_string(inCard.count) + "); nothing was written");
  return 1;
}

}  // namespace datainit
