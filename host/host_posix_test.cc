#include "host/host_posix.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "testing/whole_file.h"

namespace datacore {
namespace {

namespace fs = std::filesystem;

// Each test works in a fresh directory of its own.
class PosixHostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/posix-host-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  static void put(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  PosixHost host;
  fs::path dir_, previous_;
};

TEST_F(PosixHostFiles, OpenRefusesWhatIsNoFile) {
  FileHandle file;
  EXPECT_EQ(host.openForReading("none.dat", file), 2);
  EXPECT_EQ(host.openForReading("nodir/map.dat", file), 3);
  fs::create_directory("map.dtf");
  EXPECT_EQ(host.openForReading("map.dtf", file), 5);
  EXPECT_EQ(host.openForReadingAndWriting("map.dtf", file), 5);
  EXPECT_EQ(host.createOrEmpty("map.dtf", file), 5);
  EXPECT_EQ(host.createOrEmpty("nodir/map.dat", file), 3);
  // A FIFO is refused at once, without waiting for a writer.
  ASSERT_EQ(::mkfifo("card.dtf", 0666), 0);
  EXPECT_EQ(host.openForReading("card.dtf", file), 5);
  EXPECT_EQ(host.createOrEmpty("card.dtf", file), 5);
  // A socket, which the system will not open at all.
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "group.dtf");
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(host.openForReading("group.dtf", file), 5);
  EXPECT_EQ(host.createOrEmpty("group.dtf", file), 5);
  ::close(listening);
  // A character device, which would give bytes for ever.
  fs::create_symlink("/dev/zero", "map.dat");
  EXPECT_EQ(host.openForReading("map.dat", file), 5);
  EXPECT_EQ(host.createOrEmpty("map.dat", file), 5);
}

// Two runs in one folder: a file being read may be read by another run but not
// created anew; a file being written may not be touched at all. A refused create
// leaves the file as it was.
TEST_F(PosixHostFiles, AFileInUseByAnotherRunIsRefusedWith5) {
  put("card.dtf", "cards");
  PosixHost other;
  FileHandle reading, second, writing, refused;
  ASSERT_EQ(host.openForReading("card.dtf", reading), 0);
  EXPECT_EQ(other.openForReadingAndWriting("card.dtf", second), 0);
  EXPECT_EQ(other.createOrEmpty("card.dtf", refused), 5);
  EXPECT_EQ(host.close(reading), 0);
  EXPECT_EQ(other.close(second), 0);
  EXPECT_EQ(testing::wholeFile("card.dtf"), "cards");

  ASSERT_EQ(host.createOrEmpty("card.dtf", writing), 0);
  EXPECT_EQ(other.openForReading("card.dtf", refused), 5);
  EXPECT_EQ(other.createOrEmpty("card.dtf", refused), 5);
  EXPECT_EQ(host.close(writing), 0);
  // Closed, the file is free again.
  ASSERT_EQ(other.createOrEmpty("card.dtf", writing), 0);
  EXPECT_EQ(other.close(writing), 0);
}

TEST_F(PosixHostFiles, CreateEmptiesAndTransfersReportTheirCounts) {
  put("r.dat", std::string(100, 'x'));
  FileHandle file;
  ASSERT_EQ(host.createOrEmpty("r.dat", file), 0);
  const std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(host.write(file, bytes, 6).count, 6u);
  std::uint8_t back[8] = {};
  const Transfer got = host.readAt(file, 2, back, 8);
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(got.count, 4u);  // the end of the file, not a failure
  EXPECT_EQ(back[0], 3);
  // A write at a position past the end leaves zeros in between.
  EXPECT_EQ(host.writeAt(file, 8, bytes, 2).count, 2u);
  EXPECT_EQ(host.readAt(file, 5, back, 8).count, 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 5), std::string("\x06\0\0\x01\x02", 5));
  EXPECT_EQ(host.close(file), 0);
  EXPECT_EQ(fs::file_size("r.dat"), 10u);
  // Created files have ordinary attributes: readable and writable.
  EXPECT_TRUE((fs::status("r.dat").permissions() & fs::perms::owner_write) != fs::perms::none);
}

// A file mended in place: a new file beside it, in its folder, with its
// permission bits whatever the umask, renamed over it; a name taken is passed by.
TEST_F(PosixHostFiles, ANewFileBesideTakesTheModeAndIsPutInPlaceInOneStep) {
  fs::create_directory("sub");
  put("sub/card.dtf", "old");
  ASSERT_EQ(::chmod("sub/card.dtf", 0604), 0);
  put("sub/.card.dtf.new", "someone else's");
  FileHandle file;
  std::string created;
  const mode_t mask = ::umask(077);
  const IoCode code = host.createBeside("sub/card.dtf", created, file);
  ::umask(mask);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(created, "sub/.card.dtf.new1");
  const std::uint8_t bytes[3] = {'n', 'e', 'w'};
  EXPECT_EQ(host.write(file, bytes, 3).count, 3u);
  EXPECT_EQ(host.close(file), 0);
  EXPECT_EQ(testing::wholeFile("sub/card.dtf"), "old");
  ASSERT_EQ(host.replace(created, "sub/card.dtf"), 0);
  EXPECT_EQ(testing::wholeFile("sub/card.dtf"), "new");
  EXPECT_EQ(fs::status("sub/card.dtf").permissions(), fs::perms(0604));
  EXPECT_FALSE(fs::exists(created));
  EXPECT_EQ(testing::wholeFile("sub/.card.dtf.new"), "someone else's");
  EXPECT_EQ(host.remove("sub/.card.dtf.new"), 0);
  EXPECT_EQ(host.remove("sub/.card.dtf.new"), 2);
  // A link is told from the file it names.
  fs::create_symlink("card.dtf", "sub/link.dtf");
  EXPECT_TRUE(host.isSymbolicLink("sub/link.dtf"));
  EXPECT_FALSE(host.isSymbolicLink("sub/card.dtf"));
  EXPECT_FALSE(host.isSymbolicLink("sub/none.dtf"));
  // A folder that is not there takes no new file.
  EXPECT_EQ(host.createBeside("none/card.dtf", created, file), 3);
}

TEST_F(PosixHostFiles, AWriteToAFullDeviceIsAShortWrite) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // Standard output may be the device, as no file named by a tool may.
  const int device = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(device, 0);
  const std::uint8_t bytes[4] = {};
  EXPECT_EQ(host.write({device}, bytes, 4).code, 101);
  ::close(device);
}

// A pipe whose reader stops after `taken` bytes and closes its end.
struct ClosingReader {
  explicit ClosingReader(std::size_t taken) {
    EXPECT_EQ(::pipe(ends), 0);
    reader = std::thread([this, taken] {
      std::vector<char> bytes(taken);
      std::size_t got = 0;
      while (got < taken) {
        const ssize_t n = ::read(ends[0], bytes.data() + got, taken - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      ::close(ends[0]);
    });
  }
  ~ClosingReader() {
    reader.join();
    ::close(ends[1]);
  }
  int ends[2] = {-1, -1};
  std::thread reader;
};

TEST(PosixHostTransfers, AFailureAfterPartOfAWriteCarriesItsOwnNumber) {
  PosixHost host;  // ignores SIGPIPE
  ClosingReader pipe(4096);
  const std::vector<std::uint8_t> bytes(1 << 20, 'x');
  const Transfer put = host.write({pipe.ends[1]}, bytes.data(), bytes.size());
  EXPECT_EQ(put.code, 109);  // the closed pipe, not a full disk
  EXPECT_GE(put.count, 4096u);
  EXPECT_LT(put.count, bytes.size());
}

// The failures the host's next system calls meet, in order: a call meets the
// first when it bears its name.
struct Strike {
  const char* call;
  int error;
};
std::vector<Strike> strikes;

bool struck(const char* call) {
  if (strikes.empty() || std::strcmp(strikes.front().call, call) != 0) return false;
  errno = strikes.front().error;
  strikes.erase(strikes.begin());
  return true;
}

const SystemCalls& callsThatStrike() {
  static const SystemCalls calls = [] {
    SystemCalls striking = systemCalls();
    striking.open = [](const char* path, int flags, mode_t mode) {
      return struck("open") ? -1 : systemCalls().open(path, flags, mode);
    };
    striking.read = [](int fd, void* bytes, std::size_t size) {
      return struck("read") ? -1 : systemCalls().read(fd, bytes, size);
    };
    striking.write = [](int fd, const void* bytes, std::size_t size) {
      return struck("write") ? -1 : systemCalls().write(fd, bytes, size);
    };
    striking.pread = [](int fd, void* bytes, std::size_t size, off_t offset) {
      return struck("pread") ? -1 : systemCalls().pread(fd, bytes, size, offset);
    };
    striking.pwrite = [](int fd, const void* bytes, std::size_t size, off_t offset) {
      return struck("pwrite") ? -1 : systemCalls().pwrite(fd, bytes, size, offset);
    };
    striking.stat = [](const char* path, struct stat* info) {
      return struck("stat") ? -1 : systemCalls().stat(path, info);
    };
    striking.fstat = [](int fd, struct stat* info) {
      return struck("fstat") ? -1 : systemCalls().fstat(fd, info);
    };
    striking.flock = [](int fd, int operation) {
      return struck("flock") ? -1 : systemCalls().flock(fd, operation);
    };
    striking.ftruncate = [](int fd, off_t length) {
      return struck("ftruncate") ? -1 : systemCalls().ftruncate(fd, length);
    };
    striking.fcntl = [](int fd, int command, int argument) {
      return struck("fcntl") ? -1 : systemCalls().fcntl(fd, command, argument);
    };
    // The pipes are never full: a wait a failure made up ends at once, and a
    // wait for the wrong event (the non-blocking tests' concern) ends in time.
    striking.poll = [](pollfd* watched, nfds_t count, int) {
      return struck("poll") ? -1 : systemCalls().poll(watched, count, 10000);
    };
    return striking;
  }();
  return calls;
}

// A signal can interrupt a call again as soon as it is made again: every call
// the host makes, interrupted twice in a row, is made a third time and does
// its work (a close is not made again: the descriptor is gone either way).
TEST_F(PosixHostFiles, EveryCallInterruptedTwiceInARowIsMadeAgain) {
  put("map.dat", "abcdef");
  PosixHost striking{callsThatStrike()};
  int ends[2] = {-1, -1};
  ASSERT_EQ(::pipe(ends), 0);
  const auto opens = [&](bool forWriting) {
    FileHandle file;
    const IoCode code = forWriting ? striking.openForReadingAndWriting("map.dat", file)
                                   : striking.openForReading("map.dat", file);
    return code == 0 && striking.close(file) == 0;
  };
  const auto creates = [&] {
    FileHandle file;
    return striking.createOrEmpty("new.dat", file) == 0 && striking.close(file) == 0;
  };
  const auto readsThePipe = [&] {
    std::uint8_t bytes[3] = {};
    EXPECT_EQ(::write(ends[1], "xyz", 3), 3);
    const Transfer got = striking.read({ends[0]}, bytes, 3);
    return got.code == 0 && std::string(bytes, bytes + got.count) == "xyz";
  };
  const auto writesThePipe = [&] {
    char bytes[3] = {};
    const Transfer put = striking.write({ends[1]}, reinterpret_cast<const std::uint8_t*>("xyz"), 3);
    return put.code == 0 && put.count == 3 && ::read(ends[0], bytes, 3) == 3 &&
           std::string(bytes, 3) == "xyz";
  };
  const auto transfersAtAPosition = [&] {
    FileHandle file;
    std::uint8_t bytes[3] = {};
    if (striking.openForReadingAndWriting("map.dat", file) != 0) return false;
    const Transfer put = striking.writeAt(file, 1, reinterpret_cast<const std::uint8_t*>("XY"), 2);
    const Transfer got = striking.readAt(file, 2, bytes, 3);
    return striking.close(file) == 0 && put.code == 0 && put.count == 2 && got.code == 0 &&
           std::string(bytes, bytes + got.count) == "Yde";
  };
  struct Case {
    const char* what;
    std::vector<Strike> strikes;
    std::function<bool()> works;
  };
  const Case cases[] = {
      {"the open of a file", {{"open", EINTR}, {"open", EINTR}}, [&] { return opens(false); }},
      {"the look at a file opened", {{"fstat", EINTR}, {"fstat", EINTR}}, [&] { return opens(false); }},
      {"its lock", {{"flock", EINTR}, {"flock", EINTR}}, [&] { return opens(true); }},
      {"its mode", {{"fcntl", EINTR}, {"fcntl", EINTR}}, [&] { return opens(false); }},
      {"the emptying of a file created", {{"ftruncate", EINTR}, {"ftruncate", EINTR}}, creates},
      {"the look for the folder of a missing file",
       {{"open", ENOENT}, {"stat", EINTR}, {"stat", EINTR}},
       [&] {
         FileHandle file;
         return striking.openForReading("nodir/map.dat", file) == 3;
       }},
      {"a read", {{"read", EINTR}, {"read", EINTR}}, readsThePipe},
      {"a write", {{"write", EINTR}, {"write", EINTR}}, writesThePipe},
      {"a read at a position", {{"pread", EINTR}, {"pread", EINTR}}, transfersAtAPosition},
      {"a write at a position", {{"pwrite", EINTR}, {"pwrite", EINTR}}, transfersAtAPosition},
      {"the wait of a read told to try again",
       {{"read", EAGAIN}, {"poll", EINTR}, {"poll", EINTR}},
       readsThePipe},
      {"the wait of a write told to try again",
       {{"write", EAGAIN}, {"poll", EINTR}, {"poll", EINTR}},
       writesThePipe},
      {"the look at the console",
       {{"fstat", EINTR}, {"fstat", EINTR}},
       [&] { return striking.isPipe({ends[0]}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    strikes = c.strikes;
    EXPECT_TRUE(c.works());
    EXPECT_TRUE(strikes.empty()) << strikes.size() << " failures not met";
    strikes.clear();
  }
  for (int fd : ends) ::close(fd);
}

// Whether thread `tid` of this process waits in a read of `fd` (its system call
// as /proc shows it: the call's number, then its arguments).
bool waitsInReadOf(pid_t tid, int fd) {
  std::ifstream call("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  std::string firstArgument;
  call >> number >> firstArgument;
  return number == SYS_read && firstArgument == "0x" + std::to_string(fd);
}

void waitUntil(const std::function<bool()>& seen) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!seen() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(seen());
}

// What the host's transfers met and what it waited for, seen through its
// table of system calls.
std::atomic<int> transfersToldToWait{0};
std::atomic<int> waitsForReading{0};
std::atomic<int> waitsForWriting{0};

const SystemCalls& callsThatWatchWaiting() {
  static const SystemCalls calls = [] {
    SystemCalls watching = systemCalls();
    watching.read = [](int fd, void* bytes, std::size_t size) {
      const ssize_t got = systemCalls().read(fd, bytes, size);
      const int error = errno;
      if (got < 0 && (error == EAGAIN || error == EWOULDBLOCK)) ++transfersToldToWait;
      errno = error;
      return got;
    };
    watching.write = [](int fd, const void* bytes, std::size_t size) {
      const ssize_t put = systemCalls().write(fd, bytes, size);
      const int error = errno;
      if (put < 0 && (error == EAGAIN || error == EWOULDBLOCK)) ++transfersToldToWait;
      errno = error;
      return put;
    };
    watching.poll = [](pollfd* watched, nfds_t count, int timeout) {
      if (count == 1 && (watched->events & POLLIN) != 0) ++waitsForReading;
      if (count == 1 && (watched->events & POLLOUT) != 0) ++waitsForWriting;
      return systemCalls().poll(watched, count, timeout);
    };
    return watching;
  }();
  return calls;
}

// Standard input or output that someone set non-blocking, on a pipe the host
// watched through its table of system calls.
class PosixHostNonBlocking : public ::testing::Test {
 protected:
  void SetUp() override {
    transfersToldToWait = 0;
    waitsForReading = 0;
    waitsForWriting = 0;
    ASSERT_EQ(::pipe(ends), 0);
  }
  void TearDown() override {
    for (int fd : ends) ::close(fd);
  }
  static void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

  PosixHost host{callsThatWatchWaiting()};
  int ends[2] = {-1, -1};  // read end, write end
};

// An empty input says "try again" while nothing is there: the host waits until
// the bytes come instead of failing.
TEST_F(PosixHostNonBlocking, AnEmptyInputIsWaitedForReading) {
  setNonBlocking(ends[0]);
  std::uint8_t answer[3] = {};
  Transfer got{};
  std::atomic<bool> done{false};
  std::thread reader([&] {
    got = host.read({ends[0]}, answer, 3);
    done = true;
  });
  // The read is still waiting when the answer is typed: it was told to wait, not refused.
  waitUntil([&] { return waitsForReading > 0 || done; });
  EXPECT_FALSE(done);
  // A read that waits for anything else would wait for ever: with no writer
  // left, the pipe ends every wait on it.
  if (waitsForReading == 0 && !done) ::close(std::exchange(ends[1], -1));
  EXPECT_EQ(::write(ends[1], "y\r\n", 3), 3);
  reader.join();
  EXPECT_GE(transfersToldToWait, 1);
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(got.count, 3u);
  EXPECT_EQ(answer[0], 'y');
}

// A full output says "try again" to the write: the host waits until the pipe
// takes bytes again, then writes them all.
TEST_F(PosixHostNonBlocking, AFullOutputIsWaitedForWriting) {
  setNonBlocking(ends[1]);
  const std::vector<char> fill(1 << 16, 'f');
  std::size_t filled = 0;
  for (ssize_t n; (n = ::write(ends[1], fill.data(), fill.size())) > 0;)
    filled += static_cast<std::size_t>(n);
  ASSERT_EQ(errno, EAGAIN) << "the pipe is not full";
  const std::string line = "prompt\r\n";
  Transfer put{};
  std::atomic<bool> done{false};
  std::thread writer([&] {
    put = host.write({ends[1]}, reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
    done = true;
  });
  // The write is still waiting when the pipe is drained: it was told to wait, not refused.
  waitUntil([&] { return waitsForWriting > 0 || done; });
  EXPECT_FALSE(done);
  // A write that waits for anything else would wait for ever: with no reader
  // left, the pipe ends every wait on it.
  if (waitsForWriting == 0 && !done) ::close(std::exchange(ends[0], -1));
  std::vector<char> drained(filled);
  for (std::size_t got = 0; got < filled;) {
    const ssize_t n = ::read(ends[0], drained.data() + got, filled - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  writer.join();
  EXPECT_GE(transfersToldToWait, 1);
  EXPECT_EQ(put.code, 0);
  EXPECT_EQ(put.count, line.size());
  if (put.count == line.size()) {
    std::string written(line.size(), '\0');
    EXPECT_EQ(::read(ends[0], written.data(), written.size()), static_cast<ssize_t>(line.size()));
    EXPECT_EQ(written, line);
  }
}

std::atomic<int> signalsHandled{0};
extern "C" void countSignal(int) { signalsHandled.fetch_add(1); }

// A signal the process handles, without SA_RESTART, ends a read that waits on a
// pipe with EINTR: the host reads on and returns the bytes once they come.
TEST(PosixHostTransfers, AReadInterruptedByAHandledSignalReturnsTheBytesOnceTheyCome) {
  struct sigaction handled {
  }, before{};
  handled.sa_handler = countSignal;
  sigemptyset(&handled.sa_mask);
  ASSERT_EQ(::sigaction(SIGUSR1, &handled, &before), 0);
  signalsHandled = 0;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  PosixHost host;
  std::atomic<pid_t> readerTid{0};
  Transfer got{};
  std::uint8_t bytes[3] = {};
  std::thread reader([&] {
    readerTid = static_cast<pid_t>(::syscall(SYS_gettid));
    got = host.read({ends[0]}, bytes, sizeof bytes);
  });
  waitUntil([&] { return readerTid != 0 && waitsInReadOf(readerTid, ends[0]); });
  ::pthread_kill(reader.native_handle(), SIGUSR1);
  waitUntil([] { return signalsHandled == 1; });
  // Back in its read after the signal, the host gets the bytes.
  waitUntil([&] { return waitsInReadOf(readerTid, ends[0]); });
  EXPECT_EQ(::write(ends[1], "abc", 3), 3);
  reader.join();
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(got.count, 3u);
  EXPECT_EQ(std::string(bytes, bytes + 3), "abc");
  ::sigaction(SIGUSR1, &before, nullptr);
  for (int fd : ends) ::close(fd);
}

// A Ctrl-C in the first moments, before the host is made, is caught and
// answered once a run watches the interrupt, not left to the system's default
// (death by SIGINT, 130 to the shell).
TEST(PosixHostInterrupt, AnInterruptBeforeTheHostIsMadeIsAnsweredWhenARunWatches) {
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  catchInterruptFromTheStart();
  ASSERT_EQ(::raise(SIGINT), 0);  // noted by the time raise returns
  static int answered = 0;
  PosixHost host;
  EXPECT_EQ(answered, 0);
  host.watchInterrupt([] { ++answered; });
  EXPECT_EQ(answered, 1);
  ::sigaction(SIGINT, &before, nullptr);
}

TEST(PosixHostInterrupt, AnInterruptIgnoredAtTheStartStaysIgnored) {
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  std::signal(SIGINT, SIG_IGN);
  PosixHost host;
  host.watchInterrupt([] {});
  struct sigaction now {};
  ::sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  ::sigaction(SIGINT, &before, nullptr);
}

}  // namespace
}  // namespace datacore
