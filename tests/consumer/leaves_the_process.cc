// leaves_the_process FOLDER: the installed datacore leaves its caller's process
// as it found it (POSIX). SIGPIPE and SIGXFSZ stay at their defaults before and
// after a whole-file read and write, and so does the locale; under a file-size
// limit a write that crosses it and one that would begin at it both come back
// as 101, with no signal, which at its default would end this program. Prints
// each check that fails, then "the process is as it was"; exits 1 if any failed.
#include <clocale>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <sys/resource.h>

#include "datacore/dat_file.h"

namespace {

int failures = 0;

void check(bool holds, std::string_view what) {
  if (holds) return;
  std::cout << "FAILED: " << what << '\n';
  ++failures;
}

bool atDefault(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_DFL;
}

void checkTheProcess(std::string_view when) {
  check(atDefault(SIGPIPE), std::string("SIGPIPE at its default ") + std::string(when));
  check(atDefault(SIGXFSZ), std::string("SIGXFSZ at its default ") + std::string(when));
  check(std::strcmp(std::setlocale(LC_CTYPE, nullptr), "C") == 0,
        std::string("the C locale ") + std::string(when));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: leaves_the_process FOLDER\n";
    return 2;
  }
  using namespace datacore;
  const std::string folder = argv[1];
  checkTheProcess("before any call");

  const DatError written = writeMapDat(folder + "/map.dat", MapDat{});
  check(!written, "writeMapDat: " + describe(written));
  checkTheProcess("after a write");
  const DatRead<MapDat> read = readMapDat(folder + "/map.dat");
  check(!read.error, "readMapDat: " + describe(read.error));
  checkTheProcess("after a read");

  // 230 bytes: the third card (bytes 160 to 239) crosses the limit, and place 10
  // of the map (23 bytes each) would begin at it.
  const rlimit limit{230, 230};
  check(setrlimit(RLIMIT_FSIZE, &limit) == 0, "setrlimit");
  const DatError crossing = writeCardDat(folder + "/card.dat", CardDat(3));
  check(crossing.code == io::shortWrite && crossing.call == DatCall::write && crossing.record == 2,
        "a write across the limit is 101 at record 2: " + describe(crossing));
  const DatError beginning = writeMapDat(folder + "/map.dat", MapDat{});
  check(beginning.code == io::shortWrite && beginning.call == DatCall::write && beginning.record == 10,
        "a write that would begin at the limit is 101 at record 10: " + describe(beginning));
  checkTheProcess("after the limit");

  std::cout << "the process is as it was\n";
  return failures == 0 ? 0 : 1;
}
