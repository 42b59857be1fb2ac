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
#include <cstring>
#include <string_view>
#include <type_traits>

namespace datacore {

template <std::size_t Capacity>
class ShortString {
  static_assert(Capacity >= 1 && Capacity <= 255, "a ShortString holds 1 to 255 bytes");

 public:
  static constexpr std::size_t capacity = Capacity;

  constexpr ShortString() : bytes_{} {}

  // Takes the first `capacity` bytes of `bytes`; the rest is dropped without a report.
  // (assign fills every byte, so they are not cleared first.)
  constexpr ShortString(std::string_view bytes) { assign(bytes); }  // NOLINT: implicit by design

  // Assignment from a string of another capacity cuts in the same way.
  template <std::size_t Other>
  constexpr ShortString(const ShortString<Other>& other) {  // NOLINT: implicit by design
    assign(other.view());
  }

  // Appends what still fits of `bytes`; the rest is dropped without a report.
  constexpr void append(std::string_view bytes) {
    const std::size_t taken = std::min(bytes.size(), Capacity - count_);
    copyBytes(bytes_.data() + count_, bytes.data(), taken);
    count_ = static_cast<std::uint8_t>(count_ + taken);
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
  // The content in one copy and the bytes after it cleared in one fill, so that
  // they stay zero: a string costs its bytes, not its capacity in steps.
  constexpr void assign(std::string_view bytes) {
    count_ = static_cast<std::uint8_t>(std::min(bytes.size(), Capacity));
    copyBytes(bytes_.data(), bytes.data(), count_);
    if (std::is_constant_evaluated()) {
      for (std::size_t i = count_; i < Capacity; ++i) bytes_[i] = 0;
    } else {
      std::memset(bytes_.data() + count_, 0, Capacity - count_);
    }
  }

  static constexpr void copyBytes(std::uint8_t* to, const char* from, std::size_t count) {
    if (std::is_constant_evaluated()) {
      for (std::size_t i = 0; i < count; ++i) to[i] = static_cast<std::uint8_t>(from[i]);
    } else if (count != 0) {
      std::memcpy(to, from, count);
    }
  }

  std::uint8_t count_ = 0;
  std::array<std::uint8_t, Capacity> bytes_;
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
  Text joined(a);
  joined.append(b.view());
  return joined;
}

}  // namespace datacore
