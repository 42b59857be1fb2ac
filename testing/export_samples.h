#pragma once
// dat files written byte by byte, and the exact dtf files the exporter must make
// of them: most records follow a pattern, hand-picked ones show the edges. The
// expected data lines are laid out here column by column, the fixed lines come
// from their readable forms, so that nothing expected is the exporter's output.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/console_checks.h"
#include "testing/dat_bytes.h"
#include "testing/fixed_texts.h"
#include "testing/memory_host.h"

namespace datacore::testing {

// A dat file and the dtf file the exporter must make of it.
struct ExportSample {
  std::string dat;
  std::string dtf;
};

template <typename... Args>
std::string formatted(const char* format, Args... args) {
  char line[128];
  std::snprintf(line, sizeof line, format, args...);
  return line;
}

// map.dat of 53 records (two more than are exported) and its map.dtf.
inline ExportSample mapSample() {
  ExportSample data;
  std::vector<std::string> expected;
  for (const std::string& heading : mapHeadingTexts()) expected.push_back(heading);
  for (int i = 0; i < 53; ++i) {
    Place place{i % 13 + 1, formatted("PLACE%02d", i), (i * 7) % 100};
    std::string line =
        formatted("%02d %02d %-14s %02d ", i, place.group, place.name.c_str(), static_cast<int>(place.value));
    switch (i) {
      case 3:                                  // negative one-digit numbers keep both columns
        place = {-1, "\x93\x8C\x8B\x9E", -9};  // 東京
        line = "03 -1 \x93\x8C\x8B\x9E" + std::string(10, ' ') + " -9 ";
        break;
      case 7:  // a full name; 100 does not fit two columns
        place = {99, "ABCDEFGHIJKLMN", 100};
        line = "07 99 ABCDEFGHIJKLMN 00 ";
        break;
      case 19:  // bytes after the name and the extra fields carry nothing
        place = {0, "\x95\x5C\x8E\x51\x93\xB9", 0, '#', '\xEE', 0xBEEF};  // 表参道, 0x5C inside
        line = "19 00 \x95\x5C\x8E\x51\x93\xB9" + std::string(8, ' ') + " 00 ";
        break;
      case 20:
        place = {12, " lead", 123456};
        line = "20 12  lead" + std::string(9, ' ') + " 23 ";
        break;
      case 40:  // values no two columns hold, as only a damaged file has them
        place = {-10, "X", -2147483648LL};
        line = "40 0 X" + std::string(13, ' ') + " 21 ";
        break;
      case 50:
        place = {0, "", 0};
        line = "50 00 " + std::string(14, ' ') + " 00 ";
        break;
      default:
        break;
    }
    data.dat += mapRecord(place);
    if (i > 50) continue;
    if (i % 20 == 0) expected.push_back(mapRulerText());
    expected.push_back(line);
  }
  data.dtf = crlfText(expected);
  return data;
}

// group.dat of 15 records and the group.dtf of its first 13.
inline ExportSample groupSample() {
  ExportSample data;
  std::vector<std::string> expected;
  for (const std::string& heading : groupHeadingTexts()) expected.push_back(heading);
  for (int k = 1; k <= 15; ++k) {
    Group group{formatted("GROUP%02d", k), (k * 11) % 100};
    std::string line = formatted("%02d %-14s %02d ", k, group.name.c_str(), static_cast<int>(group.value));
    switch (k) {
      case 1:
        group = {"\x8A\xD6\x93\x8C\x88\xEA", 1};  // 関東一
        line = "01 \x8A\xD6\x93\x8C\x88\xEA" + std::string(8, ' ') + " 01 ";
        break;
      case 5:
        group.value = -3;
        line = "05 GROUP05        -3 ";
        break;
      case 9:
        group.value = 1000;
        line = "09 GROUP09        10 ";
        break;
      case 13:  // a count byte over the capacity takes the 14 stored bytes
        group = {"ABCDEFGHIJKLMN", 7, 200};
        line = "13 ABCDEFGHIJKLMN 07 ";
        break;
      default:
        break;
    }
    data.dat += groupRecord(group);
    if (k <= 13) expected.push_back(line);
  }
  data.dtf = crlfText(expected);
  return data;
}

// Card k and its line; cards 1 to 3 are hand-picked.
struct CardAndLine {
  Card card;
  std::string line;
};

inline CardAndLine numberedCard(int k) {
  // ５マス進む, then x up to the full 64 bytes of a message.
  const std::string full = "\x82\x54\x83\x7D\x83\x58\x90\x69\x82\xDE" + std::string(54, 'x');
  switch (k) {
    case 1:
      return {{-3, -999, 9999, -99999, full}, "01 -3 -999 9999 -99999 " + full};
    case 2:  // 10000 is one byte too wide and moves the later fields
      return {{99, 10000, 0, 999999, ""}, "02 99 10000    0 999999 "};
    case 3:  // seven decimal digits would not fit six columns; hexadecimal does
      return {{0, 0, 0, 1048575, "end", '#', "ZZZZZ"}, "03 00    0    0 $FFFFF end"};
    default: {
      const std::string message = formatted("card %d", k);
      return {{k % 10, k * 3, -k, k * 1000LL, message},
              formatted("%02d %02d %4d %4d %6d %s", k % 100, k % 10, k * 3, -k, k * 1000, message.c_str())};
    }
  }
}

// card.dat: a header counting `count`, with other fields that are not exported,
// and cards 1 to `stored`.
inline std::string cardSampleDat(int count, int stored) {
  std::string dat = cardRecord({count, 7, 8, 9, "header"});
  for (int k = 1; k <= stored; ++k) dat += cardRecord(numberedCard(k).card);
  return dat;
}

// The card.dtf of a header counting `count` (none when it is below 1).
inline std::string cardSampleDtf(int count) {
  std::vector<std::string> expected = {cardHeadingText()};
  for (int k = 1; k <= count; ++k) {
    if (k % 20 == 1) expected.push_back(cardRulerText());
    expected.push_back(numberedCard(k).line);
  }
  expected.push_back("//");
  return crlfText(expected);
}

// The dat files of a complete export, by step (map, group, card): 53 map records
// and 15 groups (two more of each than are exported), a header counting three
// cards and five cards stored.
inline const std::string& sampleDat(int step) {
  static const std::string files[] = {mapSample().dat, groupSample().dat, cardSampleDat(3, 5)};
  return files[step];
}

// The dtf files a complete run makes of them.
inline const std::string& sampleDtf(int step) {
  static const std::string texts[] = {mapSample().dtf, groupSample().dtf, cardSampleDtf(3)};
  return texts[step];
}

// Those dat files in `host`, and the answer y.
inline void putSampleDatFiles(MemoryHost& host) {
  host.input = "y\r\n";
  host.files["map.dat"].bytes = sampleDat(0);
  host.files["group.dat"].bytes = sampleDat(1);
  host.files["card.dat"].bytes = sampleDat(2);
}

}  // namespace datacore::testing
