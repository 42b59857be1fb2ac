/*
 * Defines one compile-time constant that holds what the tool's command line needs to know: the
 * name, a one-line synopsis, the full help text, and the options that hand the run over to the
 * check or the language server. Nothing runs here; code that includes the header passes the
 * constant on. The synopsis is a shortened form: --fix, --suggested-fixes, --column-unit,
 * --fail-on and --language-server stand in the full text alone. The help also promises behaviour
 * that other code must keep, such as a check's exit codes 0 and 1 and a refusal that leaves every
 * file as it is.
 */
#pragma once
// The builder's command line and its usage text (command_line.cc adds what
// the help says of the console and the manual on each system).

#include "datainit/check/check_command.h"
#include "run/command_line.h"
#include "run/messages.h"

namespace datainit {

// The values are given by position, so their order must follow ToolCommand's. N_ is gettext's
// usual mark for a text that is to be translated later, since a constant built at compile time
// cannot look up a translation. The raw string keeps its line breaks and leading blanks as typed,
// which is why its lines start at the left margin. It ends at the first closing parenthesis
// directly followed by a double quote, so the text must not contain that pair; the quoted prompt
// may stand because a blank and > come between the two.
inline constexpr datacore::ToolCommand builderCommand{
    "datainit",
    "datainit [--yes] | --check [--format=FORMAT] [FILE...] | --help | --version",
    N_(R"(Usage: datainit [--yes]
       datainit --check [--format=FORMAT] [--column-unit=UNIT]
                        [--fail-on=SEVERITY] [FILE...]
       datainit --check --fix [--suggested-fixes] [--format=FORMAT] [FILE...]
       datainit --check --format=diff [--suggested-fixes] [FILE...]
       datainit --language-server
       datainit --help | --version

Builds the game's data files in the current folder. It reads map.dtf,
group.dtf and card.dtf (Shift_JIS text, CR LF line ends) and writes map.dat,
group.dat and card.dat from them, and a fresh player.dat and master.dat.
First it asks, in Japanese, whether to go on: "... (Y/N) >". An answer
starting with y or Y builds; n or N leaves every file as it is, and so does
input that ends before an answer. It takes no folder: change to the folder
to build first. A script builds with: datainit --check && datainit --yes

  -y, --yes     answer the question Y without reading standard input; the
                banner and the question are printed as always, then "Y"
  --check       read the dtf files as a build reads them, write nothing,
                and report each place where a build would store other than
                the line says, one finding a line as
                  FILE:LINE:COLUMN: SEVERITY: MESSAGE [CODE]
                (SEVERITY error: a build stores other than the line means or
                loses data; warning: it stores what is meant, but the line is
                fragile). Exit 1 with an error, 0 when clean or with warnings
                only. FILE...: check just these files, each named map.dtf,
                group.dtf or card.dtf, in any folder; without, the three in
                the current folder
  --fix         with --check: first apply the safe fixes (a build of the
                mended line stores exactly what the line means) to each
                file in place, through a new file beside it renamed over
                it, then report what remains; a line on standard error says
                how many fixes each file took, or why it was left as it was
  --suggested-fixes  with --fix or --format=diff: the suggested fixes too,
                which drop or move what the line most likely does not mean
  --format=FORMAT  with --check: gcc (the form above), json (one JSON
                document, with byte and character columns), sarif (SARIF
                2.1.0, character columns), github (GitHub Actions' workflow
                commands, character columns), these three UTF-8, or diff
                (what --fix would change, as a unified diff for patch -p1 or
                git apply, writing nothing)
  --column-unit=UNIT  with --check, of the gcc form's COLUMN: display (the
                default: the columns a terminal shows, which in Shift_JIS are
                its bytes) or char (the characters, as editors that count
                characters place the cursor)
  --fail-on=SEVERITY  with --check: error (the default) or warning, which
                makes warnings fail the check too (exit 1)
  --language-server  check the dtf files an editor opens as it changes
                them, over the language server protocol on standard input
                and output, and tell what a build stores from a field
  -h, --help    show this text
  --version     show the version, the copyright and the license

A failure is reported as "Runtime error NNN at SSSS:OOOO." and ends the run
with NNN as its exit code; one line on standard error names the file, what
was being done and why it failed.
)"),
    true,
    {checkOption, checkOptions, checkFlags},
    "--language-server"};

}  // namespace datainit
