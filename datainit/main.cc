// datainit: builds the game's data files in the current directory.
#include <cstdlib>

#include "datainit/builder_command.h"
#include "datainit/builder_run.h"
#include "datainit/check/check_run.h"
#include "datainit/check/fix_run.h"
#include "host/host.h"
#include "run/command_line.h"
#include "run/run.h"

int main(int argc, char** argv) {
  datacore::startRun(datacore::systemHost(), datainit::builderCommand.name);
  datacore::answerConsoleRequest(datainit::builderCommand, std::getenv(datacore::consoleVariable.data()));
  const datacore::CommandLine command = datacore::answerCommandLine(datainit::builderCommand, argc, argv);
  const datainit::FixesWanted fixes =
      command.suggestedFixes ? datainit::FixesWanted::suggestedToo : datainit::FixesWanted::safe;
  if (command.request == datacore::Request::check && command.format == datacore::CheckFormat::diff)
    datacore::finishRun(datainit::runSourceDiff(command.files, fixes));
  if (command.request == datacore::Request::check && command.fix)
    datacore::finishRun(datainit::runSourceFix(command.format, command.files, fixes));
  if (command.request == datacore::Request::check)
    datacore::finishRun(datainit::runSourceCheck(command.format, command.files));
  datainit::runBuilderWith(command.yes ? datacore::Answer::givenYes : datacore::Answer::typed);
  datacore::finishRun();
}
