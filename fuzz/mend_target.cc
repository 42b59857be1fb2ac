// One input as each of the three sources, mended in memory as `datainit
// --check --fix --suggested-fixes` mends it. Whatever the bytes, the mend ends
// without stopping the run, a file grows by at most a CR for each LF and an end
// line, and the mended file has none of the fixes left: a second mend changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "datainit/check/mend_source.h"
#include "fuzz/require.h"
#include "testing/memory_host.h"
#include "testing/run_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  datacore::testing::MemoryHost host;
  const auto ended = datacore::testing::runOn(host, [&] {
    for (const datainit::Source source :
         {datainit::Source::map, datainit::Source::group, datainit::Source::card}) {
      const datainit::SourceMend mend =
          datainit::mendSource(source, bytes, datainit::FixesWanted::suggestedToo);
      require(mend.bytes.size() <= 2 * bytes.size() + 8,
              "a mend grows a file by its CRs and an end line at most");
      require((mend.applied == 0) == (mend.bytes == bytes), "a mend that applies a fix changes the file");
      const datainit::SourceMend again =
          datainit::mendSource(source, mend.bytes, datainit::FixesWanted::suggestedToo);
      require(again.applied == 0, "the mended file has no fix left");
    }
  });
  require(!ended.has_value(), "the mend ends without stopping the run");
  return 0;
}
