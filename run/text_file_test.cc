/*
 * Exercises TextFile against a host held in memory, so that lines, block edges, watcher reports
 * and exit numbers can be compared exactly. Small helpers run a piece of work through runOn or
 * runReading and return what it saw as strings, which the tests hold against tables of cases. A
 * fatal failure comes back as the exit code of the run, and an empty optional means the work
 * reached its end. FaultHost wraps the memory host where calls are counted or made to fail. Many
 * inputs are sized around the 128-byte block, the 4096-byte block or the 255 bytes a line keeps,
 * so changing those sizes moves the edge under test.
 */
#include "run/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "run/console.h"
#include "run/run_failure.h"
#include "testing/fault_host.h"
#include "testing/run_harness.h"
#include "testing/test_place.h"

namespace datacore {
namespace {

using namespace datacore::testing;

// The lines a file gives, read until `count` lines are taken.
std::vector<std::string> linesOf(const std::string& bytes, int count, bool device = false,
                                 std::size_t readBlock = TextFile::bufferSize, bool held = false) {
  MemoryHost host;
  std::vector<std::string> lines;
  if (device) {
    host.input = bytes;
    host.inputIsDevice = true;
  } else {
    // The file is put on the host for a held read too, so an empty log afterwards shows that the
    // bytes came from memory although a file of that name was there to open.
    host.files["in.dtf"].bytes = bytes;
  }
  const auto ended = runOn(host, [&] {
    TextFile file(readBlock);
    // For a device the local file stays unopened and the lines come from the console channel,
    // which is already attached to the host's input.
    TextFile& in = device ? consoleInput() : file;
    if (held)
      in.openHeld("in.dtf", bytes);
    else if (!device)
      in.openForReading("in.dtf", inTest);
    for (int i = 0; i < count; ++i) lines.emplace_back(in.readLine(inTest).view());
    // close on a held file returns before it reaches the host, so closing here puts that path
    // under the empty-log check as well.
    if (held) in.close(inTest);
  });
  EXPECT_FALSE(ended.has_value());
  // Bytes held in memory reach no file.
  if (held) {
    EXPECT_EQ(host.log, std::vector<std::string>{});
  }
  return lines;
}

struct ReadCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;  // then only empty lines
};

TEST(TextFileReadLine, GivesTheLinesByteForByte) {
  const std::string l300(300, 'x');
  const std::string l255(255, 'y');
  // The lengths put a line end on a block edge: after 127 bytes the CR is the last byte of a
  // 128-byte block and its LF opens the next, and 4095 bytes do the same for the large block. 4094
  // bytes and CR LF fill 4096 exactly, so the end is learned from a further, empty read. Literals
  // are split after \x1A where a hex digit follows, since the escape would otherwise swallow it.
  const ReadCase cases[] = {
      {"CR LF ends lines", "abc\r\ndef\r\n", {"abc", "def"}},
      {"empty file", "", {}},
      {"a lone LF is a byte", "abc\ndef\r\n", {"abc\ndef"}},
      {"a lone CR ends a line", "abc\rdef", {"abc", "def"}},
      {"last line without line end", "abc\r\nlast", {"abc", "last"}},
      {"CR CR is an empty line", "a\r\rb", {"a", "", "b"}},
      {"LF CR LF", "\n\r\nz", {"\n", "z"}},
      {"over 255 bytes: the rest is lost", l300 + "\r\nnext\r\n", {l300.substr(0, 255), "next"}},
      {"exactly 255 bytes", l255 + "\r\nnext", {l255, "next"}},
      {"0x1A ends the text",
       std::string("ab\x1A"
                   "cd\r\nef"),
       {"ab"}},
      {"0x1A inside a skipped tail", l300 + "\x1A" + "\r\nmore", {l300.substr(0, 255)}},
      {"0x1A at a line start",
       std::string("ab\r\n\x1A"
                   "cd"),
       {"ab"}},
      {"Shift_JIS passes through", "\x83\x5c\x95\x5c\r\n", {"\x83\x5c\x95\x5c"}},
      {"line ends across the buffer edge", std::string(127, 'q') + "\r\nz", {std::string(127, 'q'), "z"}},
      {"CR LF across the large block's edge", std::string(4095, 'q') + "\r\nz", {std::string(255, 'q'), "z"}},
      {"a file of exactly a large block", std::string(4094, 'q') + "\r\n", {std::string(255, 'q')}},
  };
  // The check's large blocks give the same lines, and so do the bytes of a
  // file held in memory.
  for (const bool held : {false, true})
    for (const std::size_t block : {TextFile::bufferSize, TextFile::largeBlock})
      for (const ReadCase& c : cases) {
        std::vector<std::string> expected = c.lines;
        expected.resize(expected.size() + 3);  // every read past the end gives an empty line
        // One more read than the listed lines would miss a reader that starts giving bytes again
        // later; with three, the empty file is expected to give three empty strings and "abc",
        // "def" five entries.
        EXPECT_EQ(linesOf(c.bytes, static_cast<int>(expected.size()), false, block, held), expected)
            << c.what << ", in blocks of " << block << (held ? ", held" : "");
      }
}

TEST(TextFileReadLine, TellsAnEmptyLineFromTheEndOfTheText) {
  MemoryHost host;
  // The second line is empty but ends at a CR LF of its own, so it must not count as past the end;
  // nor must "b", which the end of the file cuts off. The fourth read alone finds no byte at all.
  host.files["in.dtf"].bytes = "a\r\n\r\nb";
  std::vector<bool> pastEnd;
  runOn(host, [&] {
    TextFile in;
    in.openForReading("in.dtf", inTest);
    for (int i = 0; i < 4; ++i) {
      in.readLine(inTest);
      // The flag describes the last readLine and the next one overwrites it, so it is taken after
      // each line.
      pastEnd.push_back(in.readPastEnd());
    }
  });
  EXPECT_EQ(pastEnd, (std::vector<bool>{false, false, false, true}));
}

TEST(TextFileReadLine, AFileIsReadInBlocksAndEndsAtItsShortLastOne) {
  struct Case {
    std::size_t bytes;
    std::size_t reads;  // a block short of the buffer is the last; a full one needs one more read
  };
  const std::size_t block = TextFile::bufferSize;
  // 0 bytes take one read, which comes back short and so ends the file. 128 bytes fill the block,
  // which leaves the end unknown until a second read gives nothing; 384 bytes take three full
  // reads and an empty one.
  const Case cases[] = {{0, 1}, {5, 1}, {block - 1, 1}, {block, 2}, {block + 1, 2}, {3 * block, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    MemoryHost memory;
    memory.files["in.dtf"].bytes = std::string(c.bytes, 'x');
    FaultHost host(memory);
    std::size_t taken = 0;
    runOn(host, [&] {
      TextFile in;
      in.openForReading("in.dtf", inTest);
      // The bytes hold no line end, so the first readLine goes through the whole file and the
      // later ones are past the end. Making at least three calls shows that those later ones ask
      // the host for nothing more.
      for (int i = 0; i < 3 || !in.readPastEnd(); ++i) taken += in.readLine(inTest).size();
    });
    // For 384 bytes the line keeps 255 and the other 129 are read and skipped, so the reads
    // counted below include blocks whose bytes were dropped.
    EXPECT_EQ(taken, std::min<std::size_t>(c.bytes, 255));
    std::size_t reads = 0;
    for (const auto& call : host.calls()) reads += call.operation == HostCall::read ? 1 : 0;
    EXPECT_EQ(reads, c.reads);
  }
}

TEST(TextFileReadLine, ATerminalLineEndsAtItsLineFeed) {
  // A terminal delivers "y\n": the LF is the line end there, and nothing more is
  // waited for. A CR LF typed in raw mode gives no extra empty line.
  EXPECT_EQ(linesOf("y\nn\n", 3, true), (std::vector<std::string>{"y", "n", ""}));
  // The CR ends "y" at once and leaves a note to drop an LF; the next readLine takes that LF away
  // before it starts on "n". Without that step the LF would end a line of its own and give an
  // empty string between the two.
  EXPECT_EQ(linesOf("y\r\nn\r\n", 3, true), (std::vector<std::string>{"y", "n", ""}));
  // Redirected input keeps the byte rules: the LF is part of the line.
  EXPECT_EQ(linesOf("y\nn\n", 2, false), (std::vector<std::string>{"y\nn\n", ""}));
}

// Every line a watcher is told of, as one text a line: the lone LFs as they
// are met, then the line's shape.
class ShapeRecorder final : public LineWatcher {
 public:
  // These calls come while the line is still being taken, before its lineRead, so the text is
  // gathered in `seen` and completed there.
  void lineFeedAt(std::uint64_t index) override { seen += "LF at " + std::to_string(index) + "; "; }
  void lineRead(const Text& line, const LineShape& shape) override {
    // Indexed by the value of LineEnd, so the order must stay that of its enumerators.
    static const char* const ends[] = {"CR LF", "CR", "LF", "0x1A", "end of file"};
    seen += std::to_string(line.size()) + " kept, start " + std::to_string(shape.start) + ", length " +
            std::to_string(shape.length) + ", " + std::to_string(shape.lineFeeds) + " LF, " +
            std::to_string(shape.afterLastLineFeed) + " after, " + ends[static_cast<int>(shape.end)] +
            (shape.pastEnd ? ", past the end" : "");
    lines.push_back(seen);
    // Cleared for the next line; otherwise its entry would begin with the text of this one.
    seen.clear();
  }
  std::vector<std::string> lines;

 private:
  std::string seen;
};

// What a watcher is told of the lines of a file holding `bytes`, read until
// the line past the end of the text.
std::vector<std::string> shapesOf(const std::string& bytes) {
  ShapeRecorder recorder;
  const auto ended = testing::runReading("in.dtf", bytes, [&](TextFile& in) {
    // TextFile keeps the bare pointer, so the recorder is declared outside the work and outlives
    // the reads. It is set before the first readLine, since lines already read are not told again.
    in.watchLines(&recorder);
    // The line past the end is read before the condition is tested, so the recorded list closes
    // with a "past the end" entry.
    do in.readLine(inTest);
    while (!in.readPastEnd());
  });
  EXPECT_FALSE(ended.has_value());
  return recorder.lines;
}

TEST(TextFileLineWatcher, IsToldWhereEachLineLiesAndWhereItsLoneLineFeedsStand) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> shapes;
  };
  // Offsets count the line ends: "ab" with CR LF fills 0 to 3, "cd" with CR 4 to 6, so the third
  // line starts at 7. LF indexes count from the line's start and go on past the 255 kept bytes and
  // over block edges, as 280 and 128 show. At 0x1A the start stays on the mark itself, offset 2,
  // because the mark is not taken.
  const Case cases[] = {
      {"line ends of each kind",
       "ab\r\ncd\rx\ny\n\r\nlast",
       {"2 kept, start 0, length 2, 0 LF, 2 after, CR LF", "2 kept, start 4, length 2, 0 LF, 2 after, CR",
        "LF at 1; LF at 3; 4 kept, start 7, length 4, 2 LF, 0 after, CR LF",
        "4 kept, start 13, length 4, 0 LF, 4 after, end of file",
        "0 kept, start 17, length 0, 0 LF, 0 after, end of file, past the end"}},
      {"an LF before the CR of CR LF is a lone one",
       "a\n\r\n",
       {"LF at 1; 2 kept, start 0, length 2, 1 LF, 0 after, CR LF",
        "0 kept, start 4, length 0, 0 LF, 0 after, end of file, past the end"}},
      {"the text ends at 0x1A",
       "ab\x1A"
       "cd",
       {"2 kept, start 0, length 2, 0 LF, 2 after, 0x1A",
        "0 kept, start 2, length 0, 0 LF, 0 after, 0x1A, past the end"}},
      {"a long line counts the bytes past the 255 kept",
       std::string(280, 'x') + "\n" + std::string(19, 'y') + "\r\n",
       {"LF at 280; 255 kept, start 0, length 300, 1 LF, 19 after, CR LF",
        "0 kept, start 302, length 0, 0 LF, 0 after, end of file, past the end"}},
      {"LFs on both sides of a block edge",
       std::string(127, 'x') + "\n\nz\r\n",
       {"LF at 127; LF at 128; 130 kept, start 0, length 130, 2 LF, 1 after, CR LF",
        "0 kept, start 132, length 0, 0 LF, 0 after, end of file, past the end"}},
      {"a CR LF split by a block edge",
       std::string(127, 'x') + "\r\nz",
       {"127 kept, start 0, length 127, 0 LF, 127 after, CR LF",
        "1 kept, start 129, length 1, 0 LF, 1 after, end of file",
        "0 kept, start 130, length 0, 0 LF, 0 after, end of file, past the end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shapesOf(c.bytes), c.shapes);
  }
}

// What readRest finds in a file holding `bytes`, once its lines are read.
std::string restOf(const std::string& bytes) {
  std::string found;
  const auto ended = testing::runReading("in.dtf", bytes, [&](TextFile& in) {
    // The lines have to be read to the end first: readRest reports something only after a read has
    // met the 0x1A byte.
    do in.readLine(inTest);
    while (!in.readPastEnd());
    const TextFile::Rest rest = in.readRest(inTest);
    found = std::string(rest.marked ? "marked, " : "unmarked, ") + std::to_string(rest.bytes) + " bytes" +
            (rest.onlyLineEnds ? ", only line ends" : "");
    // Whatever lay after the mark, no line gives it.
    EXPECT_EQ(in.readLine(inTest).view(), "");
    EXPECT_TRUE(in.readPastEnd());
    // The first call used up the mark, so a second finds nothing to count instead of adding the
    // bytes again.
    EXPECT_EQ(in.readRest(inTest).bytes, 0u);
  });
  EXPECT_FALSE(ended.has_value());
  return found;
}

TEST(TextFileReadRest, GivesWhatLiesAfterTheEndOfTheText) {
  struct Case {
    std::string bytes;
    std::string rest;
  };
  // Later 0x1A bytes count as part of the rest: after the first mark, CR, LF, space, 0x1A, CR and
  // LF make 6. With 300 blanks the mark opens the first block, and the blocks add 127, 128 and 45.
  // A mark at byte 127 leaves nothing in its own block, so the count starts with the next one.
  const Case cases[] = {
      {"a\r\n", "unmarked, 0 bytes, only line ends"},
      {"", "unmarked, 0 bytes, only line ends"},
      {"a\r\n\x1A", "marked, 0 bytes, only line ends"},
      {"a\x1A\r\n \x1A\r\n", "marked, 6 bytes, only line ends"},
      {"a\x1A"
       "b",
       "marked, 1 bytes"},
      {"a\x1A\t", "marked, 1 bytes"},                                         // a tab is no blank
      {"a\x1A\x81\x40", "marked, 2 bytes"},                                   // nor is the ideographic space
      {"\x1A" + std::string(300, ' '), "marked, 300 bytes, only line ends"},  // over several blocks
      {"\x1A" + std::string(300, ' ') + "z", "marked, 301 bytes"},
      {std::string(127, 'x') + "\x1A" + std::string(128, '\n'), "marked, 128 bytes, only line ends"},
      {std::string(128, 'x') + "\x1A" + "z", "marked, 1 bytes"},  // the mark opens a block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bytes.size() << " bytes");
    EXPECT_EQ(restOf(c.bytes), c.rest);
  }
}

TEST(TextFileReadRest, AFailingReadStopsTheRunAtTheCallersPlace) {
  MemoryHost memory;
  memory.files["in.dtf"].bytes = "a\x1A" + std::string(300, ' ');
  FaultHost host(memory);
  // The file has 302 bytes. readLine needs the first block alone, as the mark is its second byte,
  // so the second read is the one readRest makes.
  host.arm(Fault{.operation = HostCall::read, .name = "in.dtf", .nth = 2, .code = 162});
  // Differs from the place given to the other calls, so the message shows that the failure carries
  // the place passed to readRest and not that of the open or the line read.
  const Location caller{0x0ABC, 0x0DEF};
  const auto ended = runOn(host, [&] {
    TextFile in;
    in.openForReading("in.dtf", inTest);
    in.readLine(inTest);
    in.readRest(caller);
  });
  EXPECT_EQ(ended, 162);
  EXPECT_EQ(memory.output, "Runtime error 162 at 0ABC:0DEF.\r\n");
}

TEST(TextFileWrite, HandsOverFullBlocksToFilesAndEveryWriteToDevices) {
  MemoryHost host;
  runOn(host, [&] {
    // 30 lines make 360 bytes: two blocks of 128, with 104 bytes left over that no write has
    // carried. Ten lines fill 120 bytes, so the eleventh is split, 8 bytes into the first block
    // and 4 into the second.
    for (int i = 0; i < 30; ++i) consoleOutput().writeLine("0123456789", inTest);  // 12 bytes each
  });
  // Redirected output collects in 128-byte blocks; the rest waits for the end.
  ASSERT_EQ(host.outputWrites.size(), 2u);
  EXPECT_EQ(host.outputWrites[0].size(), 128u);
  EXPECT_EQ(host.output.size(), 256u);

  // A block is handed over the moment it is full, not when a further byte comes.
  MemoryHost exact;
  // 126 bytes and CR LF come to exactly 128, the longest line that writeLine still copies in one
  // piece into an empty buffer.
  runOn(exact, [&] { consoleOutput().writeLine(std::string(126, 'x'), inTest); });
  EXPECT_EQ(exact.outputWrites, (std::vector<std::string>{std::string(126, 'x') + "\r\n"}));

  MemoryHost terminal;
  terminal.outputIsDevice = true;
  runOn(terminal, [&] {
    consoleOutput().write("prompt >", inTest);
    consoleOutput().writeLine("line", inTest);
  });
  EXPECT_EQ(terminal.outputWrites, (std::vector<std::string>{"prompt >", "line\r\n"}));
}

TEST(TextFileWrite, CloseHandsOverTheRestAndWritesNothingElse) {
  MemoryHost host;
  runOn(host, [&] {
    TextFile out;
    out.create("out.dtf");
    ASSERT_EQ(takeIoResult(), 0);
    out.write("ab", inTest);
    // An empty line adds CR LF alone, and here it ends the "ab" that write left without a line
    // end.
    out.writeLine("", inTest);
    out.writeLine("\x83\x5c", inTest);
    out.close(inTest);
  });
  EXPECT_EQ(host.bytesOf("out.dtf"), "ab\r\n\x83\x5c\r\n");
  // The bytes alone would not show that the handle was given back; a close that skipped the host
  // would leave it open here.
  EXPECT_EQ(host.openCount(), 0u);
}

// The exit code and console output of a run of `work` on a host with `fault`.
struct Outcome {
  // Empty when the work ran to its end without a failure.
  std::optional<int> exitCode;
  std::string output;
};

Outcome runWithFault(const std::function<void()>& work, std::optional<Fault> fault,
                     bool outputIsDevice = false) {
  MemoryHost memory;
  memory.outputIsDevice = outputIsDevice;
  // There for each run, so that the reading cases fail by their fault or by a wrong state and not
  // for want of the file.
  memory.files["in.dtf"].bytes = "line\r\n";
  FaultHost host(memory);
  if (fault) host.arm(*fault);
  const auto ended = runOn(host, work);
  return {ended, memory.output};
}

TEST(TextFileFailures, EveryOperationIsFatalWithItsNumber) {
  // The line takes 202 bytes: 128 are handed over inside writeLine and the other 74 at close. A
  // fault on the second write therefore strikes in close, one on the first in writeLine.
  const auto writeFile = [] {
    TextFile out;
    out.create("out.dtf");
    takeIoResult();
    out.writeLine(std::string(200, 'x'), inTest);
    out.close(inTest);
  };
  const auto readFile = [] {
    TextFile in;
    in.openForReading("in.dtf", inTest);
    in.readLine(inTest);
    in.close(inTest);
  };
  struct Case {
    const char* what;
    std::function<void()> work;
    std::optional<Fault> fault;
    int exitCode;
  };
  // A failed create leaves the file not open, so the operation after it ends the run with its own
  // number, 105 or 103, and not with the 5 of the create. The console line of 132 bytes overfills
  // a block, which makes the write happen while the work is still running.
  const Case cases[] = {
      {"missing file",
       [] {
         TextFile in;
         in.openForReading("none.dtf", inTest);
       },
       {},
       2},
      {"open refused", readFile, Fault{.operation = HostCall::openExisting, .name = "in.dtf", .code = 4}, 4},
      {"read fails", readFile, Fault{.operation = HostCall::read, .name = "in.dtf", .code = 162}, 162},
      {"full disk", writeFile,
       Fault{.operation = HostCall::write, .name = "out.dtf", .code = 0, .shortTransfer = true}, 101},
      {"write fails at close", writeFile,
       Fault{.operation = HostCall::write, .name = "out.dtf", .nth = 2, .code = 150}, 150},
      {"close fails", writeFile, Fault{.operation = HostCall::close, .name = "out.dtf", .code = 162}, 162},
      {"readLine on a file not open",
       [] {
         TextFile f;
         f.readLine(inTest);
       },
       {},
       104},
      {"readLine on a file being written",
       [] {
         TextFile f;
         f.create("out.dtf");
         takeIoResult();
         f.readLine(inTest);
       },
       {},
       104},
      {"write on a file not open",
       [] {
         TextFile f;
         f.write("x", inTest);
       },
       {},
       105},
      {"writeLine on a file being read",
       [] {
         TextFile f;
         f.openForReading("in.dtf", inTest);
         f.writeLine("x", inTest);
       },
       {},
       105},
      {"close on a file not open",
       [] {
         TextFile f;
         f.close(inTest);
       },
       {},
       103},
      {"close twice",
       [] {
         TextFile f;
         f.openForReading("in.dtf", inTest);
         f.close(inTest);
         f.close(inTest);
       },
       {},
       103},
      {"writeLine after a failed create",
       [] {
         TextFile f;
         f.create("out.dtf");
         takeIoResult();
         f.writeLine("x", inTest);
       },
       Fault{.operation = HostCall::create, .name = "out.dtf", .code = 5}, 105},
      {"close after a failed create",
       [] {
         TextFile f;
         f.create("out.dtf");
         takeIoResult();
         f.close(inTest);
       },
       Fault{.operation = HostCall::create, .name = "out.dtf", .code = 5}, 103},
      {"console write fails", [] { consoleOutput().writeLine(std::string(130, 'x'), inTest); },
       Fault{.operation = HostCall::write, .name = "<stdout>", .code = 101}, 101},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh host, so files made or faults used by one do not reach the next.
    const Outcome outcome = runWithFault(c.work, c.fault);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.what;
  }
}

TEST(TextFileFailures, AShortTransferToADeviceIsNoFailure) {
  const Outcome outcome =
      runWithFault([] { consoleOutput().writeLine("abcd", inTest); },
                   Fault{.operation = HostCall::write, .name = "<stdout>", .code = 0, .shortTransfer = true},
                   /*outputIsDevice=*/true);
  EXPECT_FALSE(outcome.exitCode.has_value());
  // Three of the six bytes of "abcd" and CR LF were taken. The other three are dropped with the
  // buffer and not offered again.
  EXPECT_EQ(outcome.output, "abc");
}

TEST(TextFileCreate, IsGuardedAndLeavesItsCodeForTakeIoResult) {
  MemoryHost memory;
  memory.files["locked.dtf"].readOnly = true;
  memory.files["locked.dtf"].bytes = "kept";
  std::vector<IoCode> codes;
  const auto ended = runOn(memory, [&] {
    TextFile a, b;
    a.create("new.dtf");
    codes.push_back(takeIoResult());
    b.create("locked.dtf");
    codes.push_back(takeIoResult());
    // Taking the code clears it, so the 5 of the refused create is seen once and then 0.
    codes.push_back(takeIoResult());
    // `b` is left alone: its create failed, so it is not open and closing it would end the run
    // with 103.
    a.close(inTest);
  });
  EXPECT_FALSE(ended.has_value());
  EXPECT_EQ(codes, (std::vector<IoCode>{0, 5, 0}));
  // A refused create must not have emptied the file on its way to failing.
  EXPECT_EQ(memory.bytesOf("locked.dtf"), "kept");
}

}  // namespace
}  // namespace datacore
