#pragma once
// The card data set: any number of cards, each with a type, three parameters and
// a message.
//
// card.dat holds the card header (cardHeader) at record 0 and card k at record
// k, each in the exact byte layout of encodeCardRecord; readCardDat and
// writeCardDat (dat_file.h) read and write the whole file.

#include <array>
#include <cstddef>
#include <cstdint>

#include "datacore/short_string.h"

namespace datacore {

struct CardRecord {
  std::int16_t type = 0;  // in the card header: the number of cards
  std::int16_t p1 = 0;
  std::int16_t p2 = 0;
  std::int32_t p3 = 0;
  ShortString<64> message;
  std::array<std::uint8_t, 5> filler = {' ', ' ', ' ', ' ', ' '};

  bool operator==(const CardRecord&) const = default;
};

inline constexpr std::size_t cardRecordSize = 80;

// The card header counts cards in 16 signed bits: a card list holds at most this many.
inline constexpr int maxCardCount = 32767;

// The record's bytes: type, p1, p2, p3, message (count byte and 64 bytes) and
// filler, little-endian, back to back.
std::array<std::uint8_t, cardRecordSize> encodeCardRecord(const CardRecord& record);

// Reads cardRecordSize bytes. A message count byte over 64 takes the 64 stored
// bytes.
CardRecord decodeCardRecord(const std::uint8_t* bytes);

// Record 0 of card.dat: `count` cards (none when 0 or less), every other field
// 0 or empty, filler five blanks.
CardRecord cardHeader(std::int16_t count);

}  // namespace datacore
