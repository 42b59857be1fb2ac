#pragma once
// The whole-file calls of dat_file.h on a host of the caller's choosing: the
// installed calls of dat_file.h go to the system host (host.h), the tests' to a
// memory or fault-injecting one. Not installed: a program that uses the library
// has only the installed calls.

#include <string_view>

#include "datacore/dat_file.h"
#include "datacore/host/host.h"

namespace datacore {

DatRead<MapDat> readMapDat(Host& host, std::string_view file);
DatRead<GroupDat> readGroupDat(Host& host, std::string_view file);
DatRead<CardDat> readCardDat(Host& host, std::string_view file);

DatError writeMapDat(Host& host, std::string_view file, const MapDat& places);
DatError writeGroupDat(Host& host, std::string_view file, const GroupDat& groups);
DatError writeCardDat(Host& host, std::string_view file, const CardDat& cards);

}  // namespace datacore
