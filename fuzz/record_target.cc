// One input as a map, a group and a card record, as a damaged or foreign dat file
// can hold them. Whatever the bytes, the exporter renders each on a line of its
// data set's layout, and the builder reads that line back to the same value in
// every field that fits its columns; the fields no dtf line carries (the map's
// extra byte and word, the card's filler) come back as the builder writes them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datacore/card_lines.h"
#include "datacore/group_lines.h"
#include "datacore/map_lines.h"
#include "fuzz/require.h"

namespace {

bool within(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

// A text field fits its columns when readLine keeps it on its line (no CR, no
// 0x1A) and the builder's trimming leaves it whole (no trailing blank).
template <std::size_t N>
bool fits(const datacore::ShortString<N>& text) {
  const std::string_view bytes = text.view();
  return bytes.find_first_of("\r\x1A") == std::string_view::npos && !bytes.ends_with(' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, datacore::cardRecordSize> bytes{};
  for (std::size_t i = 0; i < size && i < bytes.size(); ++i) bytes[i] = data[i];

  const datacore::MapRecord place = datacore::decodeMapRecord(bytes.data());
  const datacore::Text mapLine = datacore::renderMapLine(0, place);
  require(mapLine.size() <= 24, "a map line stays within its 24 columns");
  const datacore::MapRecord placeBack = datacore::parseMapLine(mapLine);
  if (within(place.groupNumber, -9, 99)) require(placeBack.groupNumber == place.groupNumber, "map group");
  if (fits(place.name) && within(place.groupNumber, -9, 99))
    require(placeBack.name == place.name, "map name");
  if (within(place.initialValue, -9, 99) && within(place.groupNumber, -9, 99))
    require(placeBack.initialValue == place.initialValue, "map initial value");
  require(placeBack.extraByte == 0 && placeBack.extraWord == 0, "map extras are built as 0");

  const datacore::GroupRecord group = datacore::decodeGroupRecord(bytes.data());
  const datacore::Text groupLine = datacore::renderGroupLine(1, group);
  require(groupLine.size() <= 21, "a group line stays within its 21 columns");
  const datacore::GroupRecord groupBack = datacore::parseGroupLine(groupLine);
  if (fits(group.name)) require(groupBack.name == group.name, "group name");
  if (within(group.value, -9, 99)) require(groupBack.value == group.value, "group value");

  const datacore::CardRecord card = datacore::decodeCardRecord(bytes.data());
  const datacore::Text cardLine = datacore::renderCardLine(1, card);
  const datacore::CardRecord cardBack = datacore::parseCardLine(cardLine);
  // A number too wide for its columns shifts the ones after it.
  const bool typeFits = within(card.type, -9, 99);
  const bool p1Fits = typeFits && within(card.p1, -999, 9999);
  const bool p2Fits = p1Fits && within(card.p2, -999, 9999);
  const bool p3Fits = p2Fits && within(card.p3, -99999, 0xFFFFF);
  if (typeFits) require(cardBack.type == card.type, "card type");
  if (p1Fits) require(cardBack.p1 == card.p1, "card p1");
  if (p2Fits) require(cardBack.p2 == card.p2, "card p2");
  if (p3Fits) require(cardBack.p3 == card.p3, "card p3");
  if (p3Fits) require(cardLine.size() == 23 + card.message.size(), "a card line ends with its message");
  if (p3Fits && fits(card.message)) require(cardBack.message == card.message, "card message");
  require(cardBack.filler == datacore::cardHeader(0).filler, "card filler is built as five blanks");
  return 0;
}
