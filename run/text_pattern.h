#pragma once
// The tools' own messages are written as whole patterns with numbered places,
// "%1: %2", so that each message's wording stands in one place and a
// translation may put the places in another order.

#include <initializer_list>
#include <string>
#include <string_view>

namespace datacore {

// The pattern with %1 to %9 replaced by the values in their order and %% by
// one %. A place without a value stays empty.
std::string fillPattern(std::string_view pattern, std::initializer_list<std::string_view> values);

// The same text as pieces handed to `put` in their order, made without memory
// of its own (for a run that has none left).
template <typename Put>
void putPatternPieces(std::string_view pattern, std::initializer_list<std::string_view> values, Put&& put) {
  std::size_t from = 0;  // the start of the pattern's text not yet put
  for (std::size_t at = 0; at + 1 < pattern.size(); ++at) {
    if (pattern[at] != '%') continue;
    const char next = pattern[at + 1];
    if (next != '%' && (next < '1' || next > '9')) continue;
    put(pattern.substr(from, at - from));
    if (next == '%') {
      put("%");
    } else if (const auto place = static_cast<std::size_t>(next - '1'); place < values.size()) {
      put(values.begin()[place]);
    }
    from = ++at + 1;
  }
  put(pattern.substr(from));
}

}  // namespace datacore
