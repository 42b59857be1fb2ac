#pragma once
// Whole texts from one encoding into the other, through the system's own
// converter (the C library's iconv on POSIX, the code page functions of
// KERNEL32 on Windows). The console and the dtf files speak code page 932; the
// translations are kept in UTF-8, and JSON speaks UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace datacore {

// The code page 932 bytes of UTF-8 text, or nothing when a character has none
// there or the text is no UTF-8.
std::optional<std::string> cp932FromUtf8(std::string_view text);

// The UTF-8 text of code page 932 bytes, or nothing when a byte begins no
// character of the code page.
std::optional<std::string> utf8FromCp932(std::string_view bytes);

// Whether the system can convert code page 932 at all: a C library without its
// module for it (or a Windows without the code page) converts nothing, and both
// functions above then give nothing for any text.
bool cp932Converts();

}  // namespace datacore
