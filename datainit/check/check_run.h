#pragma once

#include <string>
#include <vector>

#include "datainit/check/check_report.h"
#include "run/command_line.h"

namespace datainit {

// The files to check: those named, each the source its name says, or the three
// in the current folder.
std::vector<CheckedFile> checkedFiles(const std::vector<std::string>& operands);

// datainit --check: reads the dtf files, map.dtf, group.dtf and card.dtf in
// the current folder or those named (each named after the source it is),
// writes every finding in the chosen form and a summary to the console, and
// nothing to any file. Returns the exit code: 0 when a build stores what every
// line says, 1 when there are findings. A source that cannot be read stops the
// run as it stops a build, and the note on standard error names it.
// After --fix (`afterFixes`) the summary tells the findings that remain.
int runSourceCheck(datacore::CheckFormat format = datacore::CheckFormat::gcc,
                   const std::vector<std::string>& files = {}, bool afterFixes = false);

}  // namespace datainit
