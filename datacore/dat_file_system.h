#pragma once
// The whole-file calls of dat_file.h on a file system of the caller's choosing:
// the library's own calls go to systemFiles(), the tests' to a memory or
// fault-injecting host, which is a file system too (host/host.h). Not
// installed.

#include <string_view>

#include "datacore/dat_file.h"
#include "file_system.h"

namespace datacore {

DatRead<MapDat> readMapDat(FileSystem& files, std::string_view file);
DatRead<GroupDat> readGroupDat(FileSystem& files, std::string_view file);
DatRead<CardDat> readCardDat(FileSystem& files, std::string_view file);

DatError writeMapDat(FileSystem& files, std::string_view file, const MapDat& places);
DatError writeGroupDat(FileSystem& files, std::string_view file, const GroupDat& groups);
DatError writeCardDat(FileSystem& files, std::string_view file, const CardDat& cards);

}  // namespace datacore
