// The Win32 host's tests. GoogleTest has no Windows build here, so this is a
// program of its own: each test a function, each failed expectation a line, and
// a closing count. Cross-built, it runs under Wine.

#include "host/host_win32.h"

#define WIN32_LEAN_AND_MEAN
#include <cstdio>
#include <string>
#include <windows.h>

namespace datacore {
namespace {

int failed = 0;

template <typename A, typename B>
void expectEqual(const A& actual, const B& expected, const char* what, int line) {
  if (actual == static_cast<A>(expected)) return;
  ++failed;
  std::printf("  line %d: %s is %lld, not %lld\n", line, what, static_cast<long long>(actual),
              static_cast<long long>(expected));
}

void expectTrue(bool condition, const char* what, int line) {
  if (condition) return;
  ++failed;
  std::printf("  line %d: not %s\n", line, what);
}

#define EXPECT_EQ(actual, expected) expectEqual((actual), (expected), #actual, __LINE__)
#define EXPECT_TRUE(condition) expectTrue((condition), #condition, __LINE__)

void errorMappingGivesTheToolsNumbers() {
  struct Case {
    DWORD error;
    HostCall call;
    IoCode number;
  };
  const Case cases[] = {
      {ERROR_SUCCESS, HostCall::close, 0},
      {ERROR_FILE_NOT_FOUND, HostCall::openExisting, 2},
      {ERROR_PATH_NOT_FOUND, HostCall::openExisting, 3},
      {ERROR_PATH_NOT_FOUND, HostCall::create, 3},
      {ERROR_INVALID_NAME, HostCall::create, 3},
      {ERROR_FILENAME_EXCED_RANGE, HostCall::openExisting, 3},
      {ERROR_TOO_MANY_OPEN_FILES, HostCall::openExisting, 4},
      {ERROR_ACCESS_DENIED, HostCall::openExisting, 5},
      {ERROR_ACCESS_DENIED, HostCall::create, 5},
      {ERROR_SHARING_VIOLATION, HostCall::openExisting, 5},
      {ERROR_LOCK_VIOLATION, HostCall::write, 5},
      {ERROR_CANNOT_MAKE, HostCall::create, 5},
      {ERROR_INVALID_HANDLE, HostCall::write, 6},
      {ERROR_NOT_ENOUGH_MEMORY, HostCall::read, 8},
      {ERROR_DISK_FULL, HostCall::write, 101},
      {ERROR_HANDLE_DISK_FULL, HostCall::write, 101},
      {ERROR_FILE_TOO_LARGE, HostCall::write, 101},
      {ERROR_DISK_FULL, HostCall::create, 5},  // no room for a new entry
      {ERROR_BROKEN_PIPE, HostCall::write, 109},
      {ERROR_NO_DATA, HostCall::write, 109},
      {ERROR_WRITE_PROTECT, HostCall::create, 150},
      {ERROR_NOT_READY, HostCall::openExisting, 152},
      {ERROR_CRC, HostCall::read, 154},
      {ERROR_GEN_FAILURE, HostCall::read, 162},
      {ERROR_IO_DEVICE, HostCall::read, 162},
      {ERROR_INVALID_PARAMETER, HostCall::write, 162},
  };
  for (const Case& c : cases) {
    const IoCode number = ioCodeFromWin32(c.error, c.call);
    if (number != c.number) std::printf("  error %lu:\n", static_cast<unsigned long>(c.error));
    EXPECT_EQ(number, c.number);
  }
  // Whatever the system says, the number stays in 2 to 255: 1 is the exit code of
  // a check that found something, never a failure.
  for (DWORD error = 1; error < 20000; ++error)
    for (HostCall call : {HostCall::openExisting, HostCall::create, HostCall::write}) {
      const IoCode number = ioCodeFromWin32(error, call);
      if (number < 2 || number > 255) std::printf("  error %lu:\n", static_cast<unsigned long>(error));
      EXPECT_TRUE(number >= 2 && number <= 255);
    }
}

// A fresh directory of its own, current while a test runs.
class ScratchDir {
 public:
  ScratchDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    path_ = std::string(base) + "win32-host-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(path_.c_str(), nullptr);
    GetCurrentDirectoryA(MAX_PATH, previous_);
    SetCurrentDirectoryA(path_.c_str());
  }
  ~ScratchDir() {
    SetCurrentDirectoryA(previous_);
    removeAll(path_);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  static void put(const char* name, const std::string& bytes) {
    const HANDLE file =
        CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD put = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(file);
  }
  static DWORD sizeOf(const char* name) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExA(name, GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0xFFFFFFFF;
  }

 private:
  static void removeAll(const std::string& folder) {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          removeAll(path);
        else
          DeleteFileA(path.c_str());
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
  }

  std::string path_;
  char previous_[MAX_PATH] = {};
};

void openAndCreateRefuseWhatIsNoFile() {
  ScratchDir dir;
  Win32Host host;
  FileHandle file;
  EXPECT_EQ(host.openForReading("none.dat", file), 2);
  EXPECT_EQ(host.openForReading("nodir/map.dat", file), 3);
  EXPECT_EQ(host.openForReadingAndWriting("nodir\\map.dat", file), 3);
  EXPECT_EQ(host.createOrEmpty("nodir/map.dat", file), 3);
  CreateDirectoryA("map.dtf", nullptr);
  EXPECT_EQ(host.openForReading("map.dtf", file), 5);
  EXPECT_EQ(host.openForReadingAndWriting("map.dtf", file), 5);
  EXPECT_EQ(host.createOrEmpty("map.dtf", file), 5);
}

void theReadOnlyAttributeRefusesWriting() {
  ScratchDir dir;
  Win32Host host;
  ScratchDir::put("r.dat", "old");
  SetFileAttributesA("r.dat", FILE_ATTRIBUTE_READONLY);
  FileHandle file;
  EXPECT_EQ(host.openForReadingAndWriting("r.dat", file), 5);
  EXPECT_EQ(host.createOrEmpty("r.dat", file), 5);
  EXPECT_EQ(ScratchDir::sizeOf("r.dat"), 3);
  EXPECT_EQ(host.openForReading("r.dat", file), 0);
  EXPECT_EQ(host.close(file), 0);
}

void aFileHeldExclusivelyIsASharingViolation() {
  ScratchDir dir;
  Win32Host host;
  ScratchDir::put("map.dtf", "held");
  const HANDLE held =
      CreateFileA("map.dtf", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  FileHandle file;
  EXPECT_EQ(host.openForReading("map.dtf", file), 5);
  EXPECT_EQ(host.createOrEmpty("map.dtf", file), 5);
  CloseHandle(held);
  EXPECT_EQ(host.openForReading("map.dtf", file), 0);
  EXPECT_EQ(host.close(file), 0);
}

// Two runs in one folder: a file being read may be read by another run but not
// created anew; a file being written may not be opened at all. A refused create
// leaves the file as it was; two exports may share their dat files.
void aFileInUseByAnotherRunIsRefusedWith5() {
  ScratchDir dir;
  Win32Host host, other;
  ScratchDir::put("card.dtf", "cards");
  FileHandle reading, second, writing, refused;
  EXPECT_EQ(host.openForReading("card.dtf", reading), 0);
  EXPECT_EQ(other.openForReading("card.dtf", second), 0);
  EXPECT_EQ(other.createOrEmpty("card.dtf", refused), 5);
  EXPECT_EQ(host.close(reading), 0);
  EXPECT_EQ(other.close(second), 0);
  EXPECT_EQ(ScratchDir::sizeOf("card.dtf"), 5);

  EXPECT_EQ(host.createOrEmpty("card.dtf", writing), 0);
  EXPECT_EQ(other.openForReading("card.dtf", refused), 5);
  EXPECT_EQ(other.createOrEmpty("card.dtf", refused), 5);
  EXPECT_EQ(host.close(writing), 0);

  ScratchDir::put("card.dat", "records");
  EXPECT_EQ(host.openForReadingAndWriting("card.dat", reading), 0);
  EXPECT_EQ(other.openForReadingAndWriting("card.dat", second), 0);
  EXPECT_EQ(other.createOrEmpty("card.dat", refused), 5);
  EXPECT_EQ(host.close(reading), 0);
  EXPECT_EQ(other.close(second), 0);
  EXPECT_EQ(ScratchDir::sizeOf("card.dat"), 7);
}

void createEmptiesAndTransfersReportTheirCounts() {
  ScratchDir dir;
  Win32Host host;
  ScratchDir::put("r.dat", std::string(100, 'x'));
  FileHandle file;
  EXPECT_EQ(host.createOrEmpty("r.dat", file), 0);
  const std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(host.writeAt(file, 0, bytes, 6).count, 6);
  std::uint8_t back[8] = {};
  const Transfer got = host.readAt(file, 2, back, 8);
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(got.count, 4);  // the end of the file, not a failure
  EXPECT_EQ(back[0], 3);
  // Past the end is allowed; a write there fills the gap with zeros.
  EXPECT_EQ(host.writeAt(file, 10, bytes, 1).count, 1);
  EXPECT_EQ(host.close(file), 0);
  EXPECT_EQ(ScratchDir::sizeOf("r.dat"), 11);
  // Created files have ordinary attributes: not read-only.
  EXPECT_EQ(GetFileAttributesA("r.dat") & FILE_ATTRIBUTE_READONLY, 0);
}

// The library's own files: what is no file on a disk (a directory, the null
// device) is refused with 5, a created file is its user's alone while a read
// file is shared with readers, and positioned transfers report their counts.
void theLibrarysFilesAreRegularFilesOnly() {
  ScratchDir dir;
  Win32Files files;
  FileHandle file, other;
  EXPECT_EQ(files.openForReading("none.dat", file), 2);
  EXPECT_EQ(files.createOrEmpty("nodir/map.dat", file), 3);
  CreateDirectoryA("map.dat", nullptr);
  EXPECT_EQ(files.openForReading("map.dat", file), 5);
  EXPECT_EQ(files.openForReading("NUL", file), 5);
  EXPECT_EQ(files.createOrEmpty("NUL", file), 5);

  ScratchDir::put("card.dat", std::string(100, 'x'));
  EXPECT_EQ(files.createOrEmpty("card.dat", file), 0);
  EXPECT_EQ(files.openForReading("card.dat", other), 5);
  const std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(files.writeAt(file, 0, bytes, 6).count, 6);
  EXPECT_EQ(files.close(file), 0);
  EXPECT_EQ(files.openForReading("card.dat", file), 0);
  EXPECT_EQ(files.openForReading("card.dat", other), 0);
  std::uint8_t back[8] = {};
  const Transfer got = files.readAt(file, 2, back, 8);
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(got.count, 4);
  EXPECT_EQ(back[0], 3);
  EXPECT_EQ(files.close(file), 0);
  EXPECT_EQ(files.close(other), 0);
}

void pipesEndAndBreakAsTheToolsExpect() {
  Win32Host host;
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) return EXPECT_EQ(GetLastError(), 0);
  EXPECT_EQ(host.isCharacterDevice({reinterpret_cast<std::intptr_t>(writeEnd)}), false);
  const std::uint8_t bytes[2] = {'a', 'b'};
  EXPECT_EQ(host.write({reinterpret_cast<std::intptr_t>(writeEnd)}, bytes, 2).count, 2);
  CloseHandle(writeEnd);
  // A pipe whose writer is gone gives what it holds, then its end.
  std::uint8_t back[8] = {};
  const Transfer first = host.read({reinterpret_cast<std::intptr_t>(readEnd)}, back, 8);
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(first.count, 2);
  const Transfer end = host.read({reinterpret_cast<std::intptr_t>(readEnd)}, back, 8);
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(end.count, 0);
  CloseHandle(readEnd);
  // A pipe nobody reads any more refuses the write with 109.
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) return EXPECT_EQ(GetLastError(), 0);
  CloseHandle(readEnd);
  const Transfer broken = host.write({reinterpret_cast<std::intptr_t>(writeEnd)}, bytes, 2);
  EXPECT_EQ(broken.code, 109);
  CloseHandle(writeEnd);
}

void theNullDeviceIsACharacterDeviceAndAFileIsNot() {
  ScratchDir dir;
  Win32Host host;
  FileHandle file;
  EXPECT_EQ(host.openForReadingAndWriting("NUL", file), 0);
  EXPECT_EQ(host.isCharacterDevice(file), true);
  host.close(file);
  ScratchDir::put("f.dat", "x");
  EXPECT_EQ(host.openForReading("f.dat", file), 0);
  EXPECT_EQ(host.isCharacterDevice(file), false);
  host.close(file);
}

// Wine shows the system's root as drive Z:, so its full device can stand for a
// full disk there; Windows has none, and the test says so.
void aWriteToAFullDeviceIsAShortWrite() {
  Win32Host host;
  FileHandle file;
  if (host.openForReadingAndWriting("Z:\\dev\\full", file) != 0) {
    std::printf("  skipped: no full device (Z:\\dev\\full under Wine)\n");
    return;
  }
  const std::uint8_t bytes[4] = {};
  EXPECT_EQ(host.write(file, bytes, 4).code, 101);
  host.close(file);
}

}  // namespace
}  // namespace datacore

int main() {
  struct Test {
    const char* name;
    void (*run)();
  };
  const Test tests[] = {
      {"ErrorMappingGivesTheToolsNumbers", datacore::errorMappingGivesTheToolsNumbers},
      {"OpenAndCreateRefuseWhatIsNoFile", datacore::openAndCreateRefuseWhatIsNoFile},
      {"TheReadOnlyAttributeRefusesWriting", datacore::theReadOnlyAttributeRefusesWriting},
      {"AFileHeldExclusivelyIsASharingViolation", datacore::aFileHeldExclusivelyIsASharingViolation},
      {"AFileInUseByAnotherRunIsRefusedWith5", datacore::aFileInUseByAnotherRunIsRefusedWith5},
      {"CreateEmptiesAndTransfersReportTheirCounts", datacore::createEmptiesAndTransfersReportTheirCounts},
      {"TheLibrarysFilesAreRegularFilesOnly", datacore::theLibrarysFilesAreRegularFilesOnly},
      {"PipesEndAndBreakAsTheToolsExpect", datacore::pipesEndAndBreakAsTheToolsExpect},
      {"TheNullDeviceIsACharacterDeviceAndAFileIsNot",
       datacore::theNullDeviceIsACharacterDeviceAndAFileIsNot},
      {"AWriteToAFullDeviceIsAShortWrite", datacore::aWriteToAFullDeviceIsAShortWrite},
  };
  int failedTests = 0;
  for (const Test& test : tests) {
    std::printf("%s\n", test.name);
    const int before = datacore::failed;
    test.run();
    if (datacore::failed != before) ++failedTests;
  }
  const int total = static_cast<int>(sizeof tests / sizeof tests[0]);
  std::printf("host_win32_tests: %d passed, %d failed\n", total - failedTests, failedTests);
  return failedTests == 0 ? 0 : 1;
}
