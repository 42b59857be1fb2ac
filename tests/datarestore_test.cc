// datarestore as a user runs it: dat files written here byte by byte, the
// exact dtf files and console it must give back, and its failure table.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datacore/testing/console_checks.h"
#include "datacore/testing/export_samples.h"
#include "datacore/testing/fixed_texts.h"
#include "tests/tool_runner.h"

namespace wholetool {
namespace {

using datacore::testing::cardSampleDat;
using datacore::testing::cardSampleDtf;
using datacore::testing::exporterConsoleUpTo;
using datacore::testing::exporterDialogue;
using datacore::testing::groupSample;
using datacore::testing::mapSample;
using datacore::testing::stoppedWith;

const char* const datFiles[] = {"map.dat", "group.dat", "card.dat"};
const char* const dtfFiles[] = {"map.dtf", "group.dtf", "card.dtf"};

// The three dat files of a complete export with three cards (and two more stored).
void putDatFiles(const ScratchDir& dir) {
  dir.put("map.dat", mapSample().dat);
  dir.put("group.dat", groupSample().dat);
  dir.put("card.dat", cardSampleDat(3, 5));
}

// The dtf files that a complete run makes of them.
const std::string& completeDtf(int step) {
  static const std::string texts[] = {mapSample().dtf, groupSample().dtf, cardSampleDtf(3)};
  return texts[step];
}

// Permission bits bind for the tool, root or not.
const RunOptions withoutPrivileges = [] {
  RunOptions options;
  options.withoutPrivileges = true;
  return options;
}();

ToolRun restore(const ScratchDir& dir, const RunOptions& options = {}) {
  return runTool(datarestorePath(), dir, "y\r\n", options);
}

class DatarestoreRun : public ::testing::Test {
 protected:
  void SetUp() override { putDatFiles(dir); }
  ToolRun restore(const RunOptions& options = {}) { return wholetool::restore(dir, options); }

  ScratchDir dir;
};

TEST_F(DatarestoreRun, WritesTheThreeDtfFilesExactly) {
  const ToolRun run = restore();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, exporterConsoleUpTo(2) + "all data initialized.\r\n");
  EXPECT_EQ(run.errors, "");
  for (int step = 0; step < 3; ++step)
    EXPECT_EQ(dir.read(dtfFiles[step]), completeDtf(step)) << dtfFiles[step];
}

// The failure table, through the real program.

// A dat file that cannot be opened stops the run at its step with the number the
// system's refusal maps to: the dtf files of the steps before are complete, the
// rest of the directory is as it was. The exporter opens its dat files for
// reading and writing, so one that may not be written stops the run at its open
// although nothing is written to it.
TEST(DatarestoreFailure, ADatFileThatCannotBeOpenedStopsAtItsStep) {
  struct Case {
    const char* situation;
    int step;
    void (*arrange)(const ScratchDir& dir, const char* dat);
    int exitCode;
  };
  const auto removed = [](const ScratchDir& dir, const char* dat) {
    std::filesystem::remove(dir.path() / dat);
  };
  const Case cases[] = {
      {"map.dat missing", 0, removed, 2},
      {"group.dat missing", 1, removed, 2},
      {"map.dat read-only", 0, [](const ScratchDir& dir, const char* dat) { dir.makeReadOnly(dat); }, 5},
      {"map.dat is a directory", 0,
       [](const ScratchDir& dir, const char* dat) {
         std::filesystem::remove(dir.path() / dat);
         std::filesystem::create_directory(dir.path() / dat);
       },
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    ScratchDir dir;
    putDatFiles(dir);
    for (const char* dtf : dtfFiles) dir.put(dtf, std::string("old ") + dtf);
    c.arrange(dir, datFiles[c.step]);
    const std::string before = dir.snapshot();
    const ToolRun run = restore(dir, withoutPrivileges);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(stoppedWith(run.output, exporterConsoleUpTo(static_cast<std::size_t>(c.step)), c.exitCode));
    EXPECT_EQ(run.errors, "");
    for (int done = 0; done < c.step; ++done) {
      EXPECT_EQ(dir.read(dtfFiles[done]), completeDtf(done)) << dtfFiles[done];
      dir.put(dtfFiles[done], std::string("old ") + dtfFiles[done]);
    }
    EXPECT_EQ(dir.snapshot(), before);
  }
}

TEST_F(DatarestoreRun, ADtfFileThatCannotBeCreatedIsAWriteError) {
  struct Case {
    int step;
    bool directory;  // in the way of the file, for root as for anyone
    int exitCode;
  };
  const Case cases[] = {{0, false, 103}, {1, true, 103}, {2, false, 105}};
  for (const Case& c : cases) {
    const char* dtf = dtfFiles[c.step];
    SCOPED_TRACE(dtf);
    ScratchDir fresh;
    putDatFiles(fresh);
    if (c.directory) {
      std::filesystem::create_directory(fresh.path() / dtf);
    } else {
      fresh.put(dtf, "old");
      fresh.makeReadOnly(dtf);
    }
    const ToolRun run = wholetool::restore(fresh, withoutPrivileges);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(stoppedWith(
        run.output, exporterConsoleUpTo(static_cast<std::size_t>(c.step)) + "write error\r\n", c.exitCode));
    EXPECT_EQ(run.errors, "");
    if (!c.directory) {
      EXPECT_EQ(fresh.read(dtf), "old");
    }
    for (int i = 0; i < 3; ++i) {
      if (i < c.step) {
        EXPECT_EQ(fresh.read(dtfFiles[i]), completeDtf(i)) << dtfFiles[i];
      } else if (i > c.step) {
        EXPECT_FALSE(fresh.has(dtfFiles[i])) << dtfFiles[i];
      }
    }
  }
}

TEST_F(DatarestoreRun, ShortDatFilesStopWith100) {
  struct Case {
    int step;
    std::size_t size;
  };
  const Case cases[] = {{0, 50 * 23}, {2, 0}, {2, 3 * 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(datFiles[c.step]) + " of " + std::to_string(c.size) + " bytes");
    ScratchDir fresh;
    putDatFiles(fresh);
    fresh.put(datFiles[c.step], fresh.read(datFiles[c.step]).substr(0, c.size));
    const ToolRun run = wholetool::restore(fresh);
    EXPECT_EQ(run.exitCode, 100);
    EXPECT_TRUE(stoppedWith(run.output, exporterConsoleUpTo(static_cast<std::size_t>(c.step)), 100));
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(fresh.has(dtfFiles[c.step]));
    for (int later = c.step + 1; later < 3; ++later)
      EXPECT_FALSE(fresh.has(dtfFiles[later])) << dtfFiles[later];
  }
}

TEST_F(DatarestoreRun, AnswerNTouchesNoFile) {
  const std::string before = dir.snapshot();
  const ToolRun run = runTool(datarestorePath(), dir, "n\r\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, exporterDialogue());
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(dir.snapshot(), before);
}

}  // namespace
}  // namespace wholetool
