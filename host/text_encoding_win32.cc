#include <windows.h>

#include "host/text_encoding.h"

namespace datacore {
namespace {

constexpr UINT toolsCodePage = 932;

// Through UTF-16, which both code page functions speak; they refuse what does
// not convert rather than put a default character in its place.
std::optional<std::string> converted(UINT to, UINT from, std::string_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring middle(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), size, middle.data(), wide);
  BOOL lost = FALSE;
  BOOL* lostAt = to == CP_UTF8 ? nullptr : &lost;  // UTF-8 takes no default character
  const DWORD flags = to == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  const int bytes = WideCharToMultiByte(to, flags, middle.data(), wide, nullptr, 0, nullptr, lostAt);
  if (bytes <= 0 || lost) return std::nullopt;
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(to, flags, middle.data(), wide, out.data(), bytes, nullptr, lostAt);
  if (lost) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> cp932FromUtf8(std::string_view text) {
  return converted(toolsCodePage, CP_UTF8, text);
}

std::optional<std::string> utf8FromCp932(std::string_view bytes) {
  return converted(CP_UTF8, toolsCodePage, bytes);
}

bool cp932Converts() { return IsValidCodePage(toolsCodePage) != 0; }

}  // namespace datacore
