#include "datainit/check/fix_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run.h"
#include "testing/fault_host.h"
#include "testing/fault_sweep.h"
#include "testing/run_harness.h"

namespace datainit {
namespace {

using namespace datacore::testing;
using datacore::HostCall;

// A card list whose second card writes p1 as 0x1F and that has no end line,
// and the same list as a build reads what it means.
const std::string mistaken = "; cards\r\n01  1    2    3      4 first\r\n02  1 0x1F    3      4 second\r\n";
const std::string mended =
    "; cards\r\n01  1    2    3      4 first\r\n02  1  $1F    3      4 second\r\n//\r\n";

void putSources(MemoryHost& host, const std::string& card = mistaken) {
  std::string map = ";\r\n";
  for (int i = 0; i < 51; ++i) map += "00 01 Alpha          10 \r\n";
  std::string group;
  for (int i = 0; i < 13; ++i) group += "01 North          05 \r\n";
  host.files["map.dtf"].bytes = map;
  host.files["group.dtf"].bytes = group;
  host.files["card.dtf"].bytes = card;
  host.files["card.dtf"].mode = 0640;
}

int fixOn(datacore::Host& host, FixesWanted wanted = FixesWanted::safe) {
  return runToEnd(host, [&] { datacore::finishRun(runSourceFix(CheckRequest{}, wanted)); });
}

std::vector<std::string> names(const MemoryHost& host) {
  std::vector<std::string> found;
  for (const auto& [name, file] : host.files) found.push_back(name);
  return found;
}

TEST(FixRun, MendsASourceThroughANewFileBesideItWithItsModeThenChecksWhatRemains) {
  MemoryHost host;
  putSources(host);
  EXPECT_EQ(fixOn(host), 0);
  EXPECT_EQ(host.bytesOf("card.dtf"), mended);
  EXPECT_EQ(host.files.at("card.dtf").mode, 0640u);
  EXPECT_EQ(names(host), (std::vector<std::string>{"card.dtf", "group.dtf", "map.dtf"}));
  EXPECT_EQ(host.errors, "card.dtf: 2 fixes applied\n");
  EXPECT_EQ(host.output,
            "datainit --check: map.dtf, group.dtf and card.dtf check clean: a build stores what their lines "
            "say\n");
  // The new file is written whole, the source read again, then the new file put in its place.
  std::vector<std::string> writes;
  for (const std::string& entry : host.log)
    if (entry.starts_with("beside") || entry.starts_with("replace") || entry.starts_with("create"))
      writes.push_back(entry);
  EXPECT_EQ(writes,
            (std::vector<std::string>{"beside card.dtf card.dtf.new", "replace card.dtf.new card.dtf"}));

  // A second --fix finds nothing to mend and writes nothing.
  host.log.clear();
  host.errors.clear();
  EXPECT_EQ(fixOn(host), 0);
  EXPECT_EQ(host.bytesOf("card.dtf"), mended);
  EXPECT_EQ(host.errors, "");
  for (const std::string& entry : host.log)
    EXPECT_TRUE(entry.starts_with("open") || entry.starts_with("close"));
}

// Changes the source when the mended file is begun: another program saved it meanwhile.
class SavedMeanwhile final : public datacore::testing::HostWrapper {
 public:
  explicit SavedMeanwhile(MemoryHost& inner) : HostWrapper(inner), memory_(inner) {}
  datacore::IoCode createBeside(std::string_view name, std::string& created,
                                datacore::FileHandle& file) override {
    memory_.files.at(std::string(name)).bytes += "; saved by an editor\r\n";
    return HostWrapper::createBeside(name, created, file);
  }

 private:
  MemoryHost& memory_;
};

TEST(FixRun, LeavesALinkAndAFileChangedSinceItWasReadAsTheyWereAndSaysWhy) {
  MemoryHost linked;
  putSources(linked);
  linked.files["card.dtf"].symbolicLink = true;
  EXPECT_EQ(fixOn(linked), 1);
  EXPECT_EQ(linked.bytesOf("card.dtf"), mistaken);
  EXPECT_EQ(linked.errors,
            "card.dtf: a symbolic link, which --fix never writes through; the file is left as it was\n");
  // What remains is told as what is left after the fixes.
  EXPECT_TRUE(linked.output.ends_with(
      "datainit --check: 2 findings remain (map.dtf 0, group.dtf 0, card.dtf 2) after the fixes\n"))
      << linked.output;

  MemoryHost memory;
  putSources(memory);
  SavedMeanwhile saved(memory);
  EXPECT_EQ(fixOn(saved), 1);
  EXPECT_EQ(memory.bytesOf("card.dtf"), mistaken + "; saved by an editor\r\n");
  EXPECT_EQ(names(memory), (std::vector<std::string>{"card.dtf", "group.dtf", "map.dtf"}));
  EXPECT_EQ(memory.errors, "card.dtf: it changed since it was read; the file is left as it was\n");
}

// Stopped at any call, a fix leaves the source as it was or mended, never a
// part of each, and no new file beside it; where it is left, the note says so.
TEST(FixRun, AFailureAtAnyCallLeavesTheOldFileOrTheNewOneAndNoFileBeside) {
  const std::vector<FaultClass> classes = {anyCallFailing(datacore::io::generalFailure),
                                           {"full disk", {HostCall::write}, datacore::io::shortWrite},
                                           {"short transfer", {HostCall::write}, datacore::io::ok, true}};
  const std::vector<FaultedRun> runs =
      faultEveryCall([](MemoryHost& host) { putSources(host); },
                     [] { datacore::finishRun(runSourceFix(CheckRequest{}, FixesWanted::safe)); }, classes);
  int atTheFix = 0;
  for (const FaultedRun& run : runs) {
    SCOPED_TRACE(std::string(run.fault->name) + " at call " +
                 std::to_string(static_cast<int>(run.call.operation)) + " on " + run.call.name + " #" +
                 std::to_string(run.nth));
    const std::string& card = run.files.at("card.dtf").bytes;
    EXPECT_TRUE(card == mistaken || card == mended) << card;
    EXPECT_EQ(run.files.count("card.dtf.new"), 0u);
    if (run.call.name.starts_with("card.dtf") && run.call.operation != HostCall::openExisting &&
        run.call.operation != HostCall::read && card == mistaken && run.exitCode == 1) {
      ++atTheFix;
      EXPECT_NE(run.errors.find("the file is left as it was"), std::string::npos) << run.errors;
    }
  }
  // The create, the write, the close and the replace of the new file each failed.
  EXPECT_GE(atTheFix, 4);
}

}  // namespace
}  // namespace datainit
