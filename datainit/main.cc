// datainit: builds the game's data files in the current directory.
#include "datacore/host.h"
#include "datacore/run.h"
#include "datainit/builder_run.h"

int main() {
  datacore::startRun(datacore::systemHost());
  datainit::runBuilder();
  datacore::finishRun();
}
