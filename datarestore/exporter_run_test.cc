#include "datarestore/exporter_run.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "datacore/io_error.h"
#include "datacore/testing/dat_bytes.h"
#include "datacore/testing/fault_sweep.h"

namespace datarestore {
namespace {

using datacore::testing::Bytes;
using datacore::testing::describe;
using datacore::testing::FaultedRun;
using datacore::testing::le16;
using datacore::testing::le32;
using datacore::testing::MemoryHost;
using datacore::testing::Operation;
using datacore::testing::textField;
namespace io = datacore::io;

// Complete dat files with two cards; the console is a terminal, so that every
// console line is a host call of its own.
void prepare(MemoryHost& host) {
  host.input = "y\r\n";
  host.outputIsDevice = true;
  const Bytes place = "\x01" + textField(14, "Alpha") + '\0' + le32(10) + le16(0);
  const Bytes group = textField(14, "North") + le32(5);
  const auto card = [](int type, const char* message) {
    return le16(type) + le16(0) + le16(0) + le32(0) + textField(64, message) + "     ";
  };
  for (int i = 0; i < 51; ++i) host.files["map.dat"].bytes += place;
  for (int i = 0; i < 13; ++i) host.files["group.dat"].bytes += group;
  host.files["card.dat"].bytes = card(2, "") + card(1, "first") + card(2, "second");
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

TEST(ExporterRun, EveryPlaceAtWhichARunCanStopHasALocationOfItsOwn) {
  std::map<std::string, std::set<std::string>> placesAt;  // location -> places
  for (const FaultedRun& run : datacore::testing::faultEveryCall(prepare, runExporter, io::driveNotReady)) {
    SCOPED_TRACE(describe(run.call) + " #" + std::to_string(run.nth) + " fails");
    // A dtf file that cannot be created stops the run at its close, card.dtf at
    // its first line.
    int exitCode = io::driveNotReady;
    if (run.call.operation == Operation::create)
      exitCode = run.call.name == "card.dtf" ? io::notOpenForWriting : io::fileNotOpen;
    EXPECT_EQ(run.exitCode, exitCode);
    ASSERT_NE(run.location, "") << run.output;
    EXPECT_EQ(run.output.find("Runtime error"), run.output.rfind("Runtime error")) << run.output;
    placesAt[run.location].insert(placeOf(run));
  }
  for (const auto& [location, places] : placesAt) {
    std::string names;
    for (const std::string& place : places) names += " [" + place + "]";
    EXPECT_EQ(places.size(), 1u) << location << " is shared by" << names;
  }
  EXPECT_GE(placesAt.size(), 20u);
}

}  // namespace
}  // namespace datarestore
