#include "bench/content_set.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace bench {
namespace {

// A number from `low` to `high` drawn from the generator's raw output, the same
// on every library (the distributions of <random> are not).
int drawn(std::mt19937& random, int low, int high) {
  return low + static_cast<int>(random() % static_cast<std::uint32_t>(high - low + 1));
}

std::string message(std::mt19937& random) {
  const int length = drawn(random, 0, 64);
  std::string bytes;
  while (static_cast<int>(bytes.size()) < length) {
    if (length - static_cast<int>(bytes.size()) >= 2 && drawn(random, 0, 2) != 0) {
      bytes += static_cast<char>(drawn(random, 0x81, 0x9F));  // a Shift_JIS lead byte
      bytes += static_cast<char>(drawn(random, 0x40, 0x7E));
    } else {
      bytes += static_cast<char>(drawn(random, 'A', 'z'));
    }
  }
  if (!bytes.empty() && bytes.back() == ' ') bytes.back() = '.';
  // Nor a full-width blank at the end, which a build keeps and the check tells.
  if (bytes.ends_with("\x81\x40")) bytes.back() = '\x41';
  return bytes;
}

}  // namespace

std::string cardText(int cards) {
  std::mt19937 random(20240601);
  std::string text = "; type p1   p2 p3(long) message data\r\n";
  text.reserve(static_cast<std::size_t>(cards) * 64 + 4096);
  const std::string ruler = ";- -- ---- ---- ------ " + std::string(64, '-') + "\r\n";
  for (int n = 1; n <= cards; ++n) {
    if (n % 20 == 1) text += ruler;
    // The label is the last two digits of number + 1000 as a 16-bit sum; the
    // builder never reads it.
    char label[12];
    std::snprintf(label, sizeof label, "%d", static_cast<std::int16_t>(n + 1000));
    const int type = drawn(random, -9, 99);
    char line[64];
    std::snprintf(line, sizeof line, "%c%c %s %4d %4d %6d ", label[2], label[3],
                  type < 0 ? std::to_string(type).c_str() : std::to_string(type + 100).substr(1).c_str(),
                  drawn(random, -999, 9999), drawn(random, -999, 9999), drawn(random, -99999, 999999));
    text += line;
    text += message(random);
    text += "\r\n";
  }
  return text + "//\r\n";
}

void writeContentSet(const std::filesystem::path& folder, int cards) {
  for (const char* name : {"map.dtf", "group.dtf"})
    std::filesystem::copy_file(std::filesystem::path(EXAMPLES_DIR) / name, folder / name,
                               std::filesystem::copy_options::overwrite_existing);
  std::ofstream(folder / "card.dtf", std::ios::binary) << cardText(cards);
}

std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace bench
