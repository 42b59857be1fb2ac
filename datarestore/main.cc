// datarestore: turns the game's content data files back into their text files.
#include "datacore/host/host.h"
#include "datacore/run/command_line.h"
#include "datacore/run/run.h"
#include "datarestore/exporter_command.h"
#include "datarestore/exporter_run.h"

int main(int argc, char** argv) {
  datacore::startRun(datacore::systemHost());
  datacore::answerCommandLine(datarestore::exporterCommand, argc, argv);
  datarestore::runExporter();
  datacore::finishRun();
}
