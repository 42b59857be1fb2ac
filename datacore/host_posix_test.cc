/*
 * Checks the POSIX host's error numbers and its file calls against a real file system. The mapping
 * from errno is tested as a plain function, with no file involved. The fixture's tests then make a
 * fresh directory the working directory, so that bare file names land in it. That directory
 * belongs to the whole process, so these tests must not run beside others on threads of one
 * process.
 */
#include "datacore/host_posix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace datacore {
namespace {

namespace fs = std::filesystem;

// The same errno can give different numbers by call: ENOENT is 2 on an open but 3 on a create,
// where a missing file is no obstacle and a missing folder is.
TEST(ErrnoMapping, GivesTheToolsNumbers) {
  struct Case {
    int error;
    HostCall call;
    IoCode number;
  };
  const Case cases[] = {
      {ENOENT, HostCall::open, 2},      {ENOENT, HostCall::create, 3},  {ENOTDIR, HostCall::open, 3},
      {EMFILE, HostCall::open, 4},      {ENFILE, HostCall::create, 4},  {EACCES, HostCall::open, 5},
      {EPERM, HostCall::create, 5},     {EISDIR, HostCall::create, 5},  {EROFS, HostCall::create, 150},
      {ENOSPC, HostCall::write, 101},   {EDQUOT, HostCall::write, 101}, {EFBIG, HostCall::write, 101},
      {ENOSPC, HostCall::create, 5},    {EIO, HostCall::read, 162},     {EIO, HostCall::close, 162},
      {EBADF, HostCall::write, 6},      {EPIPE, HostCall::write, 109},  {ENXIO, HostCall::open, 152},
      {EOVERFLOW, HostCall::read, 162},
  };
  for (const Case& c : cases) EXPECT_EQ(ioCodeFromErrno(c.error, c.call), c.number) << "errno " << c.error;
  // Whatever the system says, the number stays in 1 to 255.
  for (int e = 1; e < 200; ++e)
    for (HostCall call : {HostCall::open, HostCall::create, HostCall::write}) {
      // A 0 here would read as success, so a failed call would pass unnoticed.
      const IoCode number = ioCodeFromErrno(e, call);
      EXPECT_GE(number, 1);
      EXPECT_LE(number, 255);
    }
}

// Each test works in a fresh directory of its own.
class PosixHostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/posix-host-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leaves the directory before it is removed, and puts back the working directory the next test
    // will save.
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the host opens it.
  static void put(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  PosixHost host;
  fs::path dir_, previous_;
};

TEST_F(PosixHostFiles, OpenRefusesWhatIsNoFile) {
  FileHandle file;
  EXPECT_EQ(host.openExisting("none.dat", OpenMode::readOnly, file), 2);
  // The system reports ENOENT here as for the missing file above, which the table turns into 2;
  // telling a missing folder apart takes more than errno.
  EXPECT_EQ(host.openExisting("nodir/map.dat", OpenMode::readOnly, file), 3);
  fs::create_directory("map.dtf");
  // POSIX lets a directory be opened for reading, so this refusal cannot come from the open call's
  // own error.
  EXPECT_EQ(host.openExisting("map.dtf", OpenMode::readOnly, file), 5);
  EXPECT_EQ(host.openExisting("map.dtf", OpenMode::readWrite, file), 5);
  EXPECT_EQ(host.create("map.dtf", file), 5);
  EXPECT_EQ(host.create("nodir/map.dat", file), 3);
}

TEST_F(PosixHostFiles, CreateEmptiesAndTransfersReportTheirCounts) {
  put("r.dat", std::string(100, 'x'));
  FileHandle file;
  ASSERT_EQ(host.create("r.dat", file), 0);
  const std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(host.write(file, bytes, 6).count, 6u);
  std::uint8_t back[8] = {};
  const Transfer got = host.readAt(file, 2, back, 8);
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(got.count, 4u);  // the end of the file, not a failure
  EXPECT_EQ(back[0], 3);
  // A write at a position past the end leaves zeros in between.
  EXPECT_EQ(host.writeAt(file, 8, bytes, 2).count, 2u);
  // Bytes 5 to 9 are the last byte of the first write (6), the gap at 6 and 7, and the two bytes
  // written at 8.
  EXPECT_EQ(host.readAt(file, 5, back, 8).count, 5u);
  // The explicit length keeps the zeros; without it the string would end at the first one.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 5), std::string("\x06\0\0\x01\x02", 5));
  EXPECT_EQ(host.close(file), 0);
  EXPECT_EQ(fs::file_size("r.dat"), 10u);
  // Created files have ordinary attributes: readable and writable.
  EXPECT_TRUE((fs::status("r.dat").permissions() & fs::perms::owner_write) != fs::perms::none);
}

TEST_F(PosixHostFiles, AWriteToAFullDeviceIsAShortWrite) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  FileHandle file;
  ASSERT_EQ(host.openExisting("/dev/full", OpenMode::readWrite, file), 0);
  const std::uint8_t bytes[4] = {};
  // Writes to /dev/full fail with ENOSPC, which the table maps to 101.
  EXPECT_EQ(host.write(file, bytes, 4).code, 101);
  host.close(file);
}

}  // namespace
}  // namespace datacore
