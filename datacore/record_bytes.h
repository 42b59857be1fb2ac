#pragma once
// Little-endian field access for the records' exact byte layouts. Records are
// encoded field by field, so neither the host's endianness nor a compiler's
// struct layout can change a file.

#include <cstddef>
#include <cstdint>

namespace datacore {

inline void putU8(std::uint8_t* at, std::uint8_t v) { at[0] = v; }
inline void putU16(std::uint8_t* at, std::uint16_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putU32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void putI8(std::uint8_t* at, std::int8_t v) { putU8(at, static_cast<std::uint8_t>(v)); }
inline void putI16(std::uint8_t* at, std::int16_t v) { putU16(at, static_cast<std::uint16_t>(v)); }
inline void putI32(std::uint8_t* at, std::int32_t v) { putU32(at, static_cast<std::uint32_t>(v)); }

inline std::uint8_t getU8(const std::uint8_t* at) { return at[0]; }
inline std::uint16_t getU16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
inline std::uint32_t getU32(const std::uint8_t* at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}
inline std::int8_t getI8(const std::uint8_t* at) { return static_cast<std::int8_t>(getU8(at)); }
inline std::int16_t getI16(const std::uint8_t* at) { return static_cast<std::int16_t>(getU16(at)); }
inline std::int32_t getI32(const std::uint8_t* at) { return static_cast<std::int32_t>(getU32(at)); }

}  // namespace datacore
