#include "datacore/posix_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testing/whole_file.h"

namespace datacore {
namespace {

constexpr HostCall hostCalls[] = {HostCall::openExisting, HostCall::create, HostCall::read, HostCall::write,
                                  HostCall::close};

// The table of system errors in docs/behaviours.md: each error's number for
// each kind of call, in the order of hostCalls, and under "" what any error
// the table does not name gives.
std::map<std::string, std::vector<int>> documentedErrnoTable() {
  std::istringstream readme(testing::wholeFile(std::string(PROJECT_SOURCE_DIR) + "/docs/behaviours.md"));
  std::map<std::string, std::vector<int>> documented;
  std::string line;
  const std::regex row(
      R"(^\s*\| (`(E[A-Z]+)`|anything else) \| (\d+) \| (\d+) \| (\d+) \| (\d+) \| (\d+) \|\s*$)");
  while (std::getline(readme, line)) {
    std::smatch found;
    if (!std::regex_match(line, found, row)) continue;
    const std::string name = found[2];
    EXPECT_EQ(documented.count(name), 0u) << (name.empty() ? "anything else" : name) << " twice";
    for (int i = 3; i <= 7; ++i) documented[name].push_back(std::stoi(found[i]));
  }
  EXPECT_EQ(documented.count(""), 1u) << "the table does not say what any other error gives";
  return documented;
}

// Every error the system can report, by the system's own name for it, gives
// the number the document lists for it and that kind of call, and an error the
// document does not name gives the documented number for anything else; so a
// number depends on the kind of call only where the document says so. None is
// 0, which is success, or 1, which is the exit code of a check that found
// something.
TEST(ErrnoMapping, EveryErrorGivesTheDocumentedNumberForItsKindOfCall) {
  const std::map<std::string, std::vector<int>> documented = documentedErrnoTable();
  ASSERT_EQ(documented.count(""), 1u);
  int named = 0;
  for (int error = 1; error <= 4095; ++error) {  // the kernel's errors are 1 to 4095
    const char* systemName = ::strerrorname_np(error);
    const auto row = documented.find(systemName != nullptr ? systemName : "");
    const std::vector<int>& expected = row != documented.end() ? row->second : documented.at("");
    if (systemName != nullptr && row != documented.end()) ++named;
    for (std::size_t i = 0; i < std::size(hostCalls); ++i) {
      const IoCode number = ioCodeFromErrno(error, hostCalls[i]);
      EXPECT_EQ(number, expected[i]) << (systemName != nullptr ? systemName : "errno") << " (" << error
                                     << ") on call kind " << i;
      EXPECT_GE(number, 2);
      EXPECT_LE(number, 255);
    }
  }
  // Each error the document names is one the system knows.
  EXPECT_EQ(named + 1, static_cast<int>(documented.size()));
  for (HostCall call : hostCalls) EXPECT_EQ(ioCodeFromErrno(0, call), io::ok);
}

// The documented table of system errors is the code's table, row for row.
TEST(ErrnoMapping, TheDocumentedTableIsTheCodesTable) {
  std::map<std::string, std::vector<int>> documented = documentedErrnoTable();
  documented.erase("");
  std::map<std::string, std::vector<int>> coded;
  for (const ErrnoMapping& m : errnoTable())
    coded[std::string(m.name)] = {m.open, m.create, m.read, m.write, m.close};
  EXPECT_EQ(documented, coded);
}

// The library's transfers of a file: a signal can interrupt a call again as
// soon as it is made again, and each is made until it does its work.
int interruptsLeft = 0;
bool interrupted() {
  if (interruptsLeft == 0) return false;
  --interruptsLeft;
  errno = EINTR;
  return true;
}

TEST(PosixFilesTransfers, ATransferInterruptedTwiceInARowIsMadeAgain) {
  SystemCalls calls = systemCalls();
  calls.pread = [](int fd, void* bytes, std::size_t size, off_t offset) {
    return interrupted() ? -1 : systemCalls().pread(fd, bytes, size, offset);
  };
  calls.pwrite = [](int fd, const void* bytes, std::size_t size, off_t offset) {
    return interrupted() ? -1 : systemCalls().pwrite(fd, bytes, size, offset);
  };
  PosixFiles files(calls);
  const std::string path = ::testing::TempDir() + "interrupted.dat";
  FileHandle file;
  ASSERT_EQ(files.createOrEmpty(path, file), io::ok);
  interruptsLeft = 2;
  const Transfer put = files.writeAt(file, 1, reinterpret_cast<const std::uint8_t*>("abc"), 3);
  EXPECT_EQ(put.code, io::ok);
  EXPECT_EQ(put.count, 3u);
  EXPECT_EQ(interruptsLeft, 0);
  std::uint8_t bytes[4] = {};
  interruptsLeft = 2;
  const Transfer got = files.readAt(file, 0, bytes, 4);
  EXPECT_EQ(got.code, io::ok);
  EXPECT_EQ(std::string(bytes, bytes + got.count), std::string("\0abc", 4));
  EXPECT_EQ(interruptsLeft, 0);
  EXPECT_EQ(files.close(file), io::ok);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace datacore
