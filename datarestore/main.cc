// datarestore: turns the game's content data files back into their text files.
#include <cstdlib>
#include <new>

#include "datarestore/exporter_command.h"
#include "datarestore/exporter_run.h"
#include "host/host.h"
#include "run/command_line.h"
#include "run/run.h"

int main(int argc, char** argv) try {
  datacore::catchInterruptFromTheStart();
  std::set_new_handler(datacore::outOfMemory);  // from before the host is made
  datacore::startRun(datacore::systemHost(), datarestore::exporterCommand.name);
  datacore::answerConsoleRequest(datarestore::exporterCommand, std::getenv(datacore::consoleVariable.data()));
  const datacore::CommandLine command = datacore::answerCommandLine(datarestore::exporterCommand, argc, argv);
  datarestore::runExporterWith(command.yes ? datacore::Answer::givenYes : datacore::Answer::typed);
  datacore::finishRun();
} catch (const std::bad_alloc&) {
  // What asks for memory by other ways than new (a container's own checks)
  // ends as every allocation does.
  datacore::outOfMemory();
}
