#include "datainit/check/check_run.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "datainit/check/check_report.h"
#include "datainit/check/source_check.h"
#include "run/location.h"
#include "run/text_file.h"

namespace datainit {

using namespace datacore;

constexpr Segment here{0x2006};

namespace {

// Hands the findings of one source to the report as they are found. A failing
// write stops the run at the place that made the listener, one place a source.
// A finding about a data line carries the record a build stores for it, where
// the report names it: nothing else reaches the report.
class ReportListener final : public CheckListener {
 public:
  ReportListener(const CheckedFile& file, const SourceJudgement& judgement, CheckReport& report,
                 Location where)
      : file_(file), encoding_(judgement.encoding), report_(report), where_(where) {}

  // Each finding as it comes, with what it carries.
  void finding(const Finding& finding) override { report_.finding(file_, encoding_, finding, where_); }
  // The records of the findings' lines only, where the report names them.
  Records records() const override { return report_.wantsStored() ? Records::withFindings : Records::none; }

 private:
  const CheckedFile& file_;
  Encoding encoding_;
  CheckReport& report_;
  Location where_;
};

}  // namespace

std::vector<CheckedFile> checkedFiles(const std::vector<std::string>& operands) {
  std::vector<CheckedFile> files;
  if (operands.empty()) {
    for (const Source source : {Source::map, Source::group, Source::card})
      files.push_back({source, std::string(sourceFileName(source)), files.size()});
    return files;
  }
  for (const std::string& operand : operands)
    files.push_back({static_cast<Source>(sourceOfOperand(operand)), operand, files.size()});
  return files;
}

namespace {

// One source's check, its calls stopping the run at the places of its source.
void checkFile(const CheckedFile& file, CheckReport& report) {
  const SourceCheckPlaces& at = sourceCheckPlaces(file.source);
  // The check reads a file for itself, so it reads it in large blocks: the same
  // lines as a build's 128-byte blocks give, in a thirty-second of the calls.
  TextFile dtf(TextFile::largeBlock);
  const SourceJudgement judgement = judgeSourceFile(file.source, file.name, dtf, at);
  ReportListener listener(file, judgement, report, at.report);
  checkSourceFile(file.source, file.name, judgement, dtf, listener, at);
}

// The summary line (or a document's tail). A clean check's and one with
// findings stop the run, if the console fails, at places of their own.
int summarize(CheckReport& report, const std::vector<CheckedFile>& files) {
  return report.end(files, report.clean() ? here.at(0x0074) : here.at(0x0078));
}

}  // namespace

const SourceCheckPlaces& sourceCheckPlaces(Source source) {
  // Each source has its own places, so that a failure's location tells the
  // source and the call: open, judge, close; a finding's line; open, check,
  // close. They are the locations the check was released with.
  // In the order of Source, as sources.h's table of names is.
  static constexpr SourceCheckPlaces places[] = {
      {here.at(0x0054), here.at(0x0055), here.at(0x0056), here.at(0x0057), here.at(0x0058), here.at(0x0059),
       here.at(0x005A)},
      {here.at(0x005E), here.at(0x005F), here.at(0x0060), here.at(0x0061), here.at(0x0062), here.at(0x0063),
       here.at(0x0064)},
      {here.at(0x0068), here.at(0x0069), here.at(0x006A), here.at(0x006B), here.at(0x006C), here.at(0x006D),
       here.at(0x006E)},
  };
  return places[static_cast<std::size_t>(source)];
}

SourceJudgement judgeSourceFile(Source source, std::string_view name, TextFile& file,
                                const SourceCheckPlaces& at) {
  file.openForReading(name, at.open);
  const SourceJudgement judgement = judgeSource(source, file, at.judge);
  file.close(at.closeJudged);
  return judgement;
}

void checkSourceFile(Source source, std::string_view name, const SourceJudgement& judgement, TextFile& file,
                     CheckListener& listener, const SourceCheckPlaces& at) {
  file.openForReading(name, at.reopen);
  checkSource(source, judgement, file, listener, at.check);
  file.close(at.closeChecked);
}

int runSourceCheck(const CheckRequest& request, bool afterFixes) {
  const std::vector<CheckedFile> files = checkedFiles(request.files);
  const std::unique_ptr<CheckReport> report = makeCheckReport(request);
  if (afterFixes) report->tellAfterFixes();
  report->begin(files);
  for (const CheckedFile& file : files) checkFile(file, *report);
  return summarize(*report, files);
}

}  // namespace datainit
