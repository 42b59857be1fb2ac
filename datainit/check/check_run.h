#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datainit/check/check_command.h"
#include "datainit/check/check_report.h"
#include "datainit/check/source_check.h"
#include "datainit/check/sources.h"
#include "run/location.h"
#include "run/text_file.h"

namespace datainit {

// The files to check: those named, each the source its name says, or the three
// in the current folder.
std::vector<CheckedFile> checkedFiles(const std::vector<std::string>& operands);

// datainit --check: reads the dtf files, map.dtf, group.dtf and card.dtf in
// the current folder or those named (each named after the source it is),
// writes every finding in the form the request chose and a summary to the
// console, and nothing to any file. Returns the exit code: 1 with an error (or,
// failing on warnings, any finding), else 0. A source that cannot be read stops
// the run as it stops a build, and the note on standard error names it; a
// document is ended whole first.
// After --fix (`afterFixes`) the summary tells the findings that remain.
int runSourceCheck(const CheckRequest& request = {}, bool afterFixes = false);

// The check reads each source twice, first to judge it, then to check it.
// Where each of its calls stops the run: each source has places of its own.
struct SourceCheckPlaces {
  datacore::Location open, judge, closeJudged;  // the first reading
  datacore::Location report;                    // a finding's line on the console
  datacore::Location reopen, check, closeChecked;
};
const SourceCheckPlaces& sourceCheckPlaces(Source source);

// The first reading: opens `name` through `file`, judges it and closes it.
SourceJudgement judgeSourceFile(Source source, std::string_view name, datacore::TextFile& file,
                                const SourceCheckPlaces& at);

// The second: opens `name` again, checks it as judged, telling `listener`, and
// closes it.
void checkSourceFile(Source source, std::string_view name, const SourceJudgement& judgement,
                     datacore::TextFile& file, CheckListener& listener, const SourceCheckPlaces& at);

}  // namespace datainit
