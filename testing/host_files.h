#pragma once
// HostFiles: a host seen as the library's file system, so that the whole-file
// calls of dat_file.h run against a memory or fault-injecting host as the tools'
// steps do; and the whole-file calls on a host, through it.

#include <string_view>

#include "datacore/dat_file_system.h"
#include "host/host.h"

namespace datacore {
namespace testing {

class HostFiles final : public FileSystem {
 public:
  explicit HostFiles(Host& host) : host_(host) {}

  IoCode openForReading(std::string_view name, FileHandle& file) override {
    return host_.openExisting(name, OpenMode::readOnly, file);
  }
  IoCode createOrEmpty(std::string_view name, FileHandle& file) override { return host_.create(name, file); }
  Transfer readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) override {
    return host_.readAt(file, position, bytes, size);
  }
  Transfer writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                   std::size_t size) override {
    return host_.writeAt(file, position, bytes, size);
  }
  IoCode close(FileHandle file) override { return host_.close(file); }

 private:
  Host& host_;
};

}  // namespace testing

inline DatRead<MapDat> readMapDat(Host& host, std::string_view file) {
  testing::HostFiles files(host);
  return readMapDat(files, file);
}
inline DatRead<GroupDat> readGroupDat(Host& host, std::string_view file) {
  testing::HostFiles files(host);
  return readGroupDat(files, file);
}
inline DatRead<CardDat> readCardDat(Host& host, std::string_view file) {
  testing::HostFiles files(host);
  return readCardDat(files, file);
}
inline DatError writeMapDat(Host& host, std::string_view file, const MapDat& places) {
  testing::HostFiles files(host);
  return writeMapDat(files, file, places);
}
inline DatError writeGroupDat(Host& host, std::string_view file, const GroupDat& groups) {
  testing::HostFiles files(host);
  return writeGroupDat(files, file, groups);
}
inline DatError writeCardDat(Host& host, std::string_view file, const CardDat& cards) {
  testing::HostFiles files(host);
  return writeCardDat(files, file, cards);
}

}  // namespace datacore
