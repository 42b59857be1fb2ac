#pragma once

#include <string>
#include <vector>

#include "datainit/check/check_command.h"

namespace datainit {

// datainit --check: reads the dtf files, map.dtf, group.dtf and card.dtf in
// the current folder or those named (each named after the source it is),
// writes every finding in the form the request chose and a summary to the
// console, and nothing to any file. Returns the exit code: 1 with an error (or,
// failing on warnings, any finding), else 0. A source that cannot be read stops
// the run as it stops a build, and the note on standard error names it; a
// document is ended whole first.
int runSourceCheck(const CheckRequest& request = {});

}  // namespace datainit
