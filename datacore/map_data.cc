/*
 * Converts a MapRecord to and from its 23 stored bytes and its text line of fixed columns. The
 * byte form carries every field; the text form leaves out extraByte and extraWord, so a parsed
 * record has 0 in both.
 */
#include "datacore/map_data.h"

#include "field_codec.h"
#include "map_lines.h"
#include "record_bytes.h"

namespace datacore {

// The name's count byte and 14 bytes fill offsets 1 to 15, which puts extraByte at 16. These
// offsets must match those in decodeMapRecord.
std::array<std::uint8_t, mapRecordSize> encodeMapRecord(const MapRecord& record) {
  std::array<std::uint8_t, mapRecordSize> bytes{};
  putI8(&bytes[0], record.groupNumber);
  record.name.encodeTo(&bytes[1]);
  putU8(&bytes[16], record.extraByte);
  putI32(&bytes[17], record.initialValue);
  putU16(&bytes[21], record.extraWord);
  return bytes;
}

MapRecord decodeMapRecord(const std::uint8_t* bytes) {
  MapRecord record;
  record.groupNumber = getI8(&bytes[0]);
  record.name = ShortString<14>::decodeFrom(&bytes[1]);
  record.extraByte = getU8(&bytes[16]);
  record.initialValue = getI32(&bytes[17]);
  record.extraWord = getU16(&bytes[21]);
  return record;
}

// The position at the start of the line is not read, so the caller must keep track of which place
// a line belongs to.
MapRecord parseMapLine(const Text& line) {
  const std::string_view bytes = line.view();
  MapRecord record;
  record.groupNumber = static_cast<std::int8_t>(parseNumber(fieldView(bytes, mapGroupField)).value);
  record.name = withoutTrailingBlanks(fieldView(bytes, mapNameField));
  record.initialValue = static_cast<std::int16_t>(parseNumber(fieldView(bytes, mapValueField)).value);
  return record;
}

// Clears the builder first, so one builder can serve many lines.
void renderMapLine(int position, const MapRecord& record, LineBuilder& line) {
  line.clear();
  line.appendTwoDigits(position);
  line.appendBlank();
  line.appendTwoColumns(record.groupNumber);
  line.appendBlank();
  line.appendFixedWidth(record.name.view(), 14);
  line.appendBlank();
  line.appendTwoColumns(record.initialValue);
  line.appendBlank();
}

Text renderMapLine(int position, const MapRecord& record) {
  LineBuilder line;
  renderMapLine(position, record, line);
  return line.text();
}

}  // namespace datacore
