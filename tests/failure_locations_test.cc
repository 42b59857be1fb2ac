// Where a run stopped, as the user reads it: the same kind of failure in two
// different steps of a tool names two different places, each the location the
// golden file promises for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "testing/console_checks.h"
#include "testing/fault_sweep.h"
#include "tests/tool_runner.h"

namespace wholetool {
namespace {

// The example set, built once so that the exporter has complete dat files.
void putBuiltExamples(const ScratchDir& dir) {
  dir.putExamples();
  ASSERT_EQ(runTool(datainitPath(), dir, "y\r\n").exitCode, 0);
}

struct Stop {
  int exitCode;
  std::string location;
};

Stop stopOf(const std::string& tool, const std::function<void(const ScratchDir&)>& arrange) {
  ScratchDir dir;
  arrange(dir);
  const ToolRun run = runTool(tool, dir, "y\r\n");
  const auto location = datacore::testing::failureLocation(run.output);
  EXPECT_TRUE(location.has_value()) << run.output;
  return {run.exitCode, location.value_or("")};
}

TEST(FailureLocations, TheMapAndTheGroupStepStopAtPlacesOfTheirOwn) {
  struct Pair {
    const char* what;
    std::string tool;
    std::function<void(const ScratchDir&)> inMapStep, inGroupStep;
    int exitCode;
    std::string sweptTool, mapPlace, groupPlace;  // as the golden file names them
  };
  const auto removing = [](const char* name, bool built) {
    return [=](const ScratchDir& dir) {
      built ? putBuiltExamples(dir) : dir.putExamples();
      std::filesystem::remove(dir.path() / name);
    };
  };
  // A directory where the output should be: it cannot be created.
  const auto blocking = [](const char* name) {
    return [=](const ScratchDir& dir) {
      dir.putExamples();
      std::filesystem::create_directory(dir.path() / name);
    };
  };
  const auto shortening = [](const char* name) {
    return [=](const ScratchDir& dir) {
      putBuiltExamples(dir);
      std::filesystem::resize_file(dir.path() / name, 10);
    };
  };
  const Pair pairs[] = {
      {"source missing", datainitPath(), removing("map.dtf", false), removing("group.dtf", false), 2,
       "builder", "open map.dtf", "open group.dtf"},
      // "write error", then the close of the file that was never created.
      {"output cannot be created", datainitPath(), blocking("map.dat"), blocking("group.dat"), 103, "builder",
       "close map.dat", "close group.dat"},
      {"data file missing", datarestorePath(), removing("map.dat", true), removing("group.dat", true), 2,
       "exporter", "open map.dat", "open group.dat"},
      {"data file short", datarestorePath(), shortening("map.dat"), shortening("group.dat"), 100, "exporter",
       "read map.dat", "read group.dat"},
  };
  const auto promised = [](const std::string& tool, const std::string& place) {
    const auto locations =
        datacore::testing::promisedLocations(FIXTURES_DIR "/failure_locations.txt", tool)[place];
    EXPECT_EQ(locations.size(), 1u) << tool << " " << place;
    return locations.empty() ? std::string() : *locations.begin();
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.what);
    const Stop map = stopOf(pair.tool, pair.inMapStep);
    const Stop group = stopOf(pair.tool, pair.inGroupStep);
    EXPECT_EQ(map.exitCode, pair.exitCode);
    EXPECT_EQ(group.exitCode, pair.exitCode);
    EXPECT_NE(map.location, group.location);
    EXPECT_EQ(map.location, promised(pair.sweptTool, pair.mapPlace)) << "locations are a promise";
    EXPECT_EQ(group.location, promised(pair.sweptTool, pair.groupPlace)) << "locations are a promise";
  }
}

}  // namespace
}  // namespace wholetool
