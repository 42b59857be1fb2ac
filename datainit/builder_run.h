#pragma once

namespace datainit {

// The builder's run: the confirmation, then the steps in their order, then the
// closing line. Returns after the closing line or after the answer N; every
// failure ends the run inside.
void runBuilder();

}  // namespace datainit
