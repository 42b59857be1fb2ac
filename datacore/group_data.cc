/*
 * Converts a group between its stored record and its dtf line, in both directions. Encoding and
 * decoding share one byte layout, the name from byte 0 and the value from byte 15, so the two must
 * change together.
 */
#include "datacore/group_data.h"

#include "field_codec.h"
#include "group_lines.h"
#include "record_bytes.h"

namespace datacore {

std::array<std::uint8_t, groupRecordSize> encodeGroupRecord(const GroupRecord& record) {
  std::array<std::uint8_t, groupRecordSize> bytes{};
  record.name.encodeTo(&bytes[0]);
  putI32(&bytes[15], record.value);
  return bytes;
}

GroupRecord decodeGroupRecord(const std::uint8_t* bytes) {
  GroupRecord record;
  record.name = ShortString<14>::decodeFrom(&bytes[0]);
  record.value = getI32(&bytes[15]);
  return record;
}

GroupRecord parseGroupLine(const Text& line) {
  const std::string_view bytes = line.view();
  GroupRecord record;
  record.name = withoutTrailingBlanks(fieldView(bytes, groupNameField));
  // Only the number is taken: text that parseNumber rejects, such as a left-aligned "7 ", arrives
  // here as 0.
  record.value = static_cast<std::int16_t>(parseNumber(fieldView(bytes, groupValueField)).value);
  return record;
}

void renderGroupLine(int number, const GroupRecord& record, LineBuilder& line) {
  line.clear();
  line.appendTwoDigits(number);
  line.appendBlank();
  // Padding to 14 fills columns 4 to 17, which keeps the value at column 19 for short names.
  line.appendFixedWidth(record.name.view(), 14);
  line.appendBlank();
  line.appendTwoColumns(record.value);
  line.appendBlank();
}

Text renderGroupLine(int number, const GroupRecord& record) {
  LineBuilder line;
  renderGroupLine(number, record, line);
  return line.text();
}

}  // namespace datacore
