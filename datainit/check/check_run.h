#pragma once

#include <string>
#include <vector>

#include "datainit/check/check_command.h"

namespace datainit {

// datainit --check: reads the dtf files, map.dtf, group.dtf and card.dtf in
// the current folder or those named (each named after the source it is),
// writes every finding in the form the request chose and a summary to the console, and
// nothing to any file. Returns the exit code: 0 when a build stores what every
// line says, 1 when there are findings. A source that cannot be read stops the
// run as it stops a build, and the note on standard error names it.
int runSourceCheck(const CheckRequest& request = {});

}  // namespace datainit
