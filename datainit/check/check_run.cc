#include "datainit/check/check_run.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "datainit/check/check_report.h"
#include "datainit/check/source_check.h"
#include "run/source_place.h"
#include "run/text_file.h"

namespace datainit {

using namespace datacore;

namespace {

// Hands the findings of one source to the report as they are found. A failing
// write stops the run at the place that made the listener, one place a source.
// A finding about a data line carries the record a build stores for it, where
// the report names it: nothing else reaches the report.
class ReportListener final : public CheckListener {
 public:
  ReportListener(const CheckedFile& file, const SourceJudgement& judgement, CheckReport& report,
                 SourcePlace where = SourcePlace::current())
      : file_(file), encoding_(judgement.encoding), report_(report), where_(where) {}

  // Each finding as it comes, with what it carries.
  void finding(const Finding& finding) override { report_.finding(file_, encoding_, finding, where_); }
  // The records of the findings' lines only, where the report names them.
  Records records() const override { return report_.wantsStored() ? Records::withFindings : Records::none; }

 private:
  const CheckedFile& file_;
  Encoding encoding_;
  CheckReport& report_;
  SourcePlace where_;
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

// Each source is read twice, first for its encoding, then for the check. Each
// call that can stop the run stands on a line of its own, and each source has
// a set of them, so that a failure's location tells the source and the call.
//
// The lines of these calls are their locations, which stay what they were when
// the check read only the current folder's three files.
//
// The check reads a file for itself, so it reads it in large blocks: the same
// lines as a build's 128-byte blocks give, in a thirty-second of the calls.
//
//
//
//
//
//
//
//
//
//
//
//
//
//
//
//
void checkMap(const CheckedFile& file, CheckReport& report) {
  TextFile mapDtf(TextFile::largeBlock);
  mapDtf.openForReading(file.name);
  const SourceJudgement mapJudgement = judgeSource(Source::map, mapDtf);
  mapDtf.close();
  ReportListener inMap(file, mapJudgement, report);
  mapDtf.openForReading(file.name);
  checkSource(Source::map, mapJudgement, mapDtf, inMap);
  mapDtf.close();
}
void checkGroup(const CheckedFile& file, CheckReport& report) {
  TextFile groupDtf(TextFile::largeBlock);
  groupDtf.openForReading(file.name);
  const SourceJudgement groupJudgement = judgeSource(Source::group, groupDtf);
  groupDtf.close();
  ReportListener inGroup(file, groupJudgement, report);
  groupDtf.openForReading(file.name);
  checkSource(Source::group, groupJudgement, groupDtf, inGroup);
  groupDtf.close();
}
void checkCard(const CheckedFile& file, CheckReport& report) {
  TextFile cardDtf(TextFile::largeBlock);
  cardDtf.openForReading(file.name);
  const SourceJudgement cardJudgement = judgeSource(Source::card, cardDtf);
  cardDtf.close();
  ReportListener inCard(file, cardJudgement, report);
  cardDtf.openForReading(file.name);
  checkSource(Source::card, cardJudgement, cardDtf, inCard);
  cardDtf.close();
}

// The summary line (or a document's tail), which stops the run, if the console
// fails, at a place for a clean check and one for a check with findings.
int summarize(CheckReport& report, const std::vector<CheckedFile>& files) {
  if (report.clean()) return report.end(files);
  // With findings the summary counts them by file, and the exit code says
  // that there are some.

  return report.end(files);
}

}  // namespace

int runSourceCheck(CheckFormat format, const std::vector<std::string>& operands, bool afterFixes) {
  const std::vector<CheckedFile> files = checkedFiles(operands);
  const std::unique_ptr<CheckReport> report = makeCheckReport(format);
  if (afterFixes) report->tellAfterFixes();
  report->begin(files);
  for (const CheckedFile& file : files) {
    switch (file.source) {
      case Source::map:
        checkMap(file, *report);
        break;
      case Source::group:
        checkGroup(file, *report);
        break;
      case Source::card:
        checkCard(file, *report);
        break;
    }
  }
  return summarize(*report, files);
}

}  // namespace datainit
