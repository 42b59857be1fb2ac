#pragma once

#include <string>
#include <vector>

#include "datainit/check/check_command.h"
#include "datainit/check/mend_source.h"

namespace datainit {

// datainit --check --fix: mends each source in place with the fixes wanted,
// then checks them all as runSourceCheck does and returns its exit code. A
// source is mended by a new file beside it, with its mode, put in its place in
// one step once the source is read again and found as it was; a source that is
// a symbolic link, cannot be read whole, changed since it was read, or whose
// folder takes no new file is left as it was, and a line on standard error
// names it and says why. A line on standard error says how many fixes each
// mended source took. Nothing but the mended sources is written.
int runSourceFix(const CheckRequest& request, FixesWanted wanted);

// datainit --check --format=diff: what the fixes wanted change in each source,
// as one unified diff on standard output (the sources' own bytes), writing no
// file. A source that cannot be read stops the run as it stops a check.
// Returns 0 when every source checks clean, 1 when one has findings.
int runSourceDiff(const std::vector<std::string>& files, FixesWanted wanted);

// datainit --check as the request asks: the diff of its fixes, the mend of its
// files first, or the check alone. Returns the exit code.
int runCheckRequest(const CheckRequest& request);

}  // namespace datainit
