#include "datainit/check_run.h"

#include <array>
#include <cstdint>
#include <string>

#include "datacore/console.h"
#include "datacore/host.h"
#include "datacore/run.h"
#include "datacore/run_failure.h"
#include "datacore/source_place.h"
#include "datainit/source_check.h"

namespace datainit {

using namespace datacore;

namespace {

// A source file read whole through the host. Each operation that can stop the
// run takes the caller's place, so that each has a location of its own.
class SourceBytes {
 public:
  void open(std::string_view name, SourcePlace where = SourcePlace::current()) {
    const IoCode code = runHost().openExisting(name, OpenMode::readOnly, file_);
    if (code != io::ok) IoFailure(code, where);
  }

  std::string readAll(SourcePlace where = SourcePlace::current()) {
    std::string bytes;
    std::array<std::uint8_t, 4096> block;
    for (;;) {
      const Transfer got = runHost().read(file_, block.data(), block.size());
      if (got.code != io::ok) IoFailure(got.code, where);
      if (got.count == 0) return bytes;
      bytes.append(reinterpret_cast<const char*>(block.data()), got.count);
    }
  }

  void close(SourcePlace where = SourcePlace::current()) {
    const IoCode code = runHost().close(file_);
    if (code != io::ok) IoFailure(code, where);
  }

 private:
  FileHandle file_;
};

// Writes the source's findings; gives their number.
std::size_t report(Source source, const std::string& bytes, SourcePlace where = SourcePlace::current()) {
  const std::vector<Finding> findings = checkSource(source, bytes);
  for (const Finding& finding : findings)
    consoleOutput().writeLine(findingLine(sourceFileName(source), finding), where);
  return findings.size();
}

}  // namespace

int runSourceCheck() {
  SourceBytes mapDtf;
  mapDtf.open("map.dtf");
  const std::string mapBytes = mapDtf.readAll();
  mapDtf.close();
  const std::size_t inMap = report(Source::map, mapBytes);

  SourceBytes groupDtf;
  groupDtf.open("group.dtf");
  const std::string groupBytes = groupDtf.readAll();
  groupDtf.close();
  const std::size_t inGroup = report(Source::group, groupBytes);

  SourceBytes cardDtf;
  cardDtf.open("card.dtf");
  const std::string cardBytes = cardDtf.readAll();
  cardDtf.close();
  const std::size_t inCard = report(Source::card, cardBytes);

  const std::size_t total = inMap + inGroup + inCard;
  if (total == 0) {
    consoleOutput().writeLine(
        "datainit --check: map.dtf, group.dtf and card.dtf check clean: a build stores what their lines say");
    return 0;
  }
  consoleOutput().writeLine("datainit --check: " + std::to_string(total) +
                            (total == 1 ? " finding" : " findings") + " (map.dtf " + std::to_string(inMap) +
                            ", group.dtf " + std::to_string(inGroup) + ", card.dtf " +
                            std::to_string(inCard) + "); nothing was written");
  return 1;
}

}  // namespace datainit
