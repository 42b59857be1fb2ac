#include "datainit/builder_run.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "datacore/io_error.h"
#include "testing/dialogue_checks.h"
#include "testing/fault_sweep.h"
#include "testing/fixed_texts.h"
#include "testing/many_cards.h"
#include "testing/run_harness.h"
#include "testing/shift_jis.h"

namespace datainit {
namespace {

using datacore::HostCall;
using namespace datacore::testing;

// The banner the tool has always written, as it reads in Shift_JIS.
TEST(BuilderBanner, IsItsReadableFormInShiftJis) {
  EXPECT_EQ(builderBanner.firstLine, shiftJisFromUtf8(readable::builderBanner[0]));
  EXPECT_EQ(builderBanner.secondLine, shiftJisFromUtf8(readable::builderBanner[1]));
  EXPECT_EQ(builderBanner.firstLine.size(), 26u);
  EXPECT_EQ(builderBanner.secondLine.size(), 52u);
  EXPECT_EQ(builderBanner.firstLine.substr(0, 4), "\x82\x6a\x82\x77");  // ＫＸ
}

struct Step {
  const char* progressLine;
  const char* output;
};
const std::array<Step, 5> steps = {{{"player data initializing.", "player.dat"},
                                    {"map data initializing", "map.dat"},
                                    {"group data initializing", "group.dat"},
                                    {"master data initializing", "master.dat"},
                                    {"card data initializing", "card.dat"}}};

// A small content set over old outputs; the console is a terminal, so that every
// console line is a host call of its own.
void prepare(MemoryHost& host) {
  host.input = "y\r\n";
  host.outputIsDevice = true;
  host.files["map.dtf"].bytes = ";\r\n01 01 Alpha          10 \r\n02 02 Beta           20 \r\n";
  host.files["group.dtf"].bytes = "01 North          05 \r\n";
  host.files["card.dtf"].bytes =
      "; cards\r\n01  1    2    3      4 first\r\n02  5    0    0      0 second\r\n//\r\n";
  for (const Step& step : steps) host.files[step.output].bytes = std::string("old ") + step.output;
}

TEST(BuilderRun, WithoutAYesNoFileIsTouched) {
  datacore::testing::expectWithoutAYesNoFileIsTouched(prepare, runBuilder,
                                                      datacore::testing::builderDialogue());
}

// The place at which a faulted run stopped, named from the outside: the failing
// call, told apart by its role where one file is used at more than one place.
std::string placeOf(const FaultedRun& run) {
  const std::string& name = run.call.name;
  switch (run.call.operation) {
    case HostCall::write:
      if (name == "<stdout>") return "console line " + std::to_string(run.nth);
      // card.dat gets its header first, then each card and the header again.
      if (name == "card.dat")
        return run.nth == 1       ? "write card.dat header"
               : run.nth % 2 == 0 ? "write card.dat card"
                                  : "write card.dat header again";
      break;
    case HostCall::create:
      // A file that was never created stops the run at its next operation: the
      // seek to the first card in the card step, the close everywhere else.
      return name == "card.dat" ? "seek card.dat to a card" : "close " + name;
    default:
      break;
  }
  return describe(run.call);
}

// The steps' sources, outputs and progress lines are all among the places.
TEST(BuilderRun, EveryPlaceAtWhichARunCanStopHasALocationOfItsOwn) {
  EXPECT_TRUE(everyPlaceHasALocationOfItsOwn(prepare, runBuilder, placeOf, 30));
}

TEST(BuilderRun, EveryPlaceKeepsTheLocationItWasReleasedWith) {
  EXPECT_TRUE(
      locationsAreThePromisedOnes("builder", prepare, runBuilder, placeOf,
                                  {"a card past the most the header counts",  // BuildCardData holds it
                                   "memory running out",                      // RealConditions holds it
                                   "the last block of standard output"}));    // and the next test this one
}

// The exit code the rules give for a run whose one call failed this way.
int expectedExitCode(const FaultedRun& run) {
  // A create that fails is "write error", then 103 at the file's next operation.
  if (run.call.operation == HostCall::create) return datacore::io::fileNotOpen;
  if (run.fault->shortTransfer) {
    // A record taken short is a full disk. A text file read short has ended, the
    // console reads again, and a terminal may take less than it is given.
    // A console that is a file is a disk file like any other.
    if (run.call.name == "<stdout>") return run.consoleToAFile ? datacore::io::shortWrite : 0;
    return run.call.operation == HostCall::write ? datacore::io::shortWrite : 0;
  }
  return run.fault->code;
}

TEST(BuilderRun, TheLastBlockOfTheConsoleIsCheckedAsEveryOther) {
  datacore::testing::expectTheLastOutputBlockIsChecked("builder", prepare, runBuilder);
}

// What a stopped build must leave.
datacore::testing::ToolRules builderRules() {
  datacore::testing::ToolRules rules{
      .exitCode = expectedExitCode,
      .inputs = {"map.dtf", "group.dtf", "card.dtf"},
      .checkCurrent =
          [](const std::string& name, const Bytes& left, const Bytes& done) {
            if (name == "card.dat") return datacore::testing::expectCountsOnlyCompleteCards(left, done);
            EXPECT_EQ(left, done.substr(0, left.size())) << "holds what was written before";
          },
      // A source read short has ended there (the host retries a short read until
      // the end of the file): the build completes on what it read.
      .completedOnLess =
          [](const FaultedRun& run) {
            if (!run.call.name.ends_with(".dtf")) return false;
            EXPECT_EQ(run.files.at("map.dat").bytes.size(), 51u * 23);
            EXPECT_EQ(run.files.at("group.dat").bytes.size(), 13u * 19);
            const Bytes& cards = run.files.at("card.dat").bytes;
            EXPECT_GE(cards.size(), 80u);
            EXPECT_EQ(cards.size() % 80, 0u);
            if (!cards.empty()) {
              EXPECT_EQ(static_cast<std::size_t>(cards[0]), cards.size() / 80 - 1)
                  << "the header counts its cards";
            }
            return true;
          },
  };
  for (const Step& step : steps) {
    rules.progressLines.push_back(step.progressLine);
    rules.outputs.push_back(step.output);
  }
  return rules;
}

TEST(BuilderRun, EveryFaultAtEveryCallEndsTheRunAsTheRulesSay) {
  datacore::testing::expectEveryFaultEndsAsTheRulesSay("builder", prepare, runBuilder, builderRules());
}

// A Ctrl-C before any call of the run: 255, and card.dat never counts a card
// that is not there whole.
TEST(BuilderRun, AnInterruptAtEveryCallEndsTheRunWith255AndLeavesWhatAStopMay) {
  datacore::testing::expectEveryInterruptEndsTheRun("builder", prepare, runBuilder, builderRules());
}

}  // namespace
}  // namespace datainit
