#pragma once

namespace datainit {

// datainit --check: reads map.dtf, group.dtf and card.dtf, writes every finding
// and a summary to the console and nothing to any file. Returns the exit code: 0
// when a build stores what every line says, 1 when there are findings. A source
// that cannot be read stops the run as it stops a build.
int runSourceCheck();

}  // namespace datainit
