#pragma once
// Builders for the fixed heading and ruler lines of the dtf files.
//
// The lines are laid out by byte column, so they are written down the same way:
// which bytes stand at which 1-based column, blanks everywhere else. Both
// builders run at compile time, and a placement past the line's end does not
// compile.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "datacore/short_string.h"

namespace datacore {

// Bytes that a fixed line holds from column `column` on.
struct ColumnPlacement {
  std::size_t column;
  std::string_view bytes;
};

// The columns first to last, inclusive.
struct ColumnSpan {
  std::size_t first;
  std::size_t last;
};

// A line of `length` blanks with each placement's bytes put at its column.
constexpr Text placedLine(std::size_t length, std::initializer_list<ColumnPlacement> placements) {
  std::array<char, Text::capacity> line{};
  for (std::size_t i = 0; i < length; ++i) line.at(i) = ' ';
  for (const ColumnPlacement& placement : placements) {
    if (placement.column < 1 || placement.column - 1 + placement.bytes.size() > length)
      throw std::out_of_range("a placement lies outside its line");
    for (std::size_t i = 0; i < placement.bytes.size(); ++i)
      line[placement.column - 1 + i] = placement.bytes[i];
  }
  return Text(std::string_view(line.data(), length));
}

// A ruler: ";" and "-" over the label columns 1-2, then dashes over each span
// of field columns and blanks between them. The last span ends the line.
constexpr Text rulerLine(std::initializer_list<ColumnSpan> dashed) {
  std::array<char, Text::capacity> line{};
  std::size_t length = 2;
  for (const ColumnSpan& span : dashed) length = span.last;
  for (std::size_t i = 0; i < length; ++i) line.at(i) = ' ';
  line[0] = ';';
  line[1] = '-';
  for (const ColumnSpan& span : dashed)
    for (std::size_t column = span.first; column <= span.last; ++column) line.at(column - 1) = '-';
  return Text(std::string_view(line.data(), length));
}

}  // namespace datacore
