// The tools under real conditions rather than a test host: a full disk, a
// read-only file system, a file-size limit, odd things where files should be,
// signals in the middle of a build, and two runs in one folder at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "testing/dat_bytes.h"
#include "testing/fault_sweep.h"
#include "testing/many_cards.h"
#include "tests/tool_runner.h"

namespace wholetool {
namespace {

namespace fs = std::filesystem;

const char* const builtFiles[] = {"player.dat", "map.dat", "group.dat", "master.dat", "card.dat"};
const char* const exportedFiles[] = {"map.dtf", "group.dtf", "card.dtf"};

using datacore::testing::expectCountsOnlyCompleteCards;
using datacore::testing::manyCards;

// A lock another run would hold on a file, held by the test for as long as it
// lives.
class HeldLock {
 public:
  HeldLock(const ScratchDir& dir, const char* name, int lock)
      : fd_(::open((dir.path() / name).c_str(), O_RDWR | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << name;
    EXPECT_EQ(::flock(fd_, lock | LOCK_NB), 0) << name;
  }
  ~HeldLock() { ::close(fd_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  int fd_;
};

// A small tmpfs mounted over a scratch directory, for as long as it lives; only
// root can mount one, elsewhere the test is skipped.
class SmallFileSystem {
 public:
  SmallFileSystem(const ScratchDir& dir, const char* options) : at_(dir.path()) {
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  bool remountReadOnly() const {
    return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Fills the file system so that `pages` of it stay free.
  void leaveFree(unsigned long pages) const {
    struct statvfs info {};
    ASSERT_EQ(::statvfs(at_.c_str(), &info), 0);
    ASSERT_GE(info.f_bavail, pages);
    {
      std::ofstream(at_ / "filler", std::ios::binary)
          << std::string((info.f_bavail - pages) * info.f_frsize, 'f');
    }
    ASSERT_EQ(::statvfs(at_.c_str(), &info), 0);
    ASSERT_EQ(info.f_bavail, pages);
  }

 private:
  fs::path at_;
  bool mounted_ = false;
};

// What a complete build of the example sources with `cards` cards writes.
std::map<std::string, std::string> referenceBuild(int cards) {
  ScratchDir dir;
  dir.putExamples();
  dir.put("card.dtf", manyCards(cards));
  EXPECT_EQ(runTool(datainitPath(), dir, "y\r\n").exitCode, 0);
  std::map<std::string, std::string> files;
  for (const char* name : builtFiles) files[name] = dir.read(name);
  return files;
}

// A full disk at each step in turn: the step stops with 101, the files of the
// steps before it are complete, the later ones never made.
TEST(RealConditions, AFullDiskStopsEachStepWith101) {
  const int cards = 200;  // card.dat takes four pages
  const auto complete = referenceBuild(cards);
  for (unsigned long freePages = 0; freePages <= 5; ++freePages) {
    SCOPED_TRACE(std::to_string(freePages) + " pages free");
    ScratchDir dir;
    const SmallFileSystem small(dir, "size=256k");
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (not root?)";
    dir.putExamples();
    dir.put("card.dtf", manyCards(cards));
    small.leaveFree(freePages);
    const ToolRun run = runTool(datainitPath(), dir, "y\r\n");
    EXPECT_EQ(run.exitCode, 101) << run.output;
    // Each of the first four files takes one page; card.dat takes the rest.
    const std::size_t failing = std::min<std::size_t>(freePages, 4);
    for (std::size_t i = 0; i < std::size(builtFiles); ++i) {
      const std::string name = builtFiles[i];
      if (i < failing) {
        EXPECT_EQ(dir.read(name), complete.at(name)) << name;
      } else if (i > failing) {
        EXPECT_FALSE(dir.has(name)) << name;
      } else if (name == "card.dat") {
        expectCountsOnlyCompleteCards(dir.read(name), complete.at(name));
        // With a page for it, card.dat runs out in the middle of its cards.
        if (freePages == 5) {
          EXPECT_GT(dir.read(name).size(), 40u * 80) << name;
        }
      } else {
        EXPECT_EQ(dir.read(name), complete.at(name).substr(0, dir.read(name).size())) << name;
      }
    }
  }
}

// A report appended to a file on a disk that fills inside its last, partial
// block: the check ends with 101 and the note, not with 1 over a document cut
// short.
TEST(RealConditions, ADiskThatFillsInTheLastBlockOfACheckReportStopsItWith101) {
  for (const char* format : {"--format=gcc", "--format=json", "--format=sarif"}) {
    SCOPED_TRACE(format);
    ScratchDir dir;
    dir.putExamples();
    dir.put("card.dtf", exampleFile("card.dtf").substr(0, exampleFile("card.dtf").rfind("//")));
    RunOptions options{.outputFile = "report", .arguments = {"--check", "--fail-on=warning", format}};
    const ToolRun whole = runTool(datainitPath(), dir, "", options);
    ASSERT_EQ(whole.exitCode, 1);
    const std::size_t length = whole.output.size(), lastBlock = length % 128;
    ASSERT_GT(lastBlock, 0u) << "the report ends with a whole block";
    // Pages of room, of which what was there before leaves the report all but
    // half its last block (its last byte at least).
    const std::size_t pages = length / 4096 + 1;
    ScratchDir disk;
    const SmallFileSystem small(disk, ("size=" + std::to_string(pages * 4) + "k").c_str());
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (not root?)";
    disk.put("log", std::string(pages * 4096 - (length - (lastBlock + 1) / 2), 'x'));
    options.outputFile.clear();
    options.outputDevice = (disk.path() / "log").string();
    const ToolRun cut = runTool(datainitPath(), dir, "", options);
    EXPECT_EQ(cut.exitCode, 101);
    EXPECT_EQ(cut.errors,
              "datainit: standard output: cannot write: the disk is full, or a file is as large as the "
              "system allows (Runtime error 101)" +
                  ownEnd());
    EXPECT_EQ(disk.read("log").size(), pages * 4096);
  }
}

TEST(RealConditions, AReadOnlyFileSystemStopsTheExporterAtItsFirstOpenWith150) {
  if (const char* why = wineCannotShow(WineLimit::readOnlyFileSystem)) GTEST_SKIP() << why;
  ScratchDir dir;
  const SmallFileSystem small(dir, "size=1m");
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (not root?)";
  dir.putExamples();
  ASSERT_EQ(runTool(datainitPath(), dir, "y\r\n").exitCode, 0);
  const std::string before = dir.snapshot();
  ASSERT_TRUE(small.remountReadOnly());
  // The exporter opens its dat files for reading and writing, as it always does.
  const ToolRun run = runTool(datarestorePath(), dir, "y\r\n");
  EXPECT_EQ(run.exitCode, 150) << run.output;
  EXPECT_NE(run.output.find("map data restoring\r\nRuntime error 150 at "), std::string::npos) << run.output;
  EXPECT_EQ(dir.snapshot(), before);
}

// With SIGXFSZ at its default a file-size limit would kill the tool at once;
// it reports 101 instead, like a full disk.
TEST(RealConditions, AFileSizeLimitIsAFullDiskNotASignal) {
  if (const char* why = wineCannotShow(WineLimit::fileSizeLimit)) GTEST_SKIP() << why;
  ScratchDir dir;
  dir.putExamples();
  RunOptions limited;
  limited.fileSizeLimit = 1000;  // player.dat needs 1875 bytes
  const ToolRun run = runTool(datainitPath(), dir, "y\r\n", limited);
  EXPECT_EQ(run.exitCode, 101) << run.output;
  EXPECT_NE(run.output.find("player data initializing.\r\nRuntime error 101 at "), std::string::npos)
      << run.output;
  EXPECT_EQ(dir.read("player.dat").size(), 1000u);
  EXPECT_FALSE(dir.has("map.dat"));
}

// Odd things where a file should be: each run ends at once with a clean stop,
// never waits and never writes through them.
TEST(RealConditions, AFifoALinkToNowhereOrAFolderInPlaceOfAFileStopsCleanly) {
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> arrange;
    int exitCode;
    const char* console;  // what ends the console, after the progress line
  };
  const auto fifo = [](const char* name) {
    return [=](const ScratchDir& dir) {
      fs::remove(dir.path() / name);
      ASSERT_EQ(::mkfifo((dir.path() / name).c_str(), 0666), 0);
    };
  };
  const auto link = [](const char* name, const char* target) {
    return [=](const ScratchDir& dir) {
      fs::remove(dir.path() / name);
      fs::create_symlink(target, dir.path() / name);
    };
  };
  const auto folder = [](const char* name) {
    return [=](const ScratchDir& dir) { fs::create_directory(dir.path() / name); };
  };
  const Case cases[] = {
      {"a FIFO as a source", fifo("group.dtf"), 5, "group data initializing\r\nRuntime error 005 at "},
      {"a FIFO as an output", fifo("map.dat"), 103,
       "map data initializing\r\nwrite error\r\nRuntime error 103 at "},
      {"a link to nowhere as a source", link("card.dtf", "gone/card.dtf"), 2,
       "card data initializing\r\nRuntime error 002 at "},
      {"a link into a missing folder as an output", link("master.dat", "gone/master.dat"), 103,
       "master data initializing\r\nwrite error\r\nRuntime error 103 at "},
      {"a folder as an output", folder("group.dat"), 103,
       "group data initializing\r\nwrite error\r\nRuntime error 103 at "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what).starts_with("a FIFO") && wineCannotShow(WineLimit::fifo)) continue;
    ScratchDir dir;
    dir.putExamples();
    c.arrange(dir);
    // A run that waited on a FIFO would never end by itself.
    RunOptions watched;
    watched.killAfterMs = 10000;
    const ToolRun run = runTool(datainitPath(), dir, "y\r\n", watched);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.console), std::string::npos) << run.output;
  }
}

// A symbolic link in place of an output, planted by whoever made the folder,
// points outside it: no step writes through it. The create is refused as a
// folder there is, "write error" and 103 (105 for the exporter's card.dtf),
// the note says why, and the file the link points at keeps every byte. A link
// as a source is read as ever.
TEST(RealConditions, NoOutputIsWrittenThroughASymbolicLink) {
  if (const char* limit = wineCannotShow(WineLimit::linkedOutput)) {
    GTEST_SKIP() << limit;
  }
  const std::string why = "a symbolic link stands in its place, and no output is written through one";
  struct Case {
    const char* tool;
    const char* output;
    int exitCode;
  };
  std::vector<Case> cases;
  for (const char* output : builtFiles) cases.push_back({"datainit", output, 103});
  for (const char* output : exportedFiles)
    cases.push_back({"datarestore", output, std::string(output) == "card.dtf" ? 105 : 103});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.output);
    ScratchDir dir;
    dir.putExamples();
    const bool exporter = std::string(c.tool) == "datarestore";
    if (exporter) {
      ASSERT_EQ(runTool(datainitPath(), dir, "y\r\n").exitCode, 0);
    }
    ScratchDir elsewhere;
    elsewhere.put("victim", "the user's own file\n");
    fs::remove(dir.path() / c.output);
    fs::create_symlink(elsewhere.path() / "victim", dir.path() / c.output);
    const ToolRun run = runTool(exporter ? datarestorePath() : datainitPath(), dir, "y\r\n");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find("write error\r\nRuntime error " + std::to_string(c.exitCode) + " at "),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.errors, std::string(c.tool) + ": " + c.output + ": cannot create: " + why +
                              " (Runtime error " + std::to_string(c.exitCode) + ")" + ownEnd());
    EXPECT_EQ(elsewhere.read("victim"), "the user's own file\n");
    EXPECT_TRUE(fs::is_symlink(dir.path() / c.output));
  }
  // Sources that are links, into a folder outside, build as the files would.
  ScratchDir sources;
  sources.putExamples();
  ScratchDir dir;
  for (const char* source : exportedFiles) fs::create_symlink(sources.path() / source, dir.path() / source);
  const ToolRun run = runTool(datainitPath(), dir, "y\r\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(dir.read("card.dat").size() % 80, 0u);
  EXPECT_GT(dir.read("card.dat").size(), 80u);
}

// Memory running out, under limits on the address space from the least with
// which the tool gets as far as its run up to the one it completes in: each run
// either never starts (the loader's own failure, 127), completes, or stops with
// 8, the message at the place released for it and the note. None ends by a
// signal, and the limits where it stops are not empty.
TEST(RealConditions, MemoryRunningOutEndsWith8AndTheNoteNeverASignal) {
#ifdef DATATOOLS_SANITIZED
  GTEST_SKIP() << "a sanitized program needs more address space than any limit leaves";
#endif
  if (underWine()) GTEST_SKIP() << "Wine needs more address space than the tools";
  const std::string location =
      *datacore::testing::promisedLocations(datacore::testing::releasedLocationsFile(),
                                            "builder")["memory running out"]
           .begin();
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--yes"}, {"--check"}}) {
    SCOPED_TRACE(arguments[0]);
    ScratchDir dir;
    dir.putExamples();
    const auto runUnder = [&](long limit) {
      RunOptions options;
      options.memoryLimit = limit;
      options.arguments = arguments;
      return runTool(datainitPath(), dir, "", options);
    };
    // The least limit a run completes under, to a page.
    long low = 1 << 20, high = 1 << 28;
    ASSERT_EQ(runUnder(high).exitCode, 0);
    while (high - low > 4096) {
      const long middle = (low + high) / 2;
      (runUnder(middle).exitCode == 0 ? high : low) = middle;
    }
    int stopped = 0;
    for (long limit = high - 4096; limit > high - 256 * 1024; limit -= 4096) {
      SCOPED_TRACE(limit);
      const ToolRun run = runUnder(limit);
      // The loader could not map the program, or the run had enough after all
      // (the system's own mappings vary a little from run to run).
      if (run.exitCode == 127 || run.exitCode == 0) continue;
      ASSERT_EQ(run.exitCode, 8) << run.output << run.errors;
      EXPECT_TRUE(run.output.ends_with("Runtime error 008 at " + location + ".\r\n")) << run.output;
      EXPECT_EQ(run.errors, "datainit: not enough memory (Runtime error 008)" + ownEnd());
      ++stopped;
    }
    EXPECT_GT(stopped, 0);
  }
}

// Waits until `name` in `dir` holds at least `bytes` bytes; false after ten seconds.
bool waitForBytes(const ScratchDir& dir, const char* name, std::uintmax_t bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::error_code error;
  while (fs::file_size(dir.path() / name, error) < bytes || error) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// A signal in the middle of the card step: the run stops there without a
// "Runtime error", and the header of card.dat never counts a card that is not
// there whole.
TEST(RealConditions, ASignalInTheMiddleOfABuildLeavesOnlyCompleteCardsCounted) {
  // The card step writes every card and rewrites the header after it.
  const int cards = 32767;
  const std::string source = manyCards(cards);
  const std::string complete = datacore::testing::cardDat(datacore::testing::manyCardsStored(cards));
  struct Signal {
    int number;
    int exitCode;
  };
  const Signal signals[] = {{SIGINT, 255}, {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP}};
  for (const Signal signal : signals) {
    SCOPED_TRACE("signal " + std::to_string(signal.number));
    ScratchDir dir;
    dir.putExamples();
    dir.put("card.dtf", source);
    StartedTool tool(datainitPath(), dir, "y\r\n");
    // Once card.dat holds its header and a card, the tool is held where it is,
    // and the signal waits for it there: it lands in the middle of the cards
    // whatever the machine's speed.
    ASSERT_TRUE(waitForBytes(dir, "card.dat", 2 * 80));
    tool.signal(SIGSTOP);
    const std::string held = dir.read("card.dat");
    ASSERT_LT(held.size(), complete.size()) << "the card step ended before the tool was held";
    tool.signal(signal.number);
    tool.signal(SIGCONT);
    const ToolRun run = tool.finish();
    EXPECT_EQ(run.exitCode, signal.exitCode) << run.output;
    EXPECT_EQ(run.output.find("Runtime error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("all data initialized."), std::string::npos) << run.output;
    const std::string file = dir.read("card.dat");
    EXPECT_GE(file.size(), held.size());
    EXPECT_LT(file.size(), complete.size());
    expectCountsOnlyCompleteCards(file, complete);
  }
}

// Two runs in one folder: a run that meets a file the other holds stops cleanly
// at it, and never ends with 0 over files the other is writing or reading. The
// test holds the other run's lock itself, so that the collision happens every
// time, at the file it names.
TEST(RealConditions, TwoRunsInOneFolderNeverLoseDataInSilence) {
  if (const char* why = wineCannotShow(WineLimit::linuxLocks)) GTEST_SKIP() << why;
  // A folder after a build, and what each tool writes when it runs alone there.
  ScratchDir alone;
  alone.putExamples();
  ASSERT_EQ(runTool(datainitPath(), alone, "y\r\n").exitCode, 0);
  const std::string afterBuild = alone.snapshot();
  std::map<std::string, std::string> built;
  for (const char* name : builtFiles) built[name] = alone.read(name);
  ASSERT_EQ(runTool(datarestorePath(), alone, "y\r\n").exitCode, 0);
  std::map<std::string, std::string> exported;
  for (const char* name : exportedFiles) exported[name] = alone.read(name);

  struct Case {
    const char* what;
    bool builder;      // datainit, or datarestore
    const char* held;  // the file the other run holds
    int lock;          // LOCK_EX while it writes the file, LOCK_SH while it reads it
    int exitCode;
    const char* console;  // the end of the console, up to the failure's location
  };
  const Case cases[] = {
      {"a build meets the card.dtf an export writes", true, "card.dtf", LOCK_EX, 5,
       "card data initializing\r\nRuntime error 005 at "},
      {"a build meets the card.dat an export reads", true, "card.dat", LOCK_SH, 103,
       "card data initializing\r\nwrite error\r\nRuntime error 103 at "},
      {"an export meets the card.dat a build writes", false, "card.dat", LOCK_EX, 5,
       "card data restoring\r\nRuntime error 005 at "},
      {"an export meets the group.dtf a build reads", false, "group.dtf", LOCK_SH, 103,
       "group data restoring\r\nwrite error\r\nRuntime error 103 at "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.putExamples();
    for (const auto& [name, bytes] : built) dir.put(name, bytes);
    ASSERT_EQ(dir.snapshot(), afterBuild);
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      before[entry.path().filename().string()] = dir.read(entry.path().filename().string());
    ToolRun run;
    {
      const HeldLock other(dir, c.held, c.lock);
      run = runTool(c.builder ? datainitPath() : datarestorePath(), dir, "y\r\n");
    }
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.console), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Runtime error"), run.output.rfind("Runtime error")) << run.output;
    EXPECT_EQ(dir.read(c.held), before.at(c.held)) << c.held << " changed under the other run";
    // Every other file is as it was, or as a run alone writes it.
    const auto& written = c.builder ? built : exported;
    for (const auto& [name, bytes] : before) {
      const std::string now = dir.read(name);
      EXPECT_TRUE(now == bytes || (written.count(name) != 0 && now == written.at(name))) << name;
    }
  }
}

TEST(RealConditions, AToolStartedWithTheInterruptIgnoredKeepsItIgnored) {
  if (const char* why = wineCannotShow(WineLimit::ignoredInterrupt)) GTEST_SKIP() << why;
  ScratchDir dir;
  dir.putExamples();
  const std::string before = dir.snapshot();
  RunOptions ignoring;
  ignoring.interruptIgnored = true;
  TerminalSession session(datainitPath(), dir, ignoring);
  ASSERT_TRUE(session.waitFor("(Y/N) >")) << session.screen();
  session.type("\x03");
  // The terminal echoes ^C once it has raised the interrupt: from then on the
  // tool has had it, and a tool that had not kept it ignored would have ended.
  ASSERT_TRUE(session.waitFor("^C")) << session.screen();
  session.type("n\r");
  EXPECT_EQ(session.wait(), 0) << session.screen();
  EXPECT_EQ(dir.snapshot(), before);
}

}  // namespace
}  // namespace wholetool
