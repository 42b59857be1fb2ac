// The exporter's whole run on the POSIX host with each of its system calls failing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datarestore/exporter_run.h"
#include "testing/dat_bytes.h"
#include "testing/system_call_faults.h"

namespace datarestore {
namespace {

using datacore::testing::Group;
using datacore::testing::Place;
using datacore::testing::SystemFault;

TEST(ExporterOnTheSystem, EveryFailingSystemCallEndsTheRunWithItsNumber) {
  const datacore::testing::FolderFiles data = {
      {"map.dat",
       datacore::testing::mapDat(std::vector<Place>(51, {.group = 1, .name = "Alpha", .value = 10}))},
      {"group.dat", datacore::testing::groupDat(std::vector<Group>(13, {.name = "North", .value = 5}))},
      {"card.dat",
       datacore::testing::cardDat({{.type = 1, .message = "first"}, {.type = 2, .message = "second"}})},
  };
  // The exporter only reads its dat files, whatever stops it.
  const auto leavesTheDataAsItWas = [&](const SystemFault& fault) {
    SCOPED_TRACE(fault.call);
    for (const auto& [name, bytes] : data) EXPECT_EQ(fault.run.files.at(name), bytes) << name;
  };
  EXPECT_TRUE(datacore::testing::everySystemCallFailing(data, runExporter, leavesTheDataAsItWas));
}

}  // namespace
}  // namespace datarestore
