#pragma once
// The exit codes of the two tools and what each means: the one table of them.
// The help lists it as it stands (command_line.cc); the manual pages and
// docs/behaviours.md list it in words, and a test holds them to it.

#include <string_view>

namespace datacore {

// Which of the tools can end with a code.
enum class ExitCodeTools { both, builder, exporter };

struct ExitCodeMeaning {
  int code;
  ExitCodeTools tools;
  std::string_view meaning;  // a short line of plain ASCII
};

inline constexpr ExitCodeMeaning exitCodes[] = {
    {0, ExitCodeTools::both, "done, answered N, input ended before an answer, or --help, --version"},
    {1, ExitCodeTools::builder, "--check found something to report"},
    {2, ExitCodeTools::both, "a file to be read is missing"},
    {3, ExitCodeTools::both, "a path the system cannot follow (a file for a folder, a loop)"},
    {4, ExitCodeTools::both, "too many open files"},
    {5, ExitCodeTools::both, "access denied, no ordinary file, or a file another run holds"},
    {6, ExitCodeTools::both, "invalid handle (standard output closed, say)"},
    {8, ExitCodeTools::both, "not enough memory"},
    {64, ExitCodeTools::both, "a refused argument"},
    {80, ExitCodeTools::both, "the file exists"},
    {100, ExitCodeTools::exporter, "a dat file ends before its last record"},
    {101, ExitCodeTools::both, "the disk is full, or a file is as large as the system allows"},
    {103, ExitCodeTools::both, "a file could not be created (after \"write error\")"},
    {105, ExitCodeTools::exporter, "card.dtf could not be created (after \"write error\")"},
    {109, ExitCodeTools::both, "the pipe the console goes to was closed"},
    {150, ExitCodeTools::exporter, "the medium is write-protected (a read-only file system)"},
    {152, ExitCodeTools::both, "the drive is not ready (no medium, or the system says no such device)"},
    {162, ExitCodeTools::both, "general failure: an I/O error, or any other of the system"},
    {201, ExitCodeTools::builder, "more cards than the card header can count (32767)"},
    {255, ExitCodeTools::both, "Ctrl-C (on Windows Ctrl-Break too)"},
};

// Whether a tool that is the builder (or not) can end with the code.
constexpr bool endsWith(const ExitCodeMeaning& code, bool builder) {
  return code.tools == ExitCodeTools::both || (code.tools == ExitCodeTools::builder) == builder;
}

}  // namespace datacore
