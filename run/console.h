#pragma once
// The console channels: TextFiles on the process's standard input and output,
// open from the start of a run to its end. Every message of the tools, failure
// reports included, goes to consoleOutput; only the refusal of a wrong command
// line goes to standard error (command_line.h).
// They belong to the run (run.h), which opens them on its host.

#include <string_view>

#include "run/text_file.h"

namespace datacore {

// The line end of the lines the tools print beyond the dialogue they have
// always printed (the help, the version, the check's findings, the notes on
// standard error): the system's own, so that an editor, a pipe and a script
// read them as lines. The dialogue, the progress lines and the failure message
// keep their CR LF everywhere.
#ifdef _WIN32
inline constexpr std::string_view ownLineEnd = "\r\n";
#else
inline constexpr std::string_view ownLineEnd = "\n";
#endif

// Writes the bytes and ownLineEnd to the console file, as one write.
void writeOwnLine(TextFile& file, std::string_view bytes, TextFile::Where where);

TextFile& consoleInput();
TextFile& consoleOutput();

}  // namespace datacore
