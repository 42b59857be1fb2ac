#include "run/text_pattern.h"

#include <vector>

namespace datacore {

std::string fillPattern(std::string_view pattern, std::initializer_list<std::string_view> values) {
  const std::vector<std::string_view> given(values);
  std::string text;
  text.reserve(pattern.size() + 32);
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const char c = pattern[at];
    if (c != '%' || at + 1 == pattern.size()) {
      text += c;
      continue;
    }
    const char next = pattern[at + 1];
    if (next == '%') {
      text += '%';
      ++at;
    } else if (next >= '1' && next <= '9') {
      const auto place = static_cast<std::size_t>(next - '1');
      if (place < given.size()) text += given[place];
      ++at;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace datacore
