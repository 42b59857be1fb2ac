// datainit: builds the game's data files in the current directory.
#include <cstdlib>
#include <new>

#include "datainit/builder_command.h"
#include "datainit/builder_run.h"
#include "datainit/check/check_command.h"
#include "datainit/check/fix_run.h"
#include "datainit/server/language_server.h"
#include "host/host.h"
#include "run/command_line.h"
#include "run/run.h"

int main(int argc, char** argv) try {
  datacore::catchInterruptFromTheStart();
  std::set_new_handler(datacore::outOfMemory);  // from before the host is made
  datacore::startRun(datacore::systemHost(), datainit::builderCommand.name);
  datacore::answerConsoleRequest(datainit::builderCommand, std::getenv(datacore::consoleVariable.data()));
  const datacore::CommandLine command = datacore::answerCommandLine(datainit::builderCommand, argc, argv);
  if (command.request == datacore::Request::own)
    datacore::finishRun(
        datainit::runCheckRequest(datainit::answerCheckRequest(datainit::builderCommand, command)));
  // The server takes standard input and output for itself and ends the process on its own.
  if (command.request == datacore::Request::serve)
    datacore::systemHost().exitProcess(datainit::server::runLanguageServer());
  datainit::runBuilderWith(command.yes ? datacore::Answer::givenYes : datacore::Answer::typed);
  datacore::finishRun();
} catch (const std::bad_alloc&) {
  // What asks for memory by other ways than new (a container's own checks)
  // ends as every allocation does.
  datacore::outOfMemory();
}
