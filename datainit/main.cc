// datainit: builds the game's data files in the current directory.
#include "datacore/host_posix.h"
#include "datacore/run.h"
#include "datainit/builder_run.h"

int main() {
  datacore::PosixHost host;
  datacore::startRun(host);
  datainit::runBuilder();
  datacore::finishRun();
}
