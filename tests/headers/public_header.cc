// Compiled with only what datatools::datacore gives its users, this must build:
// the header where a library user starts, and what it reaches.
#include "datacore/dat_file.h"
#include "datacore/version.h"

datacore::DatRead<datacore::MapDat> (*const readMap)(std::string_view) = datacore::readMapDat;
