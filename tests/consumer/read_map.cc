// read_map MAP_DAT: prints the version of the datacore it was built with, then
// each place of the map.dat as its group, its initial value and its name's
// bytes, one line each, read through datacore's own decoder.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "datacore/map_data.h"
#include "datacore/version.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: read_map MAP_DAT\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  if (!file || bytes.size() != datacore::mapRecordSize * datacore::mapRecordCount) {
    std::cerr << "read_map: " << argv[1] << " is no map.dat\n";
    return 1;
  }
  std::cout << "datacore " << datacore::version << '\n';
  for (int k = 0; k < datacore::mapRecordCount; ++k) {
    const datacore::MapRecord place = datacore::decodeMapRecord(bytes.data() + k * datacore::mapRecordSize);
    std::cout << int{place.groupNumber} << ' ' << place.initialValue << ' ' << place.name.view() << '\n';
  }
}
