/*
 * Checks the two helpers that hold a fault sweep to its golden file. The first test hands
 * keptThePromise one promised map and several seen ones, and looks at both the verdict and the
 * words of the failure. The second writes a small golden file and has promisedLocations pick out
 * one tool's lines, in the same map form that keptThePromise compares.
 */
#include "testing/fault_sweep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace datacore::testing {
namespace {

// The comparison that holds every released location: it holds only when the
// places and their locations are exactly those promised, and says what moved.
TEST(KeptThePromise, FailsOnAnyChangeOfAReleasedLocation) {
  const PlacesAndLocations promised = {{"open map.dtf", {"2004:0025"}}, {"read map.dtf", {"2004:002B"}}};
  struct Case {
    const char* what;
    PlacesAndLocations seen;
    const char* said;  // "" when the promise is kept
  };
  const Case cases[] = {
      {"the same", promised, ""},
      {"a location moved by a line",
       {{"open map.dtf", {"2004:0026"}}, {"read map.dtf", {"2004:002B"}}},
       "stops at \"open map.dtf\" at 2004:0026, but failure_locations.txt promises 2004:0025"},
      {"another segment",
       {{"open map.dtf", {"2005:0025"}}, {"read map.dtf", {"2004:002B"}}},
       "promises 2004:0025"},
      {"a second location at one place",
       {{"open map.dtf", {"2004:0025", "2004:0030"}}, {"read map.dtf", {"2004:002B"}}},
       "at 2004:0025, 2004:0030, but"},
      {"a place gone",
       {{"open map.dtf", {"2004:0025"}}},
       "builder no longer stops at \"read map.dtf\" (2004:002B)"},
      {"a new place",
       {{"open map.dtf", {"2004:0025"}}, {"read map.dtf", {"2004:002B"}}, {"close map.dtf", {"2004:0032"}}},
       "a new place, to be added to failure_locations.txt: builder 2004:0032 close map.dtf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ::testing::AssertionResult kept = keptThePromise("builder", promised, c.seen);
    EXPECT_EQ(static_cast<bool>(kept), std::string(c.said).empty());
    // An empty text is found at 0 in any message, so the kept case passes here whatever was said;
    // the other cases quote just the part they are about.
    EXPECT_NE(std::string(kept.message()).find(c.said), std::string::npos) << kept.message();
  }
}

TEST(PromisedLocations, ReadsOneToolsLinesOfTheGoldenFile) {
  const std::filesystem::path golden = std::filesystem::path(::testing::TempDir()) / "promised_locations.txt";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before promisedLocations opens it.
  std::ofstream(golden) << "# a comment\n"
                           "builder 2004:0068 close card.dat\n"
                           "\n"
                           "check 2006:0056 close map.dtf\n"
                           "check 2006:005A close map.dtf\n";
  // Both check lines name the same place, so they make one entry with two locations.
  EXPECT_EQ(promisedLocations(golden, "check"),
            (PlacesAndLocations{{"close map.dtf", {"2006:0056", "2006:005A"}}}));
  EXPECT_EQ(promisedLocations(golden, "builder"), (PlacesAndLocations{{"close card.dat", {"2004:0068"}}}));
  std::filesystem::remove(golden);
}

}  // namespace
}  // namespace datacore::testing
