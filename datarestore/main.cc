// datarestore: turns the game's content data files back into their text files.
#include "datacore/host_posix.h"
#include "datacore/run.h"
#include "datarestore/restore_steps.h"

int main() {
  datacore::PosixHost host;
  datacore::startRun(host);
  datarestore::runExporter();
  datacore::finishRun();
}
