// floor_build: the least a program can do to turn card.dtf into card.dat under
// the builder's transfer rules, the floor against which the benchmarks measure
// datainit. It reads the text in 128-byte blocks, skips comment lines, stops at
// the end line, and for every card hands the system the card at its record and
// then the header that counts it, each in one positioned write.
//
// It reads what the benchmark's content sets hold: decimal numbers in their
// columns and CR LF line ends. It knows nothing of the other data files, the
// console or failures; any failure ends it with exit code 1.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t recordSize = 80;

struct Line {
  unsigned char bytes[255];
  std::size_t size = 0;
};

// The number in columns first to first + width - 1, 0 when blank.
std::int32_t numberAt(const Line& line, std::size_t first, std::size_t width) {
  std::size_t at = first - 1;
  const std::size_t end = at + width < line.size ? at + width : line.size;
  while (at < end && line.bytes[at] == ' ') ++at;
  bool negative = false;
  if (at < end && line.bytes[at] == '-') {
    negative = true;
    ++at;
  }
  std::int32_t value = 0;
  for (; at < end; ++at) value = value * 10 + (line.bytes[at] - '0');
  return negative ? -value : value;
}

void put16(unsigned char* at, std::int32_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char* at, std::int32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// A blank record: numbers 0, empty message, five blanks of filler.
void clearRecord(unsigned char* record) {
  std::memset(record, 0, recordSize);
  std::memset(record + 75, ' ', 5);
}

bool writeAt(int fd, const unsigned char* bytes, off_t position) {
  return ::pwrite(fd, bytes, recordSize, position) == static_cast<ssize_t>(recordSize);
}

}  // namespace

int main() {
  const int text = ::open("card.dtf", O_RDONLY);
  const int data = ::open("card.dat", O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (text < 0 || data < 0) return 1;

  unsigned char header[recordSize];
  unsigned char card[recordSize];
  clearRecord(header);
  if (!writeAt(data, header, 0)) return 1;

  unsigned char block[128];
  std::size_t used = 0, next = 0;
  Line line;
  bool afterCr = false;
  std::int32_t count = 0;
  for (;;) {
    if (next == used) {
      const ssize_t got = ::read(text, block, sizeof block);
      if (got < 0) return 1;
      if (got == 0) break;
      used = static_cast<std::size_t>(got);
      next = 0;
    }
    const unsigned char byte = block[next++];
    if (afterCr) {
      afterCr = false;
      if (byte == '\n') continue;
    }
    if (byte != '\r') {
      if (line.size < sizeof line.bytes) line.bytes[line.size++] = byte;
      continue;
    }
    afterCr = true;
    if (line.size > 0 && line.bytes[0] == ';') {
      line.size = 0;
      continue;
    }
    if (line.size >= 2 && line.bytes[0] == '/' && line.bytes[1] == '/') break;

    clearRecord(card);
    put16(card + 0, numberAt(line, 4, 2));
    put16(card + 2, numberAt(line, 7, 4));
    put16(card + 4, numberAt(line, 12, 4));
    put32(card + 6, numberAt(line, 17, 6));
    std::size_t message = line.size > 23 ? line.size - 23 : 0;
    if (message > 64) message = 64;
    while (message > 0 && line.bytes[23 + message - 1] == ' ') --message;
    card[10] = static_cast<unsigned char>(message);
    std::memcpy(card + 11, line.bytes + 23, message);
    line.size = 0;

    ++count;
    if (!writeAt(data, card, static_cast<off_t>(count) * static_cast<off_t>(recordSize))) return 1;
    put16(header, count);
    if (!writeAt(data, header, 0)) return 1;
  }
  if (::close(data) != 0 || ::close(text) != 0) return 1;
  return 0;
}
