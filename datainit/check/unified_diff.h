#pragma once
// A unified diff of a file's bytes, as patch -p1 and git apply take it: the
// lines end at LF and keep every other byte (a CR, Shift_JIS), and a last line
// without an LF is marked as diff marks it.

#include <string>
#include <string_view>

namespace datainit {

// The diff that makes `before` into `after`, for the file `path` (named
// a/PATH and b/PATH), with three lines of context; "" when they are the same.
std::string unifiedDiff(std::string_view path, std::string_view before, std::string_view after);

// The lines the diff compares one by one; past that many differing lines
// between the first and the last change, the lines between them are one change.
inline constexpr std::size_t diffEditLimit = 2000;

}  // namespace datainit
