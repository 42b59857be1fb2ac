// call_everything FOLDER: another program's use of every part of the installed
// datacore, with no run of the tools: the record encoders and decoders, and the
// whole-file calls, which write and read FOLDER/card.dat, and meet a card.dat cut
// short, a missing file and a missing folder as values. What comes back is
// checked against the formats, written out here by hand. Prints each check that
// fails, then the last line "every call returned"; exits 1 if any check failed.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "datacore/card_data.h"
#include "datacore/dat_file.h"
#include "datacore/group_data.h"
#include "datacore/map_data.h"
#include "datacore/version.h"

namespace {

int failures = 0;

void check(bool holds, std::string_view what) {
  if (holds) return;
  std::cout << "FAILED: " << what << '\n';
  ++failures;
}

void checkMap() {
  using namespace datacore;
  MapRecord place;
  place.groupNumber = 1;
  place.name = std::string_view("\x93\x8c\x8b\x9e\x89\x77");  // 東京駅
  place.initialValue = 10;
  const std::string_view bytes("\x01\x06\x93\x8c\x8b\x9e\x89\x77\0\0\0\0\0\0\0\0\0\x0a\0\0\0\0\0",
                               mapRecordSize);
  const auto encoded = encodeMapRecord(place);
  check(std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()) == bytes,
        "encodeMapRecord");
  check(decodeMapRecord(encoded.data()) == place, "decodeMapRecord");
  check(mapRecordCount == 51 && MapDat{}.size() == 51, "51 places");
}

void checkGroup() {
  using namespace datacore;
  GroupRecord group;
  group.name = std::string_view("\x8a\xd6\x93\x8c\x88\xea");  // 関東一
  group.value = -2;
  const auto encoded = encodeGroupRecord(group);
  check(encoded.size() == 19 && encoded[0] == 6 && encoded[15] == 0xfe && encoded[18] == 0xff,
        "encodeGroupRecord");
  check(decodeGroupRecord(encoded.data()) == group, "the group record's encoding");
  check(groupRecordCount == 13, "13 groups");
}

void checkCard() {
  using namespace datacore;
  CardRecord card;
  card.type = 1;
  card.p1 = 100;
  card.message = std::string_view("\x83\x58\x83\x5e\x81\x5b\x83\x67");  // スタート
  check(cardHeader(3).type == 3 && cardHeader(3).message.empty(), "cardHeader");
  check(encodeCardRecord(cardHeader(0))[75] == ' ', "the header's filler is blanks");
  // A damaged count byte over 64 takes the 64 stored bytes and no byte after them.
  auto damaged = encodeCardRecord(card);
  damaged[10] = 0xff;
  const CardRecord read = decodeCardRecord(damaged.data());
  check(read.message.size() == 64 && read.message.view().substr(0, 8) == card.message.view(),
        "a damaged count byte");
  check(maxCardCount == 32767, "a card header counts up to 32767 cards");
}

void checkCardFile(const std::string& folder) {
  using namespace datacore;
  const std::string path = folder + "/card.dat";
  CardDat cards(2);
  cards[0].type = 1;
  cards[0].p3 = -70000;
  cards[0].message = std::string_view("\x87\x40 one");  // ① one
  cards[1].p1 = 9999;
  const DatError written = writeCardDat(path, cards);
  check(!written, "writeCardDat: " + describe(written));
  std::ifstream file(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  check(bytes.size() == 240 && bytes.substr(0, 2) == std::string_view("\x02\x00", 2), "card.dat's header");
  const DatRead<CardDat> read = readCardDat(path);
  check(!read.error && read.records == cards, "readCardDat gives the cards back");

  // The same file cut inside its last card.
  const std::string cut = folder + "/cut.dat";
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, 200);
  const DatRead<CardDat> refused = readCardDat(cut);
  check(refused.error.code == io::shortRead && refused.error.call == DatCall::read &&
            refused.error.record == 2 && refused.records.empty(),
        "a card.dat cut short is refused with 100 at record 2: " + describe(refused.error));
  std::cout << describe(refused.error) << '\n';

  check(readMapDat(folder + "/none.dat").error.code == io::fileNotFound, "a missing file is 2");
  const DatError noFolder = writeGroupDat(folder + "/none/group.dat", {});
  check(noFolder.code == io::pathNotFound && noFolder.call == DatCall::create, "a missing folder is 3");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: call_everything FOLDER\n";
    return 2;
  }
  std::cout << "datacore " << datacore::version << '\n';
  checkMap();
  checkGroup();
  checkCard();
  checkCardFile(argv[1]);
  std::cout << "every call returned\n";
  return failures == 0 ? 0 : 1;
}
