// One input as each of the three sources, read through the check in memory as
// `datainit --check` reads it. Whatever the bytes, the check ends without
// stopping the run, every finding points at a line an editor shows and a column
// of it (or the one after its end), and the records the check says a build
// stores are those a build of the same bytes writes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datainit/builder_steps.h"
#include "datainit/check/source_check.h"
#include "fuzz/require.h"
#include "testing/check_in_memory.h"
#include "testing/run_harness.h"

namespace {

using datacore::testing::editorLineLengths;
using datacore::testing::MemoryHost;

class Collected final : public datainit::CheckListener {
 public:
  explicit Collected(std::string_view bytes) : lengths_(editorLineLengths(bytes)) {}
  void finding(const datainit::Finding& finding) override {
    require(finding.line >= 1 && finding.line <= lengths_.size(), "a finding's line is in the file");
    require(finding.column >= 1 && finding.column <= lengths_[finding.line - 1] + 1,
            "a finding's column is in its line");
    require(!finding.message.empty(), "a finding says what it finds");
  }
  void stored(std::size_t position, std::string_view record) override {
    if (records.size() <= position) records.resize(position + 1);
    records[position] = record;
  }
  std::vector<std::string> records;

 private:
  std::vector<std::size_t> lengths_;
};

std::string checkedRecords(datainit::Source source, const std::string& bytes) {
  Collected collected(bytes);
  const auto ended = datacore::testing::checkInMemory(source, bytes, collected);
  require(!ended.has_value(), "the check ends without stopping the run");
  std::string said;
  for (const std::string& record : collected.records) said += record;
  return said;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  MemoryHost built;
  for (const char* name : {"map.dtf", "group.dtf", "card.dtf"}) built.files[name].bytes = bytes;
  const auto ended = datacore::testing::runOn(built, [] {
    datainit::buildMapData();
    datainit::buildGroupData();
    datainit::buildCardData();
  });
  // A list longer than the card header counts stops the build, its cards kept.
  require(!ended.has_value() || *ended == 201, "the build completes");
  require(checkedRecords(datainit::Source::map, bytes) == built.bytesOf("map.dat"), "map.dat as said");
  require(checkedRecords(datainit::Source::group, bytes) == built.bytesOf("group.dat"), "group.dat as said");
  require(checkedRecords(datainit::Source::card, bytes) == built.bytesOf("card.dat"), "card.dat as said");
  return 0;
}
