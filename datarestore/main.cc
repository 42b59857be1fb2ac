// datarestore: turns the game's content data files back into their text files.
#include "datacore/host.h"
#include "datacore/run.h"
#include "datarestore/exporter_run.h"

int main() {
  datacore::startRun(datacore::systemHost());
  datarestore::runExporter();
  datacore::finishRun();
}
