#pragma once

#include "run/console_dialogue.h"

namespace datainit {

// The builder's run: the confirmation, then the steps in their order, then the
// closing line. Returns after the closing line or after the answer N; every
// failure ends the run inside.
void runBuilder();

// The same run, the question answered as `answer` says (--yes: Y without
// reading standard input).
void runBuilderWith(datacore::Answer answer);

}  // namespace datainit
