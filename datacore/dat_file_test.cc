#include "datacore/dat_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <stdlib.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "datacore/dat_file_system.h"
#include "datacore/file_system.h"
#include "testing/fault_host.h"
#include "testing/memory_host.h"

namespace datacore {
namespace {

using testing::Bytes;
using testing::Fault;
using testing::FaultHost;
using testing::MemoryHost;

// A card of type 1, p1 100, p2 -2, p3 70000 and the message "abc", byte by byte.
const Bytes cardBytes = Bytes(
                            "\x01\x00\x64\x00\xfe\xff\x70\x11\x01\x00\x03"
                            "abc",
                            14) +
                        Bytes(61, '\0') + "     ";
// The header of a card.dat counting n cards.
Bytes cardHeaderBytes(char n) { return Bytes{n, '\0'} + Bytes(73, '\0') + "     "; }

CardRecord exampleCard() {
  CardRecord card;
  card.type = 1;
  card.p1 = 100;
  card.p2 = -2;
  card.p3 = 70000;
  card.message = std::string_view("abc");
  return card;
}

TEST(DatFile, CardDatIsWrittenAsTheHeaderAndOneRecordPerCardAndReadBack) {
  MemoryHost host;
  EXPECT_FALSE(writeCardDat(host, "card.dat", {exampleCard(), exampleCard()}));
  EXPECT_EQ(host.bytesOf("card.dat"), cardHeaderBytes(2) + cardBytes + cardBytes);
  const DatRead<CardDat> read = readCardDat(host, "card.dat");
  EXPECT_FALSE(read.error) << describe(read.error);
  EXPECT_EQ(read.records, (CardDat{exampleCard(), exampleCard()}));
  EXPECT_EQ(host.openCount(), 0u);
  // Opened for reading only, so that a file the caller may not write can be read.
  EXPECT_EQ(host.log, (std::vector<std::string>{"create card.dat", "close card.dat", "open card.dat r",
                                                "close card.dat"}));
}

TEST(DatFile, MapAndGroupDatHoldTheirRecordsBackToBackAndComeBackTheSame) {
  MemoryHost host;
  MapDat places;
  places[50].groupNumber = -3;
  places[50].name = std::string_view("\x93\x8c\x8b\x9e");  // 東京
  GroupDat groups;
  groups[0].value = 99;
  EXPECT_FALSE(writeMapDat(host, "map.dat", places));
  EXPECT_FALSE(writeGroupDat(host, "group.dat", groups));
  const Bytes emptyPlace = Bytes(23, '\0');
  EXPECT_EQ(host.bytesOf("map.dat"), [&] {
    Bytes all;
    for (int k = 0; k < 50; ++k) all += emptyPlace;
    return all + Bytes("\xfd\x04\x93\x8c\x8b\x9e", 6) + Bytes(17, '\0');
  }());
  EXPECT_EQ(host.bytesOf("group.dat").substr(0, 19), Bytes(15, '\0') + Bytes("\x63\0\0\0", 4));
  EXPECT_EQ(host.bytesOf("group.dat").size(), 247u);
  EXPECT_EQ(readMapDat(host, "map.dat").records, places);
  EXPECT_EQ(readGroupDat(host, "group.dat").records, groups);
}

TEST(DatFile, AFileThatEndsBeforeItsRecordsIsRefusedWith100) {
  struct Case {
    const char* what;
    std::string file;
    Bytes bytes;
    std::int32_t record;
  };
  const Case cases[] = {
      {"an empty card.dat", "card.dat", "", 0},
      {"a header counting two cards before one", "card.dat", cardHeaderBytes(2) + cardBytes, 2},
      {"a card cut short", "card.dat", cardHeaderBytes(1) + cardBytes.substr(0, 79), 1},
      {"a map.dat one byte short", "map.dat", Bytes(23 * 51 - 1, '\0'), 50},
      {"a group.dat of 12 groups", "group.dat", Bytes(19 * 12, '\0'), 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryHost host;
    host.files[c.file].bytes = c.bytes;
    DatError error;
    if (c.file == "card.dat") {
      const DatRead<CardDat> read = readCardDat(host, c.file);
      EXPECT_TRUE(read.records.empty());
      error = read.error;
    } else if (c.file == "map.dat") {
      error = readMapDat(host, c.file).error;
    } else {
      error = readGroupDat(host, c.file).error;
    }
    EXPECT_EQ(error.code, io::shortRead);
    EXPECT_EQ(error.call, DatCall::read);
    EXPECT_EQ(error.record, c.record);
    EXPECT_EQ(error.file, c.file);
    EXPECT_EQ(host.openCount(), 0u);
  }
}

TEST(DatFile, ACountOfNoneOrLessReadsNoCardsAndBytesAfterTheCountedOnesAreIgnored) {
  MemoryHost host;
  host.files["card.dat"].bytes = cardHeaderBytes('\xff') + cardBytes;  // a count of -1
  EXPECT_TRUE(readCardDat(host, "card.dat").records.empty());
  host.files["card.dat"].bytes = cardHeaderBytes(1) + cardBytes + "rest";
  EXPECT_EQ(readCardDat(host, "card.dat").records, CardDat{exampleCard()});
}

TEST(DatFile, MissingFilesAndRefusedOpensComeBackWithTheirNumbers) {
  MemoryHost host;
  host.files["folder"].directory = true;
  host.files["locked.dat"].readOnly = true;
  EXPECT_EQ(readCardDat(host, "card.dat").error.code, io::fileNotFound);
  EXPECT_EQ(readMapDat(host, "folder").error.code, io::accessDenied);
  const DatError refused = writeGroupDat(host, "locked.dat", {});
  EXPECT_EQ(refused.code, io::accessDenied);
  EXPECT_EQ(refused.call, DatCall::create);
  EXPECT_EQ(refused.record, -1);
}

TEST(DatFile, MoreCardsThanTheHeaderCanCountAreRefusedBeforeTheFileIsTouched) {
  MemoryHost host;
  host.files["card.dat"].bytes = "as it was";
  const DatError error = writeCardDat(host, "card.dat", CardDat(32768));
  EXPECT_EQ(error.code, io::rangeError);
  EXPECT_EQ(error.call, DatCall::count);
  EXPECT_EQ(host.bytesOf("card.dat"), "as it was");
  EXPECT_TRUE(host.log.empty());
  EXPECT_FALSE(writeCardDat(host, "card.dat", CardDat(32767)));
  EXPECT_EQ(host.bytesOf("card.dat").substr(0, 2), "\xff\x7f");
}

TEST(DatFile, AFailureNamesTheCallTheRecordAndTheFile) {
  EXPECT_EQ(describe({io::shortRead, DatCall::read, "card.dat", 3}),
            "card.dat: read of record 3 failed with 100");
  EXPECT_EQ(describe({io::fileNotFound, DatCall::open, "x/map.dat", -1}), "x/map.dat: open failed with 2");
  EXPECT_EQ(describe({io::rangeError, DatCall::count, "card.dat", -1}),
            "card.dat: card count failed with 201");
  EXPECT_EQ(describe({io::ok, DatCall::open, "map.dat", -1}), "map.dat: no failure");
}

// Every host call of each whole-file call failing in turn, with a number and as
// a short transfer: the call hands the first failure back with the call it met,
// closes what it opened, and the process goes on (the memory host would throw
// if anything asked it to end the process).
TEST(DatFile, EveryHostCallThatFailsComesBackAsAValueAndLeavesNoFileOpen) {
  struct Work {
    const char* what;
    std::function<DatError(Host&)> call;
  };
  const std::vector<Work> works = {
      {"read card.dat", [](Host& h) { return readCardDat(h, "card.dat").error; }},
      {"write card.dat", [](Host& h) { return writeCardDat(h, "card.dat", {exampleCard()}); }},
      {"read map.dat", [](Host& h) { return readMapDat(h, "map.dat").error; }},
      {"write group.dat", [](Host& h) { return writeGroupDat(h, "group.dat", {}); }},
  };
  const std::pair<HostCall, DatCall> operations[] = {{HostCall::openExisting, DatCall::open},
                                                     {HostCall::create, DatCall::create},
                                                     {HostCall::read, DatCall::read},
                                                     {HostCall::write, DatCall::write},
                                                     {HostCall::close, DatCall::close}};
  for (const Work& work : works) {
    for (const auto& [operation, call] : operations) {
      bool fired = true;
      for (int nth = 1; fired; ++nth) {
        fired = false;
        for (const bool shortTransfer : {false, true}) {
          if (shortTransfer && operation != HostCall::read && operation != HostCall::write) continue;
          SCOPED_TRACE(std::string(work.what) + ", call " + std::to_string(nth) +
                       (shortTransfer ? " short" : ""));
          MemoryHost memory;
          memory.files["card.dat"].bytes = cardHeaderBytes(1) + cardBytes;
          memory.files["map.dat"].bytes = Bytes(23 * 51, '\0');
          FaultHost host(memory);
          host.arm(Fault{operation, "", nth, io::generalFailure, false, shortTransfer});
          const DatError error = work.call(host);
          EXPECT_EQ(memory.openCount(), 0u);
          if (host.fired() == 0) {
            EXPECT_FALSE(error) << describe(error);
            continue;
          }
          fired = true;
          const IoCode expected = !shortTransfer                ? io::generalFailure
                                  : operation == HostCall::read ? io::shortRead
                                                                : io::shortWrite;
          EXPECT_EQ(error.code, expected);
          EXPECT_EQ(error.call, call);
        }
      }
    }
  }
}

TEST(DatFile, AWriteStoppedAfterTheHeaderLeavesAFileThatCountsNoCard) {
  MemoryHost memory;
  FaultHost host(memory);
  host.arm(Fault{HostCall::write, "", 3, io::shortWrite});
  EXPECT_EQ(writeCardDat(host, "card.dat", {exampleCard(), exampleCard()}).record, 2);
  EXPECT_EQ(memory.bytesOf("card.dat"), cardHeaderBytes(0) + cardBytes);
}

// On the system itself: the library opens regular files only, so a device (one
// that would be read for ever, one that is always full) or a folder is refused
// with 5 before a byte moves, and no pipe can raise SIGPIPE.
TEST(DatFile, OnTheSystemWhatIsNoRegularFileIsRefusedWith5) {
  EXPECT_EQ(readMapDat("/dev/zero").error.code, io::accessDenied);
  EXPECT_EQ(readCardDat("/tmp").error.code, io::accessDenied);
  const DatError full = writeCardDat("/dev/full", {exampleCard()});
  EXPECT_EQ(full.code, io::accessDenied);
  EXPECT_EQ(full.call, DatCall::create);
}

// On the system itself: a symbolic link in the place of a file to be written is
// refused with 5, as a folder there is, and never followed: the file it points
// at keeps its bytes, and a link to nowhere makes no file there. A file read
// may be a link.
TEST(DatFile, OnTheSystemALinkInPlaceOfAFileToBeWrittenIsRefusedWith5) {
  char folder[] = "/tmp/dat_file_test.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string target = std::string(folder) + "/target", linked = std::string(folder) + "/card.dat",
                    nowhere = std::string(folder) + "/nowhere", dangling = std::string(folder) + "/other.dat";
  ASSERT_FALSE(writeCardDat(target, {}));
  ASSERT_EQ(::symlink(target.c_str(), linked.c_str()), 0);
  ASSERT_EQ(::symlink(nowhere.c_str(), dangling.c_str()), 0);
  const DatError refused = writeCardDat(linked, {exampleCard()});
  EXPECT_EQ(refused.code, io::accessDenied);
  EXPECT_EQ(refused.call, DatCall::create);
  EXPECT_EQ(writeCardDat(dangling, {exampleCard()}).code, io::accessDenied);
  EXPECT_NE(::access(nowhere.c_str(), F_OK), 0) << "a file was made where the link points";
  const DatRead<CardDat> read = readCardDat(linked);
  EXPECT_FALSE(read.error);
  EXPECT_TRUE(read.records.empty()) << "the file the link points at was written";
  for (const std::string& name : {linked, dangling, target}) ::unlink(name.c_str());
  ::rmdir(folder);
}

// On the system itself: a call meets another thread's call on the same file as
// it meets another program's, by the lock. A file being written is refused to a
// reader and a writer with 5; a file being read is read by another thread too.
TEST(DatFile, OnTheSystemCallsFromTwoThreadsMeetEachOthersLock) {
  char folder[] = "/tmp/dat_file_test.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/map.dat";
  ASSERT_FALSE(writeMapDat(path, MapDat{}));
  const auto fromAnotherThread = [&](auto call) {
    DatError error;
    std::thread([&] { error = call(); }).join();
    return error;
  };
  FileHandle held;
  ASSERT_EQ(systemFiles().createOrEmpty(path, held), io::ok);
  EXPECT_EQ(fromAnotherThread([&] { return readMapDat(path).error; }).code, io::accessDenied);
  EXPECT_EQ(fromAnotherThread([&] { return writeMapDat(path, MapDat{}); }).code, io::accessDenied);
  EXPECT_EQ(systemFiles().close(held), io::ok);
  ASSERT_FALSE(writeMapDat(path, MapDat{}));
  ASSERT_EQ(systemFiles().openForReading(path, held), io::ok);
  EXPECT_FALSE(fromAnotherThread([&] { return readMapDat(path).error; }));
  EXPECT_EQ(fromAnotherThread([&] { return writeMapDat(path, MapDat{}); }).code, io::accessDenied);
  EXPECT_EQ(systemFiles().close(held), io::ok);
  unlink(path.c_str());
  rmdir(folder);
}

// On the system itself, with SIGXFSZ at its default, which would end the
// process: a file-size limit comes back as 101 at the record it stopped, whether
// a write crosses the limit (the system takes it short) or would begin at it
// (the system would send the signal, so the write is not made).
TEST(DatFile, AFileSizeLimitOfTheSystemIsAFailureValueAndNoSignal) {
  struct Case {
    rlim_t limit;
    std::int32_t record;  // the record whose write fails
  };
  const Case cases[] = {{0, 0}, {80, 1}, {100, 1}, {200, 2}};
  char folder[] = "/tmp/dat_file_test.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/card.dat";
  for (const Case& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit));
    const auto writeUnderTheLimit = [&] {
      std::signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{c.limit, c.limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      const DatError error = writeCardDat(path, {exampleCard(), exampleCard()});
      _exit(error.code == io::shortWrite && error.call == DatCall::write && error.record == c.record ? 0 : 1);
    };
    EXPECT_EXIT(writeUnderTheLimit(), ::testing::ExitedWithCode(0), "");
    unlink(path.c_str());
  }
  rmdir(folder);
}

}  // namespace
}  // namespace datacore
