#include "datacore/map_data.h"

#include "datacore/field_codec.h"
#include "datacore/record_bytes.h"

namespace datacore {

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

MapRecord parseMapLine(const Text& line) {
  MapRecord record;
  record.groupNumber = static_cast<std::int8_t>(parseNumber(fieldText(line, mapGroupField)).value);
  record.name = trimTrailingBlanks(fieldText(line, mapNameField));
  record.initialValue = static_cast<std::int16_t>(parseNumber(fieldText(line, mapValueField)).value);
  return record;
}

Text renderMapLine(int position, const MapRecord& record) {
  const Text blank(" ");
  return twoDigitText(position) + blank + twoColumnText(record.groupNumber) + blank +
         fixedWidthText(record.name, 14) + blank + twoColumnText(record.initialValue) + blank;
}

}  // namespace datacore
