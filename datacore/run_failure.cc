/*
 * Turns a source place into a segment and line, and formats the message that shows them.
 */
#include "datacore/run_failure.h"

#include <cstdio>

namespace datacore {

std::uint16_t sourceSegment(std::string_view path) {
  for (const SourceSegment& known : sourceSegments) {
    // A match must start the path or follow a slash: "old/datainit/main.cc" ends with
    // "datainit/main.cc" properly, "xdatainit/main.cc" does not.
    if (!path.ends_with(known.file)) continue;
    const std::size_t before = path.size() - known.file.size();
    if (before == 0 || path[before - 1] == '/') return known.segment;
  }
  return 0;
}

Location locationOf(const SourcePlace& where) {
  std::string path = where.file_name();
  for (char& c : path)
    if (c == '\\') c = '/';
  return {sourceSegment(path), static_cast<std::uint16_t>(where.line())};
}

std::string failureMessage(IoCode number, Location where) {
  // With a three-digit number the message takes 33 characters and the closing NUL.
  char text[40];
  std::snprintf(text, sizeof text, "Runtime error %03u at %04X:%04X.\r\n", static_cast<unsigned>(number),
                static_cast<unsigned>(where.segment), static_cast<unsigned>(where.offset));
  return text;
}

}  // namespace datacore
