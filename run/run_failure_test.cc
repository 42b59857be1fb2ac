#include "run/run_failure.h"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>
#include <string_view>

#include "run/console.h"
#include "run/record_file.h"
#include "testing/console_checks.h"
#include "testing/run_harness.h"

namespace datacore {
namespace {

using testing::MemoryHost;
using testing::runOn;

TEST(FailureMessage, HasTheFixedForm) {
  EXPECT_EQ(failureMessage(2, {0x1A2B, 0x00C3}), "Runtime error 002 at 1A2B:00C3.\r\n");
  EXPECT_EQ(failureMessage(103, {0, 0xFFFF}), "Runtime error 103 at 0000:FFFF.\r\n");
  EXPECT_EQ(failureMessage(255, {0xABCD, 0x0001}), "Runtime error 255 at ABCD:0001.\r\n");
}

TEST(IoFailure, HandsOverTheConsoleThenWritesTheMessageAndExits) {
  MemoryHost host;
  Location where;
  const auto ended = runOn(host, [&] {
    consoleOutput().writeLine("map data initializing");
    where = locationOf(SourcePlace::current()), IoFailure(2);
  });
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(host.output, "map data initializing\r\n" + failureMessage(2, where));
}

TEST(FailureNote, NamesTheToolTheFileTheOperationAndTheReason) {
  EXPECT_EQ(failureNote("datainit", {"card.dtf", FileOperation::open}, io::fileNotFound),
            "datainit: card.dtf: cannot open: a file to be read is missing (Runtime error 002)");
  EXPECT_EQ(
      failureNote("datarestore", {"standard output", FileOperation::write}, io::brokenPipe),
      "datarestore: standard output: cannot write: the pipe the console goes to was closed (Runtime error "
      "109)");
  // After a failed create the create's own failure is the reason of the 103.
  EXPECT_EQ(failureNote("datainit", {"map.dat", FileOperation::close, io::accessDenied}, io::fileNotOpen),
            "datainit: map.dat: cannot create: access denied, no ordinary file, or a file another run holds "
            "(Runtime error 103)");
  EXPECT_EQ(failureNote("datainit", {"x.dat", FileOperation::read}, 77),
            "datainit: x.dat: cannot read: failure 77 of the system (Runtime error 077)");
  EXPECT_EQ(failureNote("", {"card.dtf", FileOperation::build}, io::rangeError),
            "card.dtf: cannot build: more cards than the card header can count (32767) (Runtime error 201)");
  // A create refused a link says so, whatever number the refusal had.
  EXPECT_EQ(
      failureNote("datainit", {"map.dat", FileOperation::close, io::accessDenied, true}, io::fileNotOpen),
      "datainit: map.dat: cannot create: a symbolic link stands in its place, and no output is written "
      "through one (Runtime error 103)");
}

// A run answers an allocation that finds no memory: what the failing new calls
// ends the run with 8, the console handed over, the message and a note that
// names no file, both made without memory; running out once more on the way
// ends the run with the number alone.
TEST(MemoryFailure, EndsTheRunWith8AndTheNote) {
  MemoryHost host;
  const auto ended = runOn(host, [] {
    consoleOutput().write("map data initializing");
    std::get_new_handler()();
  });
  EXPECT_EQ(ended, io::notEnoughMemory);
  EXPECT_TRUE(testing::stoppedWith(host.output, "map data initializing", 8)) << host.output;
  EXPECT_EQ(host.errors, "not enough memory (Runtime error 008)\n");
  MemoryHost again;
  const auto endedAgain = runOn(again, [] {
    try {
      std::get_new_handler()();
    } catch (const testing::RunEnded&) {
      std::get_new_handler()();  // as if the note itself found no memory
    }
  });
  EXPECT_EQ(endedAgain, io::notEnoughMemory);
  // Once the run is over the process's own answer is back.
  EXPECT_EQ(std::get_new_handler(), nullptr);
}

// The note goes to standard error, one line after the message; standard output
// holds the message alone, as it always has. A failure no file befell has none.
TEST(IoFailure, NamesTheFileOnStandardErrorOnly) {
  MemoryHost host;
  Location where;
  const auto ended = runOn(host, [&] {
    where = locationOf(SourcePlace::current()), IoFailure(2, SourcePlace::current(), {"card.dtf"});
  });
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(host.output, failureMessage(2, where));
  EXPECT_EQ(host.errors, "card.dtf: cannot open: a file to be read is missing (Runtime error 002)\n");
  MemoryHost none;
  runOn(none, [&] { IoFailure(162); });
  EXPECT_EQ(none.errors, "");
}

TEST(IoFailure, TheMessageFollowsAPromptWithoutALineEndInFront) {
  MemoryHost host;
  const auto ended = runOn(host, [&] {
    consoleOutput().write("prompt >");
    IoFailure(162);
  });
  EXPECT_EQ(ended, 162);
  EXPECT_TRUE(testing::stoppedWith(host.output, "prompt >", 162));
}

TEST(FailureLocation, DifferentPlacesGetDifferentLocations) {
  MemoryHost host;
  std::string first, second;
  runOn(host, [] {
    RecordFile f;
    f.close();
  });
  first = host.output;
  host.output.clear();
  runOn(host, [] {
    RecordFile f;
    f.seekRecord(0);
  });
  second = host.output;
  EXPECT_TRUE(testing::stoppedWith(first, "", 103));
  EXPECT_TRUE(testing::stoppedWith(second, "", 103));
  EXPECT_NE(testing::failureLocation(first), testing::failureLocation(second));
}

TEST(FailureLocation, EveryToolSourceHasASegmentOfItsOwn) {
  const char* names[] = {TOOL_SOURCE_NAMES};
  std::map<std::uint16_t, std::string> seen;
  for (const char* name : names) {
    const std::uint16_t segment = sourceSegment(name);
    EXPECT_NE(segment, 0) << name << " is not in the segment table";
    const auto [at, fresh] = seen.emplace(segment, name);
    EXPECT_TRUE(fresh) << name << " and " << at->second << " share a segment";
  }
  EXPECT_GT(seen.size(), 10u);
}

// The table itself, the other system's host included: no file twice, no segment
// twice, none of them 0000.
TEST(FailureLocation, TheSegmentTableNamesEachFileOnceWithASegmentOfItsOwn) {
  std::map<std::uint16_t, std::string_view> segments;
  std::map<std::string_view, std::uint16_t> files;
  for (const SourceSegment& entry : sourceSegments) {
    EXPECT_NE(entry.segment, 0) << entry.file;
    EXPECT_TRUE(segments.emplace(entry.segment, entry.file).second) << entry.file << " shares its segment";
    EXPECT_TRUE(files.emplace(entry.file, entry.segment).second) << entry.file << " stands twice";
  }
}

TEST(FailureLocation, TheSegmentComesFromTheFolderAndNameAndTheOffsetIsTheLine) {
  EXPECT_EQ(sourceSegment("/a/b/datacore/card_data.cc"), 0x1009);
  EXPECT_EQ(sourceSegment("datainit/builder_steps.cc"), 0x2004);
  EXPECT_EQ(sourceSegment("datarestore/main.cc"), 0x3001);
  EXPECT_EQ(sourceSegment("other/datarestore/main.cc"), 0x3001);
  EXPECT_EQ(sourceSegment("C:\\src\\datainit\\main.cc"), 0x2001);
  // Only a whole folder name counts.
  EXPECT_EQ(sourceSegment("/a/xdatarestore/main.cc"), 0);
  EXPECT_EQ(sourceSegment("main.cc"), 0);
  const Location here = locationOf(SourcePlace::current());
  EXPECT_EQ(here.segment, 0);  // a test file has no segment
  EXPECT_EQ(here.offset, __LINE__ - 2);
}

TEST(TakeIoResult, GivesThePendingCodeOnce) {
  MemoryHost host;
  runOn(host, [] {
    setPendingIoCode(5);
    EXPECT_EQ(takeIoResult(), 5);
    EXPECT_EQ(takeIoResult(), 0);
  });
}

}  // namespace
}  // namespace datacore
