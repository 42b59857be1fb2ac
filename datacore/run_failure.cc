#include "datacore/run_failure.h"

#include <cstdio>

#include "datacore/console.h"
#include "datacore/run.h"

namespace datacore {
namespace {

IoCode pendingIoCode = io::ok;

}  // namespace

std::string failureMessage(IoCode number, Location where) {
  char text[40];
  std::snprintf(text, sizeof text, "Runtime error %03u at %04X:%04X.\r\n",
                static_cast<unsigned>(number), static_cast<unsigned>(where.segment),
                static_cast<unsigned>(where.offset));
  return text;
}

void IoFailure(IoCode number, SourcePlace where) {
  Host& host = currentHost();
  consoleOutput().handOverQuietly();
  // The message goes straight to the host: the console file may be the very
  // thing that failed, and a failure here has nowhere left to be reported.
  const std::string message = failureMessage(number, locationOf(where));
  host.write(host.standardOutput(), reinterpret_cast<const std::uint8_t*>(message.data()),
             message.size());
  endProcess(number);
}

IoCode takeIoResult() {
  const IoCode code = pendingIoCode;
  pendingIoCode = io::ok;
  return code;
}

void setPendingIoCode(IoCode code) { pendingIoCode = code; }

}  // namespace datacore
