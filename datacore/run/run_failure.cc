/*
 * Ends a run on an I/O failure with a message that names the source place as segment and line, and
 * keeps the one pending code that a guarded create sets and takeIoResult collects.
 */
#include "datacore/run/run_failure.h"

#include <cstdio>

#include "datacore/run/console.h"
#include "datacore/run/run.h"

namespace datacore {

std::uint16_t sourceSegment(std::string_view path) {
  for (const SourceSegment& known : sourceSegments) {
    if (!path.ends_with(known.file)) continue;
    const std::size_t before = path.size() - known.file.size();
    // The match must start the path or follow a slash, so a listed "run/a.cc" fits "src/run/a.cc"
    // but not "src/rerun/a.cc".
    if (before == 0 || path[before - 1] == '/') return known.segment;
  }
  return 0;
}

Location locationOf(const SourcePlace& where) {
  std::string path = where.file_name();
  // The lookup compares with forward slashes only.
  for (char& c : path)
    if (c == '\\') c = '/';
  return {sourceSegment(path), static_cast<std::uint16_t>(where.line())};
}

std::string failureMessage(IoCode number, Location where) {
  char text[40];
  std::snprintf(text, sizeof text, "Runtime error %03u at %04X:%04X.\r\n", static_cast<unsigned>(number),
                static_cast<unsigned>(where.segment), static_cast<unsigned>(where.offset));
  return text;
}

void IoFailure(IoCode number, SourcePlace where) {
  // Buffered output goes first, so that the message follows it.
  consoleOutput().handOverQuietly();
  // The message goes straight to the host: the console file may be the very
  // thing that failed, and a failure here has nowhere left to be reported.
  std::string message = failureMessage(number, locationOf(where));
  // The note goes before the message, which stays last, where failureLocationOf looks for it.
  if (const FailureNote& note = failureNote()) message = note(number) + "\r\n" + message;
  Host& host = runHost();
  host.write(host.standardOutput(), reinterpret_cast<const std::uint8_t*>(message.data()), message.size());
  endProcess(number);
}

IoCode takeIoResult() {
  const IoCode code = pendingIoCode();
  // Taking the code clears it, so a second call yields ok.
  pendingIoCode() = io::ok;
  return code;
}

void setPendingIoCode(IoCode code) { pendingIoCode() = code; }

}  // namespace datacore
