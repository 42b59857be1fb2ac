#pragma once
// The tools' failure numbers, which the library's calls hand back and the tools
// stop with. Below 100 they are the DOS file-function codes, kept on every
// system; a system's own errors are mapped onto them by meaning, in one table
// for POSIX and one for Windows.

#include <cstdint>

namespace datacore {

using IoCode = std::uint16_t;  // 0: no failure

namespace io {
inline constexpr IoCode ok = 0;
inline constexpr IoCode fileNotFound = 2;
inline constexpr IoCode pathNotFound = 3;
inline constexpr IoCode tooManyOpenFiles = 4;
inline constexpr IoCode accessDenied = 5;
inline constexpr IoCode invalidHandle = 6;
inline constexpr IoCode notEnoughMemory = 8;
inline constexpr IoCode fileExists = 80;
inline constexpr IoCode shortRead = 100;
inline constexpr IoCode shortWrite = 101;
inline constexpr IoCode fileNotOpen = 103;
inline constexpr IoCode notOpenForReading = 104;
inline constexpr IoCode notOpenForWriting = 105;
inline constexpr IoCode brokenPipe = 109;
// Device failures are 150 + the DOS critical-error code.
inline constexpr IoCode writeProtected = 150;
inline constexpr IoCode driveNotReady = 152;
inline constexpr IoCode generalFailure = 162;
// Not a file failure: the card list is longer than the card header can count.
inline constexpr IoCode rangeError = 201;
}  // namespace io

}  // namespace datacore
