#pragma once
// Where the fields of a dtf data line stand. Each data set lists its fields in
// column order (map_lines.h, group_lines.h, card_lines.h); its line parser takes
// them from there, and so does the builder's source check, so the two read the
// same columns.

#include <cstddef>
#include <string_view>

#include "datacore/short_string.h"
#include "field_codec.h"

namespace datacore {

enum class FieldKind { number, text };

struct FieldLayout {
  std::string_view name;  // as a message names it: "group", "initial value"
  std::size_t first;      // the first byte column, 1-based
  std::size_t width;
  FieldKind kind;

  constexpr std::size_t last() const { return first + width - 1; }
};

// Columns 1 and 2 of every data line hold its label: the position, group or card
// number, which the exporter writes and the builder never reads.
inline constexpr std::size_t labelWidth = 2;

// The field's bytes in the line (see columnText and columnView).
inline Text fieldText(const Text& line, const FieldLayout& field) {
  return columnText(line, field.first, field.width);
}
inline std::string_view fieldView(std::string_view line, const FieldLayout& field) {
  return columnView(line, field.first, field.width);
}

}  // namespace datacore
