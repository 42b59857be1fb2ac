#include "datainit/check/check_run.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "datacore/io_error.h"
#include "datacore/run/console.h"
#include "datacore/run/messages.h"
#include "datacore/run/run.h"
#include "datacore/run/source_place.h"
#include "datacore/run/text_file.h"
#include "datainit/check/source_check.h"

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
    // A console that fails is no source that cannot be read.
    const FailureNote note = std::exchange(failureNote(), nullptr);
    consoleOutput().writeLine(findingLine(sourceFileName(source_), finding), where_);
    failureNote() = note;
    ++count;
  }
  void stored(std::size_t, std::string_view) override {}

  std::size_t count = 0;

 private:
  Source source_;
  SourcePlace where_;
};

// While a source is read, a failure first names it and says in words what
// stopped the reading, so that a person who runs the check in the wrong folder
// is told so.
class NamedOnFailure {
 public:
  explicit NamedOnFailure(Source source) {
    failureNote() = [name = std::string(sourceFileName(source))](IoCode number) {
      return fill(tr("datainit --check: cannot read %s: %s"), {name, whatStopped(number)});
    };
  }
  ~NamedOnFailure() { failureNote() = nullptr; }
  NamedOnFailure(const NamedOnFailure&) = delete;
  NamedOnFailure& operator=(const NamedOnFailure&) = delete;

 private:
  static std::string whatStopped(IoCode number) {
    switch (number) {
      case io::fileNotFound:
        return std::string(tr("it is missing (there is no such file in this folder)"));
      case io::pathNotFound:
        return std::string(tr("the folder it should be in cannot be reached"));
      case io::tooManyOpenFiles:
        return std::string(tr("too many files are open"));
      case io::accessDenied:
        return std::string(
            tr("it is a folder or no ordinary file, another run holds it, or it may not be read"));
      case io::notEnoughMemory:
        return std::string(tr("there is not enough memory"));
      default:
        return fill(tr("the system reports failure %s while it is read"), {std::to_string(number)});
    }
  }
};

}  // namespace

// Each source is read twice, first for its encoding, then for the check; each
// call that can stop the run stands on a line of its own.
int runSourceCheck() {
  std::optional<NamedOnFailure> reading(std::in_place, Source::map);
  TextFile mapDtf;
  mapDtf.openForReading("map.dtf");
  const SourceJudgement mapJudgement = judgeSource(Source::map, mapDtf);
  mapDtf.close();
  ConsoleReport inMap(Source::map);
  mapDtf.openForReading("map.dtf");
  checkSource(Source::map, mapJudgement, mapDtf, inMap);
  mapDtf.close();

  reading.emplace(Source::group);
  TextFile groupDtf;
  groupDtf.openForReading("group.dtf");
  const SourceJudgement groupJudgement = judgeSource(Source::group, groupDtf);
  groupDtf.close();
  ConsoleReport inGroup(Source::group);
  groupDtf.openForReading("group.dtf");
  checkSource(Source::group, groupJudgement, groupDtf, inGroup);
  groupDtf.close();

  reading.emplace(Source::card);
  TextFile cardDtf;
  cardDtf.openForReading("card.dtf");
  const SourceJudgement cardJudgement = judgeSource(Source::card, cardDtf);
  cardDtf.close();
  ConsoleReport inCard(Source::card);
  cardDtf.openForReading("card.dtf");
  checkSource(Source::card, cardJudgement, cardDtf, inCard);
  cardDtf.close();

  reading.reset();

  const std::size_t total = inMap.count + inGroup.count + inCard.count;
  if (total == 0) {
    consoleOutput().writeLine(
        tr("datainit --check: map.dtf, group.dtf and card.dtf check clean: a build stores what their lines "
           "say"));
    return 0;
  }
  consoleOutput().writeLine(
      fill(trPlural("datainit --check: %s finding (map.dtf %s, group.dtf %s, card.dtf %s); "
                    "nothing was written",
                    "datainit --check: %s findings (map.dtf %s, group.dtf %s, card.dtf %s); "
                    "nothing was written",
                    total),
           {std::to_string(total), std::to_string(inMap.count), std::to_string(inGroup.count),
            std::to_string(inCard.count)}));
  return 1;
}

}  // namespace datainit
