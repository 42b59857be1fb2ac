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
#include "testing/test_place.h"

namespace datacore {
namespace {

using testing::inTest;
using testing::MemoryHost;
using testing::runOn;

TEST(FailureMessage, HasTheFixedForm) {
  EXPECT_EQ(failureMessage(2, {0x1A2B, 0x00C3}), "Runtime error 002 at 1A2B:00C3.\r\n");
  EXPECT_EQ(failureMessage(103, {0, 0xFFFF}), "Runtime error 103 at 0000:FFFF.\r\n");
  EXPECT_EQ(failureMessage(255, {0xABCD, 0x0001}), "Runtime error 255 at ABCD:0001.\r\n");
}

TEST(IoFailure, HandsOverTheConsoleThenWritesTheMessageAndExits) {
  MemoryHost host;
  const auto ended = runOn(host, [&] {
    consoleOutput().writeLine("map data initializing", inTest);
    IoFailure(2, {0x2004, 0x0025});
  });
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(host.output, "map data initializing\r\nRuntime error 002 at 2004:0025.\r\n");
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
    consoleOutput().write("map data initializing", inTest);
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
  const auto ended = runOn(host, [&] { IoFailure(2, {0x2004, 0x004E}, {"card.dtf"}); });
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(host.output, "Runtime error 002 at 2004:004E.\r\n");
  EXPECT_EQ(host.errors, "card.dtf: cannot open: a file to be read is missing (Runtime error 002)\n");
  MemoryHost none;
  runOn(none, [&] { IoFailure(162, inTest); });
  EXPECT_EQ(none.errors, "");
}

TEST(IoFailure, TheMessageFollowsAPromptWithoutALineEndInFront) {
  MemoryHost host;
  const auto ended = runOn(host, [&] {
    consoleOutput().write("prompt >", inTest);
    IoFailure(162, inTest);
  });
  EXPECT_EQ(ended, 162);
  EXPECT_TRUE(testing::stoppedWith(host.output, "prompt >", 162));
}

// A file's operations stop the run at the location their call names, each its own.
TEST(FailureLocation, IsTheOneTheFailingCallNames) {
  MemoryHost host;
  runOn(host, [] {
    RecordFile f;
    f.close({0x1002, 0x0031});
  });
  EXPECT_EQ(host.output, "Runtime error 103 at 1002:0031.\r\n");
  host.output.clear();
  runOn(host, [] {
    TextFile f;
    f.readLine({0xFEDC, 0xBA98});
  });
  EXPECT_EQ(host.output, "Runtime error 104 at FEDC:BA98.\r\n");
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
