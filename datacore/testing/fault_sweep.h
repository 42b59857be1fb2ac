#pragma once
// A fault at every host call of a run: the run is made once without a fault to
// list its calls, then once more for each call with that call failing, so that a
// test can check how the run stops at every point it can stop.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "datacore/io_error.h"
#include "datacore/testing/fault_host.h"
#include "datacore/testing/memory_host.h"

namespace datacore::testing {

// One run with one failing call: the nth call of its kind on its file.
struct FaultedRun {
  HostCall call;
  int nth;
  int exitCode;
  Bytes output;          // the console
  std::string location;  // "SSSS:OOOO" of the failure message, "" without one
};

// `prepare` fills a fresh memory host for every run; `work` is the run's body,
// ended normally when it returns. Each call fails with `code`.
std::vector<FaultedRun> faultEveryCall(const std::function<void(MemoryHost&)>& prepare,
                                       const std::function<void()>& work, IoCode code);

// "read map.dtf", "write <stdout>", ...
std::string describe(const HostCall& call);

// The location of the failure message that ends `output`, "" when there is none.
std::string failureLocationOf(const Bytes& output);

// The places at which faulted runs stopped, named by a test, by the location
// each run reported.
using PlacesByLocation = std::map<std::string, std::set<std::string>>;

// "LOCATION is shared by [a] [b]" for every location that more than one place
// reported, a line each; "" when every place has a location of its own.
std::string sharedLocations(const PlacesByLocation& placesAt);

}  // namespace datacore::testing
