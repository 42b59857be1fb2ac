#pragma once
// The exit codes of the two tools and what each means: the one table of them.
// The help lists it as it stands (command_line.cc); the manual pages and
// docs/behaviours.md list it in words, and a test holds them to it.

#include <string_view>

#include "run/messages.h"

namespace datacore {

// Which of the tools can end with a code.
enum class ExitCodeTools { both, builder, exporter };

struct ExitCodeMeaning {
  int code;
  ExitCodeTools tools;
  std::string_view meaning;  // a short line of plain ASCII, in English (tr gives its translation)
};

inline constexpr ExitCodeMeaning exitCodes[] = {
    {0, ExitCodeTools::both, N_("done, answered N, input ended before an answer, or --help, --version")},
    {1, ExitCodeTools::builder, N_("--check found an error (or a warning, with --fail-on=warning)")},
    {2, ExitCodeTools::both, N_("a file to be read is missing")},
    {3, ExitCodeTools::both, N_("a path the system cannot follow (a file for a folder, a loop)")},
    {4, ExitCodeTools::both, N_("too many open files")},
    {5, ExitCodeTools::both, N_("access denied, no ordinary file, or a file another run holds")},
    {6, ExitCodeTools::both, N_("invalid handle (standard output closed, say)")},
    {8, ExitCodeTools::both, N_("not enough memory")},
    {64, ExitCodeTools::both, N_("a refused argument")},
    {80, ExitCodeTools::both, N_("the file exists")},
    {100, ExitCodeTools::exporter, N_("a dat file ends before its last record")},
    {101, ExitCodeTools::both, N_("the disk is full, or a file is as large as the system allows")},
    {103, ExitCodeTools::both, N_("a file could not be created (after \"write error\")")},
    {105, ExitCodeTools::exporter, N_("card.dtf could not be created (after \"write error\")")},
    {109, ExitCodeTools::both, N_("the pipe the console goes to was closed")},
    {150, ExitCodeTools::both, N_("the medium is write-protected (a read-only file system)")},
    {152, ExitCodeTools::both, N_("the drive is not ready (no medium, or the system says no such device)")},
    {162, ExitCodeTools::both, N_("general failure: an I/O error, or any other of the system")},
    {201, ExitCodeTools::builder, N_("more cards than the card header can count (32767)")},
    {255, ExitCodeTools::both, N_("Ctrl-C (on Windows Ctrl-Break too)")},
};

// Whether a tool that is the builder (or not) can end with the code.
constexpr bool endsWith(const ExitCodeMeaning& code, bool builder) {
  return code.tools == ExitCodeTools::both || (code.tools == ExitCodeTools::builder) == builder;
}

}  // namespace datacore
