#pragma once
// An encoder independent of the code under test: glibc's iconv turns the
// readable (UTF-8) form of a fixed line into the Shift_JIS bytes it must have,
// and Shift_JIS text into UTF-8.

#include <iconv.h>
#include <stdexcept>
#include <string>
#include <string_view>

namespace datacore::testing {

inline std::string convertedText(std::string_view text, const char* toCode, const char* fromCode) {
  iconv_t converter = iconv_open(toCode, fromCode);
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no SHIFT_JIS in iconv");
  std::string in(text);
  std::string out(in.size() * 3 + 4, '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t fromLeft = in.size();
  std::size_t toLeft = out.size();
  const std::size_t result = iconv(converter, &from, &fromLeft, &to, &toLeft);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1) || fromLeft != 0)
    throw std::runtime_error("iconv cannot encode: " + in);
  out.resize(out.size() - toLeft);
  return out;
}

inline std::string shiftJisFromUtf8(std::string_view utf8) {
  return convertedText(utf8, "SHIFT_JIS", "UTF-8");
}

// The other way, as an editor saves a Shift_JIS file in UTF-8.
inline std::string utf8FromShiftJis(std::string_view bytes) {
  return convertedText(bytes, "UTF-8", "SHIFT_JIS");
}

}  // namespace datacore::testing
