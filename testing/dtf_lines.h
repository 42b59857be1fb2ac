#pragma once
// Data lines of map.dtf, group.dtf and card.dtf laid out in the exporter's
// columns, put together from the texts of their fields, so that a test can
// write into a field any text a person might: a number with leading zeros or
// blanks, "$" and hexadecimal digits, or something that is no number. A number
// field is right-aligned in its columns and a name filled out with blanks to
// its 14; a longer text is never cut, so it pushes the later fields on.

#include <string>
#include <string_view>

#include "testing/line_pieces.h"

namespace datacore::testing {

// "00 05 abc            12 ": label, group, name, initial value, a blank.
inline std::string mapDataLine(std::string_view label, std::string_view group, std::string_view name,
                               std::string_view value) {
  return std::string(label) + " " + rightAligned(group, 2) + " " + leftAligned(name, 14) + " " +
         rightAligned(value, 2) + " ";
}

// "01 Kanto          07 ": label, name, value, a blank.
inline std::string groupDataLine(std::string_view label, std::string_view name, std::string_view value) {
  return std::string(label) + " " + leftAligned(name, 14) + " " + rightAligned(value, 2) + " ";
}

// "01 05   22  333   4444 hello": label, type, p1, p2, p3, the message from column 24.
inline std::string cardDataLine(std::string_view label, std::string_view type, std::string_view p1,
                                std::string_view p2, std::string_view p3, std::string_view message) {
  return std::string(label) + " " + rightAligned(type, 2) + " " + rightAligned(p1, 4) + " " +
         rightAligned(p2, 4) + " " + rightAligned(p3, 6) + " " + std::string(message);
}

}  // namespace datacore::testing
