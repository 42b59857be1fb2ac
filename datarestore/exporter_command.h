/*
 * Holds the exporter's name, its short usage line and its full help text as one compile-time
 * constant.
 */
#pragma once
// The exporter's command line and its usage text (command_line.cc adds what
// the help says of the console and the manual on each system).

#include "run/command_line.h"
#include "run/messages.h"

namespace datarestore {

// The constant needs an initializer known at compile time, so the help text stands here as a plain
// literal. It is a raw string: line breaks and indentation are printed as typed, and a closing
// parenthesis directly followed by a double quote would end it early. What it says of the question
// and of --yes has to match runExporterWith.
inline constexpr datacore::ToolCommand exporterCommand{
    "datarestore", "datarestore [--yes] | --help | --version", N_(R"(Usage: datarestore [--yes]
       datarestore --help | --version

Turns the game's data files in the current folder back into text. It reads
map.dat, group.dat and card.dat and writes map.dtf, group.dtf and card.dtf
from them (Shift_JIS text, CR LF line ends), with headings and column rulers,
for datainit to read again. First it asks, in Japanese, whether to go on:
"... (Y/N) >". An answer starting with y or Y exports; n or N leaves every
file as it is, and so does input that ends before an answer. It takes no
folder: change to the folder to export first. A script exports with:
datarestore --yes

  -y, --yes     answer the question Y without reading standard input; the
                banner and the question are printed as always, then "Y"
  -h, --help    show this text
  --version     show the version, the copyright and the license

A failure is reported as "Runtime error NNN at SSSS:OOOO." and ends the run
with NNN as its exit code; one line on standard error names the file, what
was being done and why it failed.
)"),
    false};

}  // namespace datarestore
