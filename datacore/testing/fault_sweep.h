#pragma once
// A fault at every host call of a run: the run is made once without a fault to
// list its calls, then once more for each call with that call failing, so that a
// test can check how the run stops at every point it can stop.

#include <functional>
#include <string>
#include <vector>

#include "datacore/io_error.h"
#include "datacore/testing/fault_host.h"
#include "datacore/testing/memory_host.h"

namespace datacore::testing {

// One run with one failing call: the nth call of its kind on its file.
struct FaultedRun {
  CallSeen call;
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
std::string describe(const CallSeen& call);

// The location of the failure message that ends `output`, "" when there is none.
std::string failureLocationOf(const Bytes& output);

}  // namespace datacore::testing
