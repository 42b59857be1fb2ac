#pragma once
// The location a test's own calls name: a run stopped by a call of a test
// reports 0000:0001, which no call of the tools names.

#include "run/location.h"

namespace datacore::testing {

inline constexpr Location inTest{0x0000, 0x0001};

}  // namespace datacore::testing
