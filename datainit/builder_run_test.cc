#include "datainit/builder_run.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "datacore/io_error.h"
#include "datacore/testing/fault_sweep.h"

namespace datainit {
namespace {

using datacore::testing::describe;
using datacore::testing::FaultedRun;
using datacore::testing::MemoryHost;
using datacore::testing::Operation;
namespace io = datacore::io;

// A small content set; the console is a terminal, so that every console line is
// a host call of its own.
void prepare(MemoryHost& host) {
  host.input = "y\r\n";
  host.outputIsDevice = true;
  host.files["map.dtf"].bytes = ";\r\n01 01 Alpha          10 \r\n02 02 Beta           20 \r\n";
  host.files["group.dtf"].bytes = "01 North          05 \r\n";
  host.files["card.dtf"].bytes =
      "; cards\r\n01  1    2    3      4 first\r\n02  5    0    0      0 second\r\n//\r\n";
}

// The place at which a faulted run stopped, named from the outside: the failing
// call, told apart by its role where one file is used at more than one place.
std::string placeOf(const FaultedRun& run) {
  const std::string& name = run.call.name;
  switch (run.call.operation) {
    case Operation::write:
      if (name == "<stdout>") return "console line " + std::to_string(run.nth);
      // card.dat gets its header first, then each card and the header again.
      if (name == "card.dat")
        return run.nth == 1       ? "write card.dat header"
               : run.nth % 2 == 0 ? "write card.dat card"
                                  : "write card.dat header again";
      break;
    case Operation::create:
      // A file that was never created stops the run at its next operation: the
      // seek to the first card in the card step, the close everywhere else.
      return name == "card.dat" ? "seek card.dat to a card" : "close " + name;
    default:
      break;
  }
  return describe(run.call);
}

TEST(BuilderRun, EveryPlaceAtWhichARunCanStopHasALocationOfItsOwn) {
  std::map<std::string, std::set<std::string>> placesAt;  // location -> places
  for (const FaultedRun& run : datacore::testing::faultEveryCall(prepare, runBuilder, io::driveNotReady)) {
    SCOPED_TRACE(describe(run.call) + " #" + std::to_string(run.nth) + " fails");
    const bool created = run.call.operation == Operation::create;
    EXPECT_EQ(run.exitCode, created ? io::fileNotOpen : io::driveNotReady);
    ASSERT_NE(run.location, "") << run.output;
    EXPECT_EQ(run.output.find("Runtime error"), run.output.rfind("Runtime error")) << run.output;
    placesAt[run.location].insert(placeOf(run));
  }
  for (const auto& [location, places] : placesAt) {
    std::string names;
    for (const std::string& place : places) names += " [" + place + "]";
    EXPECT_EQ(places.size(), 1u) << location << " is shared by" << names;
  }
  // The steps' sources, outputs and progress lines are all among them.
  EXPECT_GE(placesAt.size(), 30u);
}

}  // namespace
}  // namespace datainit
