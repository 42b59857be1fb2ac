#pragma once
// The console channels: TextFiles on the process's standard input and output,
// open from the start of a run to its end. Every message of the tools, failure
// reports included, goes to consoleOutput; only the refusal of a wrong command
// line goes to standard error (command_line.h).
// They belong to the run (run.h), which opens them on its host.

#include "datacore/run/text_file.h"

namespace datacore {

TextFile& consoleInput();
TextFile& consoleOutput();

}  // namespace datacore
