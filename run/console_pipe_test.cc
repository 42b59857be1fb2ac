// The console on a pipe: the POSIX host tells a pipe from a file and a device,
// and console output to a pipe is passed on write by write, with the bytes, exit
// codes and failure locations of output to a file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "host/host_posix.h"
#include "run/console.h"
#include "testing/console_checks.h"
#include "testing/fault_host.h"
#include "testing/fault_sweep.h"
#include "testing/run_harness.h"
#include "testing/test_place.h"

namespace datacore {
namespace {

using testing::Fault;
using testing::FaultHost;
using testing::inTest;
using testing::MemoryHost;

TEST(PosixHostPipe, TellsAPipeOrASocketFromAFileAndADevice) {
  PosixHost host;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  char name[] = "/tmp/pipe-kind-XXXXXX";
  const int file = ::mkstemp(name);
  ASSERT_GE(file, 0);
  const int device = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(device, 0);

  EXPECT_TRUE(host.isPipe({ends[1]}));
  EXPECT_TRUE(host.isPipe({ends[0]}));
  EXPECT_TRUE(host.isPipe({pair[0]}));
  EXPECT_FALSE(host.isPipe({file}));
  EXPECT_FALSE(host.isPipe({device}));
  EXPECT_TRUE(host.isCharacterDevice({device}));
  EXPECT_FALSE(host.isCharacterDevice({ends[1]}));
  EXPECT_FALSE(host.isPipe({-1}));  // no file at all

  for (int fd : {ends[0], ends[1], pair[0], pair[1], file, device}) ::close(fd);
  ::unlink(name);
}

TEST(ConsoleOnAPipe, GetsEveryWriteAtOnceAndTheSameBytes) {
  const auto work = [] {
    consoleOutput().write("prompt >", inTest);
    consoleOutput().writeLine("line", inTest);
    consoleOutput().writeLine(std::string(130, 'x'), inTest);
  };
  MemoryHost file;
  testing::runToEnd(file, work);
  MemoryHost pipe;
  pipe.outputIsPipe = true;
  testing::runToEnd(pipe, work);

  EXPECT_EQ(pipe.outputWrites, (std::vector<std::string>{"prompt >", "line\r\n", std::string(114, 'x'),
                                                         std::string(16, 'x') + "\r\n"}));
  EXPECT_EQ(pipe.output, file.output);
  // A file keeps the block rule: one full block, the rest at the end.
  EXPECT_EQ(file.outputWrites.size(), 2u);
}

// How a run on a failing console ended, and where.
struct Ending {
  int exitCode;
  std::string location;
  bool operator==(const Ending&) const = default;
};

Ending endingOf(const std::function<void()>& work, const Fault& fault, bool pipe) {
  MemoryHost memory;
  memory.outputIsPipe = pipe;
  FaultHost host(memory);
  host.arm(fault);
  const int exitCode = testing::runToEnd(host, work);
  return {exitCode, testing::failureLocation(memory.output).value_or("")};
}

TEST(ConsoleOnAPipe, AFailingPipeStopsTheRunWhereAFailingFileDoes) {
  const auto fewBytes = [] {
    consoleOutput().write("prompt >", inTest);
    consoleOutput().writeLine("answer", inTest);
  };
  const auto twoBlocks = [] {
    consoleOutput().writeLine("first", inTest);
    consoleOutput().writeLine(std::string(200, 'x'), inTest);
    consoleOutput().writeLine(std::string(200, 'y'), inTest);
  };
  struct Case {
    const char* what;
    std::function<void()> work;
    Fault fault;
    int exitCode;
  };
  const Case cases[] = {
      // Nothing fills a block: the end hands the rest over, and its failure ends
      // the run as a full block's does.
      {"a closed pipe, a few bytes", fewBytes,
       Fault{.operation = HostCall::write, .name = "<stdout>", .code = io::brokenPipe}, io::brokenPipe},
      {"a closed pipe, two blocks", twoBlocks,
       Fault{.operation = HostCall::write, .name = "<stdout>", .code = io::brokenPipe}, io::brokenPipe},
      {"a pipe that fails later", twoBlocks,
       Fault{.operation = HostCall::write, .name = "<stdout>", .nth = 2, .code = io::generalFailure},
       io::generalFailure},
      {"a pipe that takes less", twoBlocks,
       Fault{.operation = HostCall::write, .name = "<stdout>", .code = 0, .shortTransfer = true},
       io::shortWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ending onPipe = endingOf(c.work, c.fault, true);
    EXPECT_EQ(onPipe.exitCode, c.exitCode);
    if (c.fault.nth == 1) {
      EXPECT_EQ(onPipe, endingOf(c.work, c.fault, false));
    }
  }
}

TEST(ConsoleOnAPipe, AFailureMessageFollowsTheBytesPassedOnWithoutRepeatingThem) {
  MemoryHost memory;
  memory.outputIsPipe = true;
  FaultHost host(memory);
  host.arm(Fault{.operation = HostCall::write, .name = "<stdout>", .nth = 2, .code = io::generalFailure});
  testing::runToEnd(host, [] {
    consoleOutput().writeLine("first", inTest);
    consoleOutput().writeLine(std::string(200, 'x'), inTest);
  });
  // "first" went out at once; the failed rest of the block is tried once more
  // before the message, as for a file.
  ASSERT_GE(memory.outputWrites.size(), 3u);
  EXPECT_EQ(memory.outputWrites[0], "first\r\n");
  EXPECT_EQ(memory.outputWrites[1], std::string(121, 'x'));
  EXPECT_EQ(memory.output.rfind("first\r\n" + std::string(121, 'x') + "Runtime error 162 at ", 0), 0u);
}

}  // namespace
}  // namespace datacore
