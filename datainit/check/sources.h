#pragma once
// The three dtf sources a build reads, as the source check names them.

#include <cstddef>
#include <string_view>

namespace datainit {

enum class Source { map, group, card };

// The names a source goes by: the file it is read from ("map.dtf"), the dat
// file a build writes from it ("map.dat"), and what one data line of it stands
// for ("place"), by source.
struct SourceNames {
  std::string_view dtfFile;
  std::string_view datFile;
  const char* record;
};
inline constexpr SourceNames sourceNames[] = {
    {"map.dtf", "map.dat", "place"}, {"group.dtf", "group.dat", "group"}, {"card.dtf", "card.dat", "card"}};

// The file a source is read from: "map.dtf", "group.dtf", "card.dtf".
constexpr std::string_view sourceFileName(Source source) {
  return sourceNames[static_cast<std::size_t>(source)].dtfFile;
}

// The dat file a build writes from it: "map.dat", "group.dat", "card.dat".
constexpr std::string_view datFileName(Source source) {
  return sourceNames[static_cast<std::size_t>(source)].datFile;
}

// What one data line of the source stands for: "place", "group", "card".
constexpr const char* recordName(Source source) {
  return sourceNames[static_cast<std::size_t>(source)].record;
}

}  // namespace datainit
