#pragma once

namespace datarestore {

// The exporter's run: the confirmation, then the three steps in their order, then
// the closing line. Returns after the closing line or after the answer N; every
// failure ends the run inside.
void runExporter();

}  // namespace datarestore
