#pragma once
// A card.dtf of many cards, the cards card.dat stores of it, and the check that
// a card.dat a run left behind counts only the cards that are there whole.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/dat_bytes.h"
#include "testing/dtf_lines.h"

namespace datacore::testing {

// card.dtf with `count` cards after a comment line; card i is of type 1 and
// carries i in p3 and "card i" as its message.
inline std::string manyCards(int count) {
  std::string text = "; many cards\r\n";
  text.reserve(static_cast<std::size_t>(count) * 30 + 20);
  for (int i = 1; i <= count; ++i) {
    const std::string p3 = std::to_string(i);
    text += cardDataLine("01", "01", "0", "0", p3, "card " + p3) + "\r\n";
  }
  return text + "//\r\n";
}

// The cards of manyCards(count), as card.dat stores them.
inline std::vector<Card> manyCardsStored(int count) {
  std::vector<Card> cards;
  for (int i = 1; i <= count; ++i)
    cards.push_back({.type = 1, .p3 = i, .message = "card " + std::to_string(i)});
  return cards;
}

// The header of `file`, a card.dat a stopped run left, never counts more than
// the complete cards after it, each as in `complete`: a run stopped between a
// card and the header after it leaves one card more, and what follows them is
// at most a part of the next card. Before the first card the header counts none.
inline void expectCountsOnlyCompleteCards(const std::string& file, const std::string& complete) {
  const std::string firstHeader = std::string(2, '\0') + complete.substr(2, 78);
  if (file.size() < 80) {
    EXPECT_EQ(file, firstHeader.substr(0, file.size()));
    return;
  }
  const auto count =
      static_cast<std::size_t>(static_cast<std::uint8_t>(file[0]) | static_cast<std::uint8_t>(file[1]) << 8);
  ASSERT_LE((count + 1) * 80, file.size()) << "the header counts a missing card";
  ASSERT_LE(file.size(), (count + 2) * 80) << "a complete card the header does not count";
  EXPECT_EQ(file.substr(2), complete.substr(2, file.size() - 2));
}

}  // namespace datacore::testing
