// One input as a data line of each dtf file, as readLine can deliver it (no CR,
// no 0x1A, at most 255 bytes). Whatever the bytes, the record the builder reads
// from it is rendered by the exporter on a line of the data set's layout, and
// that line reads back to the same record: every value read from a line fits its
// columns again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datacore/card_lines.h"
#include "datacore/group_lines.h"
#include "datacore/map_lines.h"
#include "fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bytes = bytes.substr(0, std::min(bytes.find_first_of("\r\x1A"), std::size_t{255}));
  const datacore::Text line(bytes);

  const datacore::MapRecord place = datacore::parseMapLine(line);
  const datacore::Text mapLine = datacore::renderMapLine(50, place);
  require(mapLine.size() == 24, "a map line has 24 bytes");
  require(datacore::parseMapLine(mapLine) == place, "a map line reads back to its place");

  const datacore::GroupRecord group = datacore::parseGroupLine(line);
  const datacore::Text groupLine = datacore::renderGroupLine(13, group);
  require(groupLine.size() == 21, "a group line has 21 bytes");
  require(datacore::parseGroupLine(groupLine) == group, "a group line reads back to its group");

  const datacore::CardRecord card = datacore::parseCardLine(line);
  const datacore::Text cardLine = datacore::renderCardLine(32767, card);
  require(cardLine.size() == 23 + card.message.size(), "a card line ends with its message");
  require(datacore::parseCardLine(cardLine) == card, "a card line reads back to its card");
  return 0;
}
