#pragma once

#include "run/console_dialogue.h"

namespace datarestore {

// The exporter's run: the confirmation, then the three steps in their order, then
// the closing line. Returns after the closing line or after the answer N; every
// failure ends the run inside.
void runExporter();

// The same run, the question answered as `answer` says (--yes: Y without
// reading standard input).
void runExporterWith(datacore::Answer answer);

}  // namespace datarestore
