// read_map MAP_DAT: prints the version of the datacore it was built with, then
// each place of the map.dat as its group, its initial value and its name's
// bytes, one line each, read with datacore's readMapDat. A file it cannot read
// is reported with the failure datacore gives back, and exit code 1.
#include <iostream>

#include "datacore/dat_file.h"
#include "datacore/version.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: read_map MAP_DAT\n";
    return 2;
  }
  const datacore::DatRead<datacore::MapDat> map = datacore::readMapDat(argv[1]);
  if (map.error) {
    std::cerr << "read_map: " << datacore::describe(map.error) << '\n';
    return 1;
  }
  std::cout << "datacore " << datacore::version << '\n';
  for (const datacore::MapRecord& place : map.records)
    std::cout << int{place.groupNumber} << ' ' << place.initialValue << ' ' << place.name.view() << '\n';
}
