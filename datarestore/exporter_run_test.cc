#include "datarestore/exporter_run.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "datacore/io_error.h"
#include "testing/dat_bytes.h"
#include "testing/dialogue_checks.h"
#include "testing/export_samples.h"
#include "testing/fault_sweep.h"
#include "testing/fixed_texts.h"
#include "testing/run_harness.h"
#include "testing/shift_jis.h"

namespace datarestore {
namespace {

using datacore::HostCall;
using namespace datacore::testing;

// The banner the tool has always written, as it reads in Shift_JIS.
TEST(ExporterBanner, IsItsReadableFormInShiftJis) {
  EXPECT_EQ(exporterBanner.firstLine, shiftJisFromUtf8(readable::exporterBanner[0]));
  EXPECT_EQ(exporterBanner.secondLine, shiftJisFromUtf8(readable::exporterBanner[1]));
  EXPECT_EQ(exporterBanner.firstLine.size(), 36u);
  EXPECT_EQ(exporterBanner.secondLine.size(), 58u);
  EXPECT_EQ(exporterBanner.firstLine.substr(0, 4), "\x82\x6a\x82\x77");  // ＫＸ
}
namespace io = datacore::io;

struct Step {
  const char* progressLine;
  const char* data;
  const char* text;
};
const std::array<Step, 3> steps = {{{"map data restoring", "map.dat", "map.dtf"},
                                    {"group data restoring", "group.dat", "group.dtf"},
                                    {"card data restoring", "card.dat", "card.dtf"}}};

// Complete dat files with two cards, over old dtf files; the console is a
// terminal, so that every console line is a host call of its own.
void prepare(MemoryHost& host) {
  host.input = "y\r\n";
  host.outputIsDevice = true;
  host.files["map.dat"].bytes = mapDat(std::vector<Place>(51, {.group = 1, .name = "Alpha", .value = 10}));
  host.files["group.dat"].bytes = groupDat(std::vector<Group>(13, {.name = "North", .value = 5}));
  host.files["card.dat"].bytes = cardDat({{.type = 1, .message = "first"}, {.type = 2, .message = "second"}});
  for (const Step& step : steps) host.files[step.text].bytes = std::string("old ") + step.text;
}

TEST(ExporterRun, CompleteRunWritesEveryStepLineAndTheClosingLine) {
  MemoryHost host;
  datacore::testing::putSampleDatFiles(host);
  EXPECT_EQ(runToEnd(host, runExporter), 0);
  EXPECT_EQ(host.output, exporterConsoleUpTo(2) + "all data initialized.\r\n");
  for (int step = 0; step < 3; ++step)
    EXPECT_EQ(host.bytesOf(steps[step].text), datacore::testing::sampleDtf(step)) << step;
  // Each dat file is opened first (for reading and writing), each step closes
  // both of its files before the next one starts, and no dat file is written.
  const std::vector<std::string> expectedLog = {"open map.dat rw", "create map.dtf",    "close map.dat",
                                                "close map.dtf",   "open group.dat rw", "create group.dtf",
                                                "close group.dat", "close group.dtf",   "open card.dat rw",
                                                "create card.dtf", "close card.dat",    "close card.dtf"};
  EXPECT_EQ(host.log, expectedLog);
  for (int step = 0; step < 3; ++step)
    EXPECT_EQ(host.bytesOf(steps[step].data), datacore::testing::sampleDat(step)) << step;
  EXPECT_EQ(host.openCount(), 0u);
}

TEST(ExporterRun, WithoutAYesNoFileIsTouched) {
  datacore::testing::expectWithoutAYesNoFileIsTouched(prepare, runExporter,
                                                      datacore::testing::exporterDialogue());
}

// The place at which a faulted run stopped, named from the outside. A dtf file
// is written through a buffer, so a failing write stops the run at whichever
// line filled it, or at the close: those are one place here.
std::string placeOf(const FaultedRun& run) {
  const std::string& name = run.call.name;
  if (name == "<stdout>") return "console line " + std::to_string(run.nth);
  if (name.ends_with(".dtf")) return "write or close " + name;
  return describe(run.call);
}

// The steps' sources, outputs and progress lines are all among the places.
TEST(ExporterRun, EveryPlaceAtWhichARunCanStopHasALocationOfItsOwn) {
  EXPECT_TRUE(everyPlaceHasALocationOfItsOwn(prepare, runExporter, placeOf, 20));
}

TEST(ExporterRun, EveryPlaceKeepsTheLocationItWasReleasedWith) {
  EXPECT_TRUE(locationsAreThePromisedOnes("exporter", prepare, runExporter, placeOf,
                                          {"memory running out",                    // RealConditions holds it
                                           "the last block of standard output"}));  // the next test's
}

TEST(ExporterRun, TheLastBlockOfTheConsoleIsCheckedAsEveryOther) {
  expectTheLastOutputBlockIsChecked("exporter", prepare, runExporter);
}

// The exit code the rules give for a run whose one call failed this way.
int expectedExitCode(const FaultedRun& run) {
  // A dtf file that cannot be created is "write error", then 103 at its close;
  // card.dtf stops the run at its first line with 105.
  if (run.call.operation == HostCall::create)
    return run.call.name == "card.dtf" ? io::notOpenForWriting : io::fileNotOpen;
  if (run.fault->shortTransfer) {
    // A record read short is a dat file that ends too early, a dtf write taken
    // short a full disk; the console reads again, and a terminal may take less.
    // A console that is a file is a disk file like any other.
    if (run.call.name == "<stdout>") return run.consoleToAFile ? io::shortWrite : 0;
    if (run.call.name == "<stdin>") return 0;
    return run.call.operation == HostCall::read ? io::shortRead : io::shortWrite;
  }
  return run.fault->code;
}

// What a stopped export must leave.
datacore::testing::ToolRules exporterRules() {
  datacore::testing::ToolRules rules{
      .exitCode = expectedExitCode,
      .checkCurrent =
          [](const std::string&, const Bytes& left, const Bytes& done) {
            EXPECT_EQ(left, done.substr(0, left.size())) << "holds at most the lines written before";
          },
  };
  for (const Step& step : steps) {
    rules.progressLines.push_back(step.progressLine);
    rules.outputs.push_back(step.text);
    rules.inputs.push_back(step.data);  // no dat file ever changes
  }
  return rules;
}

TEST(ExporterRun, EveryFaultAtEveryCallEndsTheRunAsTheRulesSay) {
  datacore::testing::expectEveryFaultEndsAsTheRulesSay("exporter", prepare, runExporter, exporterRules());
}

TEST(ExporterRun, AnInterruptAtEveryCallEndsTheRunWith255AndLeavesWhatAStopMay) {
  datacore::testing::expectEveryInterruptEndsTheRun("exporter", prepare, runExporter, exporterRules());
}

}  // namespace
}  // namespace datarestore
