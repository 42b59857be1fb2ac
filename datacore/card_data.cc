#include "datacore/card_data.h"

#include <algorithm>

#include "card_lines.h"
#include "field_codec.h"
#include "record_bytes.h"

namespace datacore {
namespace {

// The sum wraps as it does in the 16-bit counters of the card files.
std::int16_t plus16(std::int16_t value, std::uint16_t addend) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value + addend));
}

// p3 in its six columns. They hold up to $FFFFF (1048575) as the builder reads
// them, but from 1000000 on the decimal text takes seven bytes and would shift
// the message one column; those values are written in hexadecimal, six bytes
// that read back to the same number.
void appendSixColumns(LineBuilder& line, std::int32_t value) {
  if (value <= 999999 || value > 0xFFFFF) return line.appendPaddedNumber(value, 6);
  char hex[6] = {'$'};
  for (int i = 5; i >= 1; --i, value >>= 4) hex[i] = "0123456789ABCDEF"[value & 0xF];
  line.append(std::string_view(hex, sizeof hex));
}

// The card's label in columns 1-2.
void appendCardNumber(LineBuilder& line, int number) {
  line.appendNumberColumns(plus16(static_cast<std::int16_t>(number), 1000), 3, 2);
}

}  // namespace

std::array<std::uint8_t, cardRecordSize> encodeCardRecord(const CardRecord& record) {
  std::array<std::uint8_t, cardRecordSize> bytes{};
  putI16(&bytes[0], record.type);
  putI16(&bytes[2], record.p1);
  putI16(&bytes[4], record.p2);
  putI32(&bytes[6], record.p3);
  record.message.encodeTo(&bytes[10]);
  std::copy(record.filler.begin(), record.filler.end(), &bytes[75]);
  return bytes;
}

CardRecord decodeCardRecord(const std::uint8_t* bytes) {
  CardRecord record;
  record.type = getI16(&bytes[0]);
  record.p1 = getI16(&bytes[2]);
  record.p2 = getI16(&bytes[4]);
  record.p3 = getI32(&bytes[6]);
  record.message = ShortString<64>::decodeFrom(&bytes[10]);
  std::copy_n(&bytes[75], record.filler.size(), record.filler.begin());
  return record;
}

CardRecord cardHeader(std::int16_t count) {
  CardRecord header;
  header.type = count;
  return header;
}

bool isCardEndLine(const Text& line) { return line.size() >= 2 && line[0] == '/' && line[1] == '/'; }

CardRecord parseCardLine(const Text& line) {
  const std::string_view bytes = line.view();
  CardRecord record;
  record.type = static_cast<std::int16_t>(parseNumber(fieldView(bytes, cardTypeField)).value);
  record.p1 = static_cast<std::int16_t>(parseNumber(fieldView(bytes, cardP1Field)).value);
  record.p2 = static_cast<std::int16_t>(parseNumber(fieldView(bytes, cardP2Field)).value);
  record.p3 = parseNumber(fieldView(bytes, cardP3Field)).value;
  record.message = withoutTrailingBlanks(fieldView(bytes, cardMessageField));
  return record;
}

Text cardNumberText(int number) {
  LineBuilder line;
  appendCardNumber(line, number);
  return line.text();
}

void renderCardLine(int number, const CardRecord& record, LineBuilder& line) {
  line.clear();
  appendCardNumber(line, number);
  line.appendBlank();
  // type + 100 is formed in 16 bits; handing appendTwoColumns that sum less 100
  // makes its own 32-bit sum come out the same.
  line.appendTwoColumns(plus16(record.type, 100) - 100);
  line.appendBlank();
  line.appendPaddedNumber(record.p1, 4);
  line.appendBlank();
  line.appendPaddedNumber(record.p2, 4);
  line.appendBlank();
  appendSixColumns(line, record.p3);
  line.appendBlank();
  line.append(record.message.view());
}

Text renderCardLine(int number, const CardRecord& record) {
  LineBuilder line;
  renderCardLine(number, record, line);
  return line.text();
}

}  // namespace datacore
