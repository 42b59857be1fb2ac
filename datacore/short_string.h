#pragma once
// ShortString: a length-prefixed byte string whose capacity is part of its type.
//
// The tools hold lines, fields and names in ShortStrings, in memory and inside
// records. Everything counts bytes: Shift_JIS passes through untouched, and a cut
// may separate the two bytes of a character (the lead byte then ends the string).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace datacore {

template <std::size_t Capacity>
class ShortString {
  static_assert(Capacity >= 1 && Capacity <= 255, "a ShortString holds 1 to 255 bytes");

 public:
  static constexpr std::size_t capacity = Capacity;

  constexpr ShortString() = default;

  // Takes the first `capacity` bytes of `bytes`; the rest is dropped without a report.
  constexpr ShortString(std::string_view bytes) { assign(bytes); }  // NOLINT: implicit by design

  // Assignment from a string of another capacity cuts in the same way.
  template <std::size_t Other>
  constexpr ShortString(const ShortString<Other>& other) {  // NOLINT: implicit by design
    assign(other.view());
  }

  constexpr std::size_t size() const { return count_; }
  constexpr bool empty() const { return count_ == 0; }

  // The content bytes; the bytes after them are always zero in memory.
  std::string_view view() const { return {reinterpret_cast<const char*>(bytes_.data()), count_}; }
  constexpr std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }

  // Writes the record form: the count byte, then all `capacity` bytes.
  void encodeTo(std::uint8_t* field) const {
    field[0] = count_;
    std::copy(bytes_.begin(), bytes_.end(), field + 1);
  }

  // Reads the record form. A count byte over the capacity (found only in damaged
  // files) takes the field's stored bytes and never a byte outside the field.
  static ShortString decodeFrom(const std::uint8_t* field) {
    const std::size_t count = std::min<std::size_t>(field[0], Capacity);
    return ShortString(std::string_view(reinterpret_cast<const char*>(field + 1), count));
  }

  static constexpr std::size_t encodedSize = Capacity + 1;

 private:
  constexpr void assign(std::string_view bytes) {
    count_ = static_cast<std::uint8_t>(std::min(bytes.size(), Capacity));
    for (std::size_t i = 0; i < Capacity; ++i)
      bytes_[i] = i < count_ ? static_cast<std::uint8_t>(bytes[i]) : 0;
  }

  std::uint8_t count_ = 0;
  std::array<std::uint8_t, Capacity> bytes_{};
};

// A line, a field, a number's text: the widest ShortString.
using Text = ShortString<255>;

// Equality is byte for byte, whatever the capacities.
template <std::size_t A, std::size_t B>
bool operator==(const ShortString<A>& a, const ShortString<B>& b) {
  return a.view() == b.view();
}

// Concatenation keeps the first 255 bytes of a followed by b.
template <std::size_t A, std::size_t B>
Text operator+(const ShortString<A>& a, const ShortString<B>& b) {
  std::array<char, 255> joined{};
  const std::size_t fromA = a.size();
  const std::size_t fromB = std::min(b.size(), joined.size() - fromA);
  std::copy_n(a.view().data(), fromA, joined.data());
  std::copy_n(b.view().data(), fromB, joined.data() + fromA);
  return Text(std::string_view(joined.data(), fromA + fromB));
}

// 'a' to 'z' become 'A' to 'Z'; every other byte, Shift_JIS bytes included, is unchanged.
constexpr std::uint8_t upperCaseLetter(std::uint8_t b) {
  return (b >= 0x61 && b <= 0x7A) ? static_cast<std::uint8_t>(b - 0x20) : b;
}

}  // namespace datacore
