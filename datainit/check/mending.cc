#include "datainit/check/mending.h"

#include <algorithm>
#include <map>

namespace datainit {

namespace {

// Edits in the order of the file, each within the bytes and after the one before.
bool wellFormed(const Fix& fix, std::uint64_t size) {
  if (fix.edits.empty()) return false;
  for (std::size_t i = 0; i < fix.edits.size(); ++i) {
    const Edit& edit = fix.edits[i];
    if (edit.offset > size || edit.length > size - edit.offset) return false;
    if (i > 0 && !(fix.edits[i - 1].end() <= edit.offset && editsApart(fix.edits[i - 1], edit))) return false;
  }
  return true;
}

}  // namespace

bool editsApart(const Edit& a, const Edit& b) {
  if (a.offset == b.offset) return false;
  return a.end() <= b.offset || b.end() <= a.offset;
}

Mended applyFixes(std::string_view bytes, std::vector<Fix> fixes) {
  std::stable_sort(fixes.begin(), fixes.end(), [](const Fix& a, const Fix& b) {
    const std::uint64_t first = a.edits.empty() ? 0 : a.edits.front().offset;
    const std::uint64_t second = b.edits.empty() ? 0 : b.edits.front().offset;
    return first < second;
  });
  Mended mended;
  // The edits of the fixes applied, by offset: they stand apart, so an edit
  // stands apart from all of them when it does from its neighbours.
  std::map<std::uint64_t, const Edit*> taken;
  const auto standsApart = [&](const Edit& edit) {
    const auto after = taken.lower_bound(edit.offset);
    if (after != taken.end() && !editsApart(edit, *after->second)) return false;
    return after == taken.begin() || editsApart(edit, *std::prev(after)->second);
  };
  for (const Fix& fix : fixes) {
    if (!wellFormed(fix, bytes.size())) continue;
    if (!std::all_of(fix.edits.begin(), fix.edits.end(), standsApart)) {
      ++mended.waiting;
      continue;
    }
    for (const Edit& edit : fix.edits) taken.emplace(edit.offset, &edit);
    ++mended.applied;
  }
  std::uint64_t at = 0;
  for (const auto& [offset, edit] : taken) {
    mended.bytes.append(bytes.substr(at, offset - at));
    mended.bytes += edit->replacement;
    at = edit->end();
  }
  mended.bytes.append(bytes.substr(at));
  return mended;
}

}  // namespace datainit
