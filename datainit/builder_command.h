#pragma once
// The builder's command line and its usage text (command_line.cc adds what
// the help says of the console and the manual on each system).

#include "datacore/run/command_line.h"
#include "datacore/run/messages.h"

namespace datainit {

inline constexpr datacore::ToolCommand builderCommand{"datainit", "datainit [--check | --help | --version]",
                                                      N_(R"(Usage: datainit [--check | --help | --version]

Builds the game's data files in the current folder. It reads map.dtf,
group.dtf and card.dtf (Shift_JIS text, CR LF line ends) and writes map.dat,
group.dat and card.dat from them, and a fresh player.dat and master.dat.
First it asks, in Japanese, whether to go on: "... (Y/N) >". An answer
starting with y or Y builds; n or N leaves every file as it is. It takes no
folder: change to the folder to build first.

  --check       read map.dtf, group.dtf and card.dtf as a build reads them,
                write nothing, and report each place where a build would
                store other than the line says, as file:line:column: message
  -h, --help    show this text
  --version     show the version

A failure is reported as "Runtime error NNN at SSSS:OOOO." and ends the run
with NNN as its exit code.
)"),
                                                      true};

}  // namespace datainit
