#pragma once
// The check of one source held in memory, read as `datainit --check` reads it
// (checkFile): once to judge it, then again for the check. The tests of the check and its
// fuzz target share it, with the lines an editor shows to hold its places to.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datainit/check/check_run.h"
#include "datainit/check/source_check.h"
#include "run/text_file.h"
#include "testing/memory_host.h"
#include "testing/run_harness.h"

namespace datacore::testing {

// Checks `bytes` as `source`, telling `listener` each finding and each record
// a build stores: the exit code, or nothing when the check did not stop the run.
inline std::optional<int> checkInMemory(datainit::Source source, const std::string& bytes,
                                        datainit::CheckListener& listener) {
  MemoryHost host;
  host.files["source.dtf"].bytes = bytes;
  return runOn(host, [&] {
    TextFile file;
    const datainit::SourceCheckPlaces& at = datainit::sourceCheckPlaces(source);
    const datainit::SourceJudgement judgement = datainit::judgeSourceFile(source, "source.dtf", file, at);
    datainit::checkSourceFile(source, "source.dtf", judgement, file, listener, at);
  });
}

// The lengths of the lines an editor shows, where CR LF, LF and a lone CR each
// end one: a finding's line is one of them, its column one of that line's or
// the one after its end.
inline std::vector<std::size_t> editorLineLengths(std::string_view bytes) {
  std::vector<std::size_t> lengths = {0};
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') continue;
    if (bytes[at] == '\r' || bytes[at] == '\n')
      lengths.push_back(0);
    else
      ++lengths.back();
  }
  return lengths;
}

}  // namespace datacore::testing
