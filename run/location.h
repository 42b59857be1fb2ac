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
// an offset (scripts/check-locations holds both, and each file to its line
// below). The segments given out so far, which stay their files' even where a
// file names no location of its own (its calls stop the run at their callers'
// places) or is gone; a new file takes a new one:
//   1001 run/console_dialogue.cc
//   1002 run/record_file.cc
//   1003 run/text_file.cc
//   1004 run/run.cc
//   1005 run/run_failure.cc
//   1006 datacore/field_codec.cc
//   1007 datacore/map_data.cc
//   1008 datacore/group_data.cc
//   1009 datacore/card_data.cc
//   100A host/host_posix.cc
//   100B host/host_win32.cc
//   100C run/command_line.cc
//   100D run/data_lines.cc
//   100E run/line_cutting.cc
//   100F host/cp932_to_utf8.cc
//   1010 datacore/dat_file.cc
//   1011 run/text_pattern.cc
//   1012 datacore/posix_files.cc
//   1013 datacore/win32_files.cc
//   1020 host/user_language.cc
//   1021 host/text_encoding_posix.cc
//   1022 host/text_encoding_win32.cc
//   1023 run/messages.cc
//   1024 run/catalog_ja.cc
//   2001 datainit/main.cc
//   2002 datainit/builder_run.cc
//   2003 datainit/player_master.cc
//   2004 datainit/builder_steps.cc
//   2005 datainit/check/source_check.cc
//   2006 datainit/check/check_run.cc
//   2007 datainit/check/editor_positions.cc
//   2008 datainit/check/findings.cc
//   2009 datainit/check/line_check.cc
//   200A datainit/check/source_encoding.cc
//   200B datainit/check/check_report.cc
//   200C datainit/check/fix_run.cc
//   2018 datainit/check/mend_source.cc
//   2030 datainit/server/check_adapter.cc
//   3001 datarestore/main.cc
//   3002 datarestore/exporter_run.cc
//   3003 datarestore/restore_steps.cc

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
