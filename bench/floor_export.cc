// floor_export: the least a program can do to turn card.dat into card.dtf under
// the exporter's transfer rules, the floor against which the benchmarks measure
// datarestore. It reads the header and then every card in one read each, and
// hands the text to the system in 128-byte blocks: the heading line, a ruler
// before every twentieth card from the first, the card lines and the end line.
//
// It writes what the benchmark's content sets need: every number in the range
// its columns hold. It knows nothing of the other data files, the console or
// failures; any failure ends it with exit code 1.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t recordSize = 80;

std::int16_t get16(const unsigned char* at) { return static_cast<std::int16_t>(at[0] | at[1] << 8); }

std::int32_t get32(const unsigned char* at) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
      static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}

  bool put(const char* bytes, std::size_t size) {
    while (size > 0) {
      std::size_t room = sizeof block_ - used_;
      if (room > size) room = size;
      std::memcpy(block_ + used_, bytes, room);
      used_ += room;
      bytes += room;
      size -= room;
      if (used_ == sizeof block_ && !flush()) return false;
    }
    return true;
  }
  bool line(const char* bytes, std::size_t size) { return put(bytes, size) && put("\r\n", 2); }
  bool flush() {
    if (used_ > 0 && ::write(fd_, block_, used_) != static_cast<ssize_t>(used_)) return false;
    used_ = 0;
    return true;
  }

 private:
  int fd_;
  char block_[128];
  std::size_t used_ = 0;
};

// The decimal text of value right-aligned in `width` bytes at `to`; its length.
std::size_t decimal(char* to, std::int32_t value, std::size_t width) {
  char digits[12];
  std::size_t first = sizeof digits;
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    digits[--first] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--first] = '-';
  const std::size_t length = sizeof digits - first;
  const std::size_t pad = length < width ? width - length : 0;
  std::memset(to, ' ', pad);
  std::memcpy(to + pad, digits + first, length);
  return pad + length;
}

}  // namespace

int main() {
  const int data = ::open("card.dat", O_RDONLY);
  const int text = ::open("card.dtf", O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (data < 0 || text < 0) return 1;

  unsigned char record[recordSize];
  if (::read(data, record, recordSize) != static_cast<ssize_t>(recordSize)) return 1;
  const int count = get16(record);

  static const char heading[] = "; type p1   p2 p3(long) message data";
  static const char ruler[] =
      ";- -- ---- ---- ------ ----------------------------------------------------------------";
  Output out(text);
  if (!out.line(heading, sizeof heading - 1)) return 1;
  char line[128];
  for (int n = 1; n <= count; ++n) {
    if (n % 20 == 1 && !out.line(ruler, sizeof ruler - 1)) return 1;
    if (::read(data, record, recordSize) != static_cast<ssize_t>(recordSize)) return 1;
    // The label: the last two digits of the card number, as the 16-bit sum
    // number + 1000 gives them.
    char label[12];
    decimal(label, static_cast<std::int16_t>(n + 1000), 0);
    std::size_t size = 0;
    line[size++] = label[2];
    line[size++] = label[3];
    line[size++] = ' ';
    const std::int16_t type = get16(record);
    if (type < 0) {
      size += decimal(line + size, type, 2);
    } else {
      char digits[12];
      decimal(digits, type + 100, 0);
      line[size++] = digits[1];
      line[size++] = digits[2];
    }
    line[size++] = ' ';
    size += decimal(line + size, get16(record + 2), 4);
    line[size++] = ' ';
    size += decimal(line + size, get16(record + 4), 4);
    line[size++] = ' ';
    size += decimal(line + size, get32(record + 6), 6);
    line[size++] = ' ';
    const std::size_t message = record[10] < 64 ? record[10] : 64;
    std::memcpy(line + size, record + 11, message);
    if (!out.line(line, size + message)) return 1;
  }
  if (!out.line("//", 2) || !out.flush()) return 1;
  if (::close(text) != 0 || ::close(data) != 0) return 1;
  return 0;
}
