#include "datacore/group_data.h"

#include "datacore/field_codec.h"
#include "datacore/record_bytes.h"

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
  GroupRecord record;
  record.name = trimTrailingBlanks(fieldText(line, groupNameField));
  record.value = static_cast<std::int16_t>(parseNumber(fieldText(line, groupValueField)).value);
  return record;
}

Text renderGroupLine(int number, const GroupRecord& record) {
  const Text blank(" ");
  return twoDigitText(number) + blank + fixedWidthText(record.name, 14) + blank +
         twoColumnText(record.value) + blank;
}

}  // namespace datacore
