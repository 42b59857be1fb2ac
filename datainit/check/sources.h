#pragma once
// The three dtf sources a build reads, as the source check names them.

#include <string_view>

namespace datainit {

enum class Source { map, group, card };

// The file a source is read from: "map.dtf", "group.dtf", "card.dtf".
constexpr std::string_view sourceFileName(Source source) {
  switch (source) {
    case Source::map:
      return "map.dtf";
    case Source::group:
      return "group.dtf";
    case Source::card:
      return "card.dtf";
  }
  return "";
}

// What one data line of the source stands for: "place", "group", "card".
constexpr const char* recordName(Source source) {
  switch (source) {
    case Source::map:
      return "place";
    case Source::group:
      return "group";
    case Source::card:
      return "card";
  }
  return "";
}

}  // namespace datainit
