#pragma once
// Location: where a run stopped, as its failure message names it (SSSS:OOOO in
// hexadecimal). Each call that can stop a run is handed its location as a
// constant written at the call: the segment names the source file, the offset
// the call within it. A location, once released, names the same call in every
// later version (tests/fixtures/failure_locations.txt), so it is never worked
// out from where the call stands, and code around it can move freely.
//
// The first two digits of a segment name the part of the tree (10 the library
// and the tools' shared machinery, 20 datainit/, 30 datarestore/), the last two
// the file. No two files share a segment, and within a file no two calls share
// an offset (scripts/check-locations holds both).

#include <cstdint>

namespace datacore {

class Location {
 public:
  constexpr Location(std::uint16_t segment, std::uint16_t offset) : segment_(segment), offset_(offset) {}

  constexpr std::uint16_t segment() const { return segment_; }
  constexpr std::uint16_t offset() const { return offset_; }
  friend constexpr bool operator==(Location, Location) = default;

 private:
  std::uint16_t segment_;
  std::uint16_t offset_;
};

// A source file's segment, written once at its top; its calls name their
// locations with at(): `source.readLine(here.at(0x002B))`.
struct Segment {
  std::uint16_t number;
  constexpr Location at(std::uint16_t offset) const { return {number, offset}; }
};

}  // namespace datacore
