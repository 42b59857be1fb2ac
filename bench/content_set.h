#pragma once
// The benchmarks' content sets: a card.dtf of any number of cards, laid out as
// the exporter writes it (heading, a ruler before every twentieth card from the
// first, the end line), with the example map.dtf and group.dtf beside it.
//
// The cards are made from a fixed seed, so every run measures the same bytes:
// numbers across their columns' ranges, messages of 0 to 64 bytes of ASCII and
// Shift_JIS with no trailing blank, so that a build and an export give the
// text back byte for byte.

#include <filesystem>
#include <string>

namespace bench {

// The bytes of card.dtf with `cards` cards.
std::string cardText(int cards);

// Writes map.dtf, group.dtf and card.dtf into `folder`, which must exist.
void writeContentSet(const std::filesystem::path& folder, int cards);

// The bytes of a file, "" when it cannot be read.
std::string fileBytes(const std::filesystem::path& file);

}  // namespace bench
