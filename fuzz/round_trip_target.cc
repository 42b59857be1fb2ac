// One input, split into a map.dtf, a group.dtf and a card.dtf, built, exported
// and built again in memory. Whatever the bytes, the builder completes, every dat
// file has its exact size, and export then rebuild gives back the same dat files:
// nothing the builder can store is lost or shifted by the exporter's layout.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "datacore/card_data.h"
#include "datacore/record_bytes.h"
#include "datainit/builder_run.h"
#include "datarestore/exporter_run.h"
#include "fuzz/require.h"
#include "testing/run_harness.h"

namespace {

using datacore::testing::MemoryHost;

const char* const contentFiles[] = {"map.dat", "group.dat", "card.dat"};
const char* const textFiles[] = {"map.dtf", "group.dtf", "card.dtf"};

// Runs a tool, answered y, on the host's files; it must complete.
void runTool(MemoryHost& host, void (*run)()) {
  host.input = "y\r\n";
  const int exitCode = datacore::testing::runToEnd(host, run);
  require(exitCode == 0, "a run did not complete");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first two bytes say how much of the rest is map.dtf and group.dtf.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string rest = size < 2 ? std::string() : bytes.substr(2);
  const std::size_t mapSize = size < 2 ? 0 : std::min<std::size_t>(rest.size(), data[0] * 16u);
  const std::size_t groupSize = size < 2 ? 0 : std::min<std::size_t>(rest.size() - mapSize, data[1] * 8u);

  MemoryHost first;
  first.files["map.dtf"].bytes = rest.substr(0, mapSize);
  first.files["group.dtf"].bytes = rest.substr(mapSize, groupSize);
  first.files["card.dtf"].bytes = rest.substr(mapSize + groupSize);
  runTool(first, datainit::runBuilder);
  require(first.bytesOf("map.dat").size() == 51 * 23, "map.dat size");
  require(first.bytesOf("group.dat").size() == 13 * 19, "group.dat size");
  const std::string& cardDat = first.bytesOf("card.dat");
  const auto count = datacore::getI16(reinterpret_cast<const std::uint8_t*>(cardDat.data()));
  require(cardDat.size() == (static_cast<std::size_t>(count) + 1) * 80, "card.dat size");

  MemoryHost exported;
  for (const char* name : contentFiles) exported.files[name] = first.files[name];
  runTool(exported, datarestore::runExporter);

  MemoryHost rebuilt;
  for (const char* name : textFiles) rebuilt.files[name] = exported.files[name];
  runTool(rebuilt, datainit::runBuilder);
  for (const char* name : contentFiles) require(rebuilt.bytesOf(name) == first.bytesOf(name), name);
  return 0;
}
