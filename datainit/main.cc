// datainit: builds the game's data files in the current directory.
#include "datacore/host/host.h"
#include "datacore/run/command_line.h"
#include "datacore/run/run.h"
#include "datainit/builder_command.h"
#include "datainit/builder_run.h"
#include "datainit/check/check_run.h"

int main(int argc, char** argv) {
  datacore::startRun(datacore::systemHost());
  if (datacore::answerCommandLine(datainit::builderCommand, argc, argv) == datacore::Request::check)
    datacore::finishRun(datainit::runSourceCheck());
  datainit::runBuilder();
  datacore::finishRun();
}
