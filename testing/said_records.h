#pragma once
// What the lines of a well-formed dtf file say and what a dat file holds, both
// read here by the formats' columns and byte layouts without the tools' code, so
// that a test can hold a build's records against the lines it was made from.
//
// A well-formed file has CR LF line ends, comment lines beginning with ';', every
// number right-aligned in its columns (decimal, or hexadecimal after '$') and
// every text within its columns; map.dtf has 51 data lines, group.dtf 13, and
// card.dtf its cards up to a line beginning with "//".

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "datacore/digits.h"

namespace datacore::testing {

enum class DtfFile { map, group, card };

// A record's fields in column order: its numbers and its texts.
struct SaidRecord {
  std::vector<std::int64_t> numbers;
  std::vector<std::string> texts;
  bool operator==(const SaidRecord&) const = default;
};

inline void PrintTo(const SaidRecord& record, std::ostream* out) {
  *out << "{";
  for (const std::int64_t number : record.numbers) *out << number << " ";
  for (const std::string& text : record.texts) {
    *out << "\"";
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && byte < 0x7F) {
        *out << c;
      } else {
        *out << escapedByte(byte);
      }
    }
    *out << "\"";
  }
  *out << "}";
}

namespace said {

// A number field's text as its author reads it; a text that is no number gives a
// value no field can hold, so that it never matches a record.
inline std::int64_t numberOf(std::string text) {
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (text.empty()) return 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    text.erase(0, 1);
  }
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.erase(0, 1);
  }
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, base);
  if (text.empty() || *end != '\0') return std::numeric_limits<std::int64_t>::min();
  return negative ? -value : value;
}

inline std::string columnsOf(const std::string& line, std::size_t first, std::size_t width) {
  return first > line.size() ? std::string() : line.substr(first - 1, width);
}

inline std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

inline std::int64_t littleEndian(const std::string& bytes, std::size_t at, std::size_t size, bool isSigned) {
  std::uint64_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  if (isSigned && size < 8 && (value >> (8 * size - 1)) != 0) value |= ~std::uint64_t{0} << (8 * size);
  return static_cast<std::int64_t>(value);
}

inline std::string textAt(const std::string& bytes, std::size_t at, std::size_t capacity) {
  const std::size_t count = static_cast<std::uint8_t>(bytes[at]);
  return bytes.substr(at + 1, count < capacity ? count : capacity);
}

}  // namespace said

// The records the data lines of a well-formed file say.
inline std::vector<SaidRecord> saidRecords(DtfFile file, const std::string& dtf) {
  using said::columnsOf;
  using said::numberOf;
  using said::trimmed;
  std::vector<SaidRecord> records;
  for (std::size_t at = 0; at < dtf.size();) {
    std::size_t end = dtf.find("\r\n", at);
    if (end == std::string::npos) end = dtf.size();
    const std::string line = dtf.substr(at, end - at);
    at = end + 2;
    if (!line.empty() && line[0] == ';') continue;
    if (file == DtfFile::card && line.rfind("//", 0) == 0) break;
    switch (file) {
      case DtfFile::map:
        records.push_back({{numberOf(columnsOf(line, 4, 2)), numberOf(columnsOf(line, 22, 2))},
                           {trimmed(columnsOf(line, 7, 14))}});
        break;
      case DtfFile::group:
        records.push_back({{numberOf(columnsOf(line, 19, 2))}, {trimmed(columnsOf(line, 4, 14))}});
        break;
      case DtfFile::card:
        records.push_back({{numberOf(columnsOf(line, 4, 2)), numberOf(columnsOf(line, 7, 4)),
                            numberOf(columnsOf(line, 12, 4)), numberOf(columnsOf(line, 17, 6))},
                           {trimmed(columnsOf(line, 24, 64))}});
        break;
    }
  }
  // Past the text a build stores blank records.
  if (file == DtfFile::map) records.resize(51, {{0, 0}, {""}});
  if (file == DtfFile::group) records.resize(13, {{0}, {""}});
  return records;
}

// The records of a dat file.
inline std::vector<SaidRecord> storedRecords(DtfFile file, const std::string& dat) {
  using said::littleEndian;
  using said::textAt;
  std::vector<SaidRecord> records;
  switch (file) {
    case DtfFile::map:
      for (std::size_t at = 0; at + 23 <= dat.size(); at += 23)
        records.push_back({{littleEndian(dat, at, 1, true), littleEndian(dat, at + 17, 4, true)},
                           {textAt(dat, at + 1, 14)}});
      break;
    case DtfFile::group:
      for (std::size_t at = 0; at + 19 <= dat.size(); at += 19)
        records.push_back({{littleEndian(dat, at + 15, 4, true)}, {textAt(dat, at, 14)}});
      break;
    case DtfFile::card:
      // Record 0 is the header; the cards follow it.
      for (std::size_t at = 80; at + 80 <= dat.size(); at += 80)
        records.push_back({{littleEndian(dat, at, 2, true), littleEndian(dat, at + 2, 2, true),
                            littleEndian(dat, at + 4, 2, true), littleEndian(dat, at + 6, 4, true)},
                           {textAt(dat, at + 10, 64)}});
      break;
  }
  return records;
}

}  // namespace datacore::testing
