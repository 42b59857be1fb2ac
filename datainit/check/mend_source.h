#pragma once
// The mending of one source held in memory: the check's fixes applied to its
// bytes, and the check made again on the mended bytes, until no fix is left to
// apply. No file is read or written here; check_run.cc reads the sources and
// writes the mended ones.

#include <cstddef>
#include <string>
#include <string_view>

#include "datainit/check/mending.h"
#include "datainit/check/sources.h"

namespace datainit {

// Which fixes a mend applies.
enum class FixesWanted { safe, suggestedToo };

struct SourceMend {
  std::string bytes;         // mended
  std::size_t applied = 0;   // the fixes applied over all rounds
  std::size_t findings = 0;  // of the bytes as they were
};

// A fix may leave what only the next check finds (the lines of a file whose
// line ends it mended); a mend stops after this many rounds, where a file still
// mends the fixes of a fix.
inline constexpr int mendRounds = 8;

// The fixes of `bytes` as the check finds them, those wanted; the labels'
// fix only where there is no other.
std::vector<Fix> fixesOf(Source source, std::string_view bytes, FixesWanted wanted,
                         std::size_t* findings = nullptr);

// Applies the wanted fixes to the bytes, round after round, until a round
// applies none (or mendRounds are made).
SourceMend mendSource(Source source, std::string_view bytes, FixesWanted wanted);

}  // namespace datainit
