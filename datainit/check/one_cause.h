#pragma once
// One cause, one finding: which of the findings the rules make a cause keeps.
// A cause that spoils a whole file or a whole line is told once, and the
// findings that only follow from it are not made; two findings about the same
// bytes at one place are one.

#include <vector>

#include "datainit/check/findings.h"
#include "datainit/check/line_rules.h"
#include "datainit/check/source_check.h"

namespace datainit {

// The findings of a data line that tell its own causes, of all its rules made
// in the order of the rules.
std::vector<LineFinding> keptOfDataLine(std::vector<LineFinding> found, const DataLine& line);

// Whether the file-wide cause leaves a build reading none of the file's lines
// as written: its one finding is all there is to tell.
bool spoilsEveryLine(SourceJudgement::Cause cause);

// The findings of one editor line, put in the order of their places (at one
// place, in the order they were made) and kept once a cause: never two of one
// kind, nor two about the same bytes, at one place.
void keepOnePerPlace(std::vector<Finding>& findings);

}  // namespace datainit
