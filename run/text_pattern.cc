/*
 * Joins the pieces that putPatternPieces hands over, in order, into one string that may outgrow
 * its reservation.
 */
#include "run/text_pattern.h"

namespace datacore {

std::string fillPattern(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  text.reserve(pattern.size() + 32);
  putPatternPieces(pattern, values, [&text](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace datacore
