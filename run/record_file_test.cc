/*
 * Checks how a RecordFile lays fixed-size records in a file and how its operations fail, with
 * hosts that live in memory. Each body runs inside runOn, since a RecordFile works through the
 * host of the current run, and the host is inspected once runOn has returned. A failed create
 * leaves its code for takeIoResult and the run goes on; other failures here end the run, and the
 * exit code that runOn hands back is what gets compared.
 */
#include "run/record_file.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/run_failure.h"
#include "testing/fault_host.h"
#include "testing/run_harness.h"
#include "testing/test_place.h"

namespace datacore {
namespace {

using namespace datacore::testing;

using Record4 = std::array<std::uint8_t, 4>;

TEST(RecordFile, RecordsLieBackToBackWithoutHeader) {
  MemoryHost host;
  Record4 a{1, 2, 3, 4}, b{5, 6, 7, 8}, back{};
  runOn(host, [&] {
    RecordFile file;
    file.create("r.dat", 4);
    ASSERT_EQ(takeIoResult(), 0);
    file.writeRecord(a, inTest);
    file.writeRecord(b, inTest);
    // Back to offset 0, so the next write replaces a and leaves the second record alone: the file
    // ends as b twice, still 8 bytes.
    file.seekRecord(0, inTest);
    file.writeRecord(b, inTest);  // over what is there
    file.seekRecord(1, inTest);
    file.readRecord(back, inTest);
    file.close(inTest);
  });
  EXPECT_EQ(host.bytesOf("r.dat"), "\x05\x06\x07\x08\x05\x06\x07\x08");
  EXPECT_EQ(back, b);
  EXPECT_EQ(host.openCount(), 0u);
}

TEST(RecordFile, CreateEmptiesAnExistingFile) {
  MemoryHost host;
  // Far longer than the one record written below: had create kept the old bytes, the size would
  // stay 1000 instead of 4.
  host.files["r.dat"].bytes = std::string(1000, 'x');
  runOn(host, [&] {
    RecordFile file;
    file.create("r.dat", 4);
    takeIoResult();
    file.writeRecord(Record4{}, inTest);
    file.close(inTest);
  });
  EXPECT_EQ(host.bytesOf("r.dat").size(), 4u);
}

// A host that remembers the position of every positioned transfer and moves no
// bytes, so that offsets near 2^32 need no memory.
class PositionSpy : public MemoryHost {
 public:
  std::vector<std::uint32_t> positions;
  Transfer readAt(FileHandle, std::uint32_t position, std::uint8_t*, std::size_t size) override {
    positions.push_back(position);
    // Reports the full size as moved, so the transfer counts as complete and the position advances
    // by a whole record.
    return {io::ok, size};
  }
  Transfer writeAt(FileHandle, std::uint32_t position, const std::uint8_t*, std::size_t size) override {
    positions.push_back(position);
    return {io::ok, size};
  }
};

TEST(RecordFile, TheOffsetGoesWithEachTransferWorkedOutIn32Bits) {
  // Transfers in turn, a write first, each after a seek to a record or none.
  struct Case {
    const char* what;
    // An empty entry means no seek: that transfer starts where the one before it ended.
    std::vector<std::optional<std::int32_t>> seeks;
    std::vector<std::uint32_t> positions;
  };
  constexpr std::nullopt_t none = std::nullopt;
  // Offsets are record * 80 modulo 2^32. Record -1 gives 2^32 - 80 = 4294967216, and the 80 bytes
  // moved there bring the next offset round to 0. Record 53687092 gives 4294967360, which leaves
  // 64.
  const Case cases[] = {
      {"from record 0 on", {none, none, none}, {0, 80, 160}},
      {"a seek, then on from there", {3, none}, {240, 320}},
      {"record -1, then over the top", {-1, none}, {4294967216u, 0}},
      {"53687092 * 80 = 2^32 + 64", {53687092}, {64}},
      {"back to the header after every record", {1, 0, 2, 0}, {80, 0, 160, 0}},
  };
  for (const Case& c : cases) {
    PositionSpy host;
    std::array<std::uint8_t, 80> record{};
    runOn(host, [&] {
      RecordFile file;
      file.create("r.dat", 80);
      takeIoResult();
      for (std::size_t i = 0; i < c.seeks.size(); ++i) {
        if (c.seeks[i]) file.seekRecord(*c.seeks[i], inTest);
        // Writes and reads alternate to show that they share one position: with no seeks, the
        // write at 0 puts the read at 80 and the next write at 160.
        if (i % 2 == 0)
          file.writeRecord(record, inTest);
        else
          file.readRecord(record, inTest);
      }
      file.close(inTest);
    });
    // One entry per transfer is expected, so a seek must not cause a transfer of its own.
    EXPECT_EQ(host.positions, c.positions) << c.what;
  }
}

TEST(RecordFile, EveryOperationIsFatalWithItsNumber) {
  struct Case {
    const char* what;
    std::string bytes;  // of r.dat, which exists unless the case says otherwise
    std::function<void(RecordFile&)> work;
    // Empty where the state of the file alone brings the failure about.
    std::optional<Fault> fault;
    int exitCode;
  };
  Record4 record{};
  const auto open = [](RecordFile& f) { f.openExisting("r.dat", 4, inTest); };
  // Holds open and record by reference, so both must outlive the cases that call it.
  const auto openAndRead = [&](RecordFile& f) {
    open(f);
    f.readRecord(record, inTest);
  };
  const auto openAndWrite = [&](RecordFile& f) {
    open(f);
    f.writeRecord(record, inTest);
  };
  // A code from the host becomes the exit code unchanged (5, 150, 162). Without one, a read that
  // finds less than a record ends with 100, a short write with 101, and an operation on a file
  // that is not open with 103.
  const Case cases[] = {
      {"missing file", "", [](RecordFile& f) { f.openExisting("none.dat", 4, inTest); }, {}, 2},
      {"open refused", "", open, Fault{.operation = HostCall::openExisting, .name = "r.dat", .code = 5}, 5},
      {"read at the end", "", openAndRead, {}, 100},
      {"read of a part record",
       "abcdef",
       [&](RecordFile& f) {
         open(f);
         f.readRecord(record, inTest);
         // The first read took 4 of the 6 bytes; the 2 left make no record, so this one ends the
         // run with 100.
         f.readRecord(record, inTest);
       },
       {},
       100},
      {"read fails", "abcd", openAndRead, Fault{.operation = HostCall::read, .name = "r.dat", .code = 162},
       162},
      {"write taken short", "", openAndWrite,
       Fault{.operation = HostCall::write, .name = "r.dat", .code = 0, .shortTransfer = true}, 101},
      {"write fails", "", openAndWrite, Fault{.operation = HostCall::write, .name = "r.dat", .code = 150},
       150},
      {"the write after a seek fails", "",
       [&](RecordFile& f) {
         open(f);
         f.seekRecord(1, inTest);
         f.writeRecord(record, inTest);
       },
       Fault{.operation = HostCall::write, .name = "r.dat", .code = 162}, 162},
      {"the read after a seek past the end",
       "abcd",
       [&](RecordFile& f) {
         open(f);
         // Record 1 begins at offset 4, the very end of this 4-byte file, so the read finds
         // nothing.
         f.seekRecord(1, inTest);
         f.readRecord(record, inTest);
       },
       {},
       100},
      {"close fails", "",
       [&](RecordFile& f) {
         open(f);
         f.close(inTest);
       },
       Fault{.operation = HostCall::close, .name = "r.dat", .code = 162}, 162},
      {"read not open", "", [&](RecordFile& f) { f.readRecord(record, inTest); }, {}, 103},
      {"write not open", "", [&](RecordFile& f) { f.writeRecord(record, inTest); }, {}, 103},
      {"seek not open", "", [&](RecordFile& f) { f.seekRecord(0, inTest); }, {}, 103},
      {"close not open", "", [&](RecordFile& f) { f.close(inTest); }, {}, 103},
      {"close after a failed create", "",
       [&](RecordFile& f) {
         f.create("r.dat", 4);
         // Takes the create's 5, which did not stop the run; the file never opened, so the close
         // ends it with 103.
         takeIoResult();
         f.close(inTest);
       },
       Fault{.operation = HostCall::create, .name = "r.dat", .code = 5}, 103},
  };
  for (const Case& c : cases) {
    MemoryHost memory;
    // Present in every case; the missing-file case asks for another name instead.
    memory.files["r.dat"].bytes = c.bytes;
    FaultHost host(memory);
    if (c.fault) host.arm(*c.fault);
    const auto ended = runOn(host, [&] {
      RecordFile file;
      c.work(file);
    });
    EXPECT_EQ(ended, c.exitCode) << c.what;
  }
}

// The same refusal, code 5, shows both ways: openExisting ends the run with it though nothing was
// written yet, while create only leaves it pending.
TEST(RecordFile, AReadOnlyFileCannotBeOpenedForWritingNorCreatedAnew) {
  MemoryHost host;
  host.files["r.dat"] = {"abcd", /*readOnly=*/true};
  EXPECT_EQ(runOn(host,
                  [] {
                    RecordFile f;
                    f.openExisting("r.dat", 4, inTest);
                  }),
            5);
  IoCode code = 0;
  runOn(host, [&] {
    RecordFile f;
    f.create("r.dat", 4);
    // Taken inside the run, because the pending code is part of the run's state.
    code = takeIoResult();
  });
  EXPECT_EQ(code, 5);
  // A refused create must not have emptied the file.
  EXPECT_EQ(host.bytesOf("r.dat"), "abcd");
}

}  // namespace
}  // namespace datacore
