#pragma once
// Record bytes for tests, written out field by field here rather
// than with the tools' own encoders, so that a wrong offset or byte order in the
// tools cannot hide behind the same mistake in the test.

#include <cstddef>
#include <cstdint>
#include <string>

namespace datacore::testing {

inline std::string le16(int value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string le32(std::int64_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// A text field of a record: the count byte, the content, and `rest` up to the
// capacity. `count` overrides the count byte, as in a damaged file.
inline std::string textField(std::size_t capacity, const std::string& content, char rest = '\0',
                             int count = -1) {
  std::string field(1, static_cast<char>(count >= 0 ? count : static_cast<int>(content.size())));
  field += content;
  field.append(capacity - content.size(), rest);
  return field;
}

// The dat file with every text field's bytes after its content set to zero:
// they carry nothing, so two files that differ only there hold the same records.
inline std::string significantBytes(std::string dat, std::size_t recordSize, std::size_t fieldAt,
                                    std::size_t capacity) {
  for (std::size_t record = 0; record + recordSize <= dat.size(); record += recordSize) {
    const std::size_t count = static_cast<std::uint8_t>(dat[record + fieldAt]);
    for (std::size_t i = count < capacity ? count : capacity; i < capacity; ++i)
      dat[record + fieldAt + 1 + i] = '\0';
  }
  return dat;
}

}  // namespace datacore::testing
