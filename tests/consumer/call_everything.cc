// call_everything FOLDER: another program's use of every part of the installed
// datacore, with no run of the tools: the field codec, the line mappings and the
// fixed texts of each dtf file, the record encoders and decoders, and the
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
#include "datacore/field_codec.h"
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

void checkCodec() {
  using namespace datacore;
  check(columnView("00 01 abc", 4, 2) == "01", "columnView takes columns 4-5");
  check(columnText(Text(std::string_view("ab")), 5, 3).empty(), "a field past the line's end is empty");
  check(trimTrailingBlanks(Text(std::string_view("a \x81\x40  "))).view() == "a \x81\x40",
        "only 0x20 blanks are trimmed");
  check(fixedWidthText(Text(std::string_view("ab")), 4).view() == "ab  ", "fixedWidthText fills with blanks");
  check(parseNumber(std::string_view("  -$ff")).value == -255, "parseNumber reads -$ff");
  const ParsedNumber trailing = parseNumber(std::string_view("5 "));
  check(trailing.value == 0 && trailing.errorPosition == 2, "a trailing blank is an error at position 2");
  check(plainNumber(-12).view() == "-12", "plainNumber");
  check(paddedNumber(7, 4).view() == "   7", "paddedNumber");
  check(twoDigitText(5).view() == "05" && twoDigitText(100).view() == "00", "twoDigitText");
  check(twoColumnText(-3).view() == "-3", "twoColumnText");
  check(isCommentLine(Text(std::string_view(";x"))) && !isCommentLine(Text()), "isCommentLine");
}

void checkMap() {
  using namespace datacore;
  // 00 01 東京駅         10
  const std::string_view line = "00 01 \x93\x8c\x8b\x9e\x89\x77         10 ";
  const MapRecord place = parseMapLine(Text(line));
  check(place.groupNumber == 1 && place.initialValue == 10 && place.name.view() == "\x93\x8c\x8b\x9e\x89\x77",
        "parseMapLine");
  check(renderMapLine(0, place).view() == line, "renderMapLine gives the line back");
  const std::string_view bytes("\x01\x06\x93\x8c\x8b\x9e\x89\x77\0\0\0\0\0\0\0\0\0\x0a\0\0\0\0\0",
                               mapRecordSize);
  const auto encoded = encodeMapRecord(place);
  check(std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()) == bytes,
        "encodeMapRecord");
  check(decodeMapRecord(encoded.data()) == place, "decodeMapRecord");
  check(mapHeadingLines.size() == 4 && mapHeadingLines[0].size() == 58, "the map's heading lines");
  check(mapRulerLine.view() == ";- -- -------------- -- ----------------------------------", "mapRulerLine");
}

void checkGroup() {
  using namespace datacore;
  // 01 関東一         01
  const std::string_view line = "01 \x8a\xd6\x93\x8c\x88\xea         01 ";
  const GroupRecord group = parseGroupLine(Text(line));
  check(group.value == 1 && group.name.view() == "\x8a\xd6\x93\x8c\x88\xea", "parseGroupLine");
  check(renderGroupLine(1, group).view() == line, "renderGroupLine gives the line back");
  check(decodeGroupRecord(encodeGroupRecord(group).data()) == group, "the group record's encoding");
  check(groupHeadingLines[1].view() == ";- -------------- --", "the group ruler");
}

void checkCard() {
  using namespace datacore;
  // 01 01  100    0      0 スタートへ進む
  const std::string_view line =
      "01 01  100    0      0 \x83\x58\x83\x5e\x81\x5b\x83\x67\x82\xd6\x90\x69\x82\xde";
  const CardRecord card = parseCardLine(Text(line));
  check(card.type == 1 && card.p1 == 100 && card.p2 == 0 && card.p3 == 0 && card.message.size() == 14,
        "parseCardLine");
  check(renderCardLine(1, card).view() == line, "renderCardLine gives the line back");
  check(cardNumberText(100).view() == "00", "card 100's label");
  check(isCardEndLine(cardEndLine) && cardEndLine.view() == "//", "the end line");
  check(cardHeadingLine.view() == "; type p1   p2 p3(long) message data", "cardHeadingLine");
  check(cardRulerLine.size() == 87, "cardRulerLine");
  check(cardHeader(3).type == 3 && cardHeader(3).message.empty(), "cardHeader");
  // A damaged count byte over 64 takes the 64 stored bytes and no byte after them.
  auto damaged = encodeCardRecord(card);
  damaged[10] = 0xff;
  const CardRecord read = decodeCardRecord(damaged.data());
  check(read.message.size() == 64 && read.message.view().substr(0, 14) == card.message.view(),
        "a damaged count byte");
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
  checkCodec();
  checkMap();
  checkGroup();
  checkCard();
  checkCardFile(argv[1]);
  std::cout << "every call returned\n";
  return failures == 0 ? 0 : 1;
}
