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

}  // namespace datacore
