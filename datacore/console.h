#pragma once
// The console channels: TextFiles on the process's standard input and output,
// open from the start of a run to its end. Every message of the tools, failure
// reports included, goes to consoleOutput; nothing goes to standard error.

#include "datacore/host.h"
#include "datacore/text_file.h"

namespace datacore {

TextFile& consoleInput();
TextFile& consoleOutput();

// Puts both channels on the host's standard input and output (done by startRun).
void openConsole(Host& host);

}  // namespace datacore
