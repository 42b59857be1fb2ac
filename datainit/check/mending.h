#pragma once
// Mending a source: its bytes with the fixes of its findings applied. Pure:
// bytes in, bytes out; the check that finds the fixes and the files that take
// the mended bytes are the callers' (mend_run.h).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "datainit/check/findings.h"

namespace datainit {

struct Mended {
  std::string bytes;
  std::size_t applied = 0;  // the fixes applied
  std::size_t waiting = 0;  // those left for the next round: they touch bytes a fix before them changed
};

// Whether two edits leave each other's bytes alone: neither's bytes meet the
// other's, and no two put bytes at one place (whose order would be a guess).
bool editsApart(const Edit& a, const Edit& b);

// The bytes with the fixes applied, in the order of their first edits in the
// file (a fix made earlier first, where two begin at one byte): a fix is
// applied whole where each of its edits stands apart from every edit of the
// fixes applied before it, and else waits; a fix with an edit past the bytes,
// or with edits out of order, is never applied. The same bytes and fixes
// always give the same result.
Mended applyFixes(std::string_view bytes, std::vector<Fix> fixes);

}  // namespace datainit
