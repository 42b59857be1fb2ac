#include "datainit/check/mend_source.h"

#include <vector>

#include "datainit/check/source_check.h"
#include "run/text_file.h"

namespace datainit {

using namespace datacore;

namespace {

// Keeps the wanted fixes of the findings; the records a build stores are not asked for.
class FixListener final : public CheckListener {
 public:
  explicit FixListener(FixesWanted wanted) : wanted_(wanted) {}

  void finding(const Finding& finding) override {
    ++findings;
    if (!finding.fix || (finding.fix->safety != FixSafety::safe && wanted_ != FixesWanted::suggestedToo))
      return;
    (finding.kind == FindingKind::labelNotItsNumber ? labelFixes : fixes).push_back(*finding.fix);
  }

  // Labels are renumbered once the data lines stand as they will: a fix that
  // makes a line a comment, or two lines of one, changes the numbers due.
  std::vector<Fix> round() { return fixes.empty() ? std::move(labelFixes) : std::move(fixes); }
  Records records() const override { return Records::none; }

  std::vector<Fix> fixes, labelFixes;
  std::size_t findings = 0;

 private:
  FixesWanted wanted_;
};

}  // namespace

std::vector<Fix> fixesOf(Source source, std::string_view bytes, FixesWanted wanted, std::size_t* findings) {
  const std::string_view name = sourceFileName(source);
  TextFile file(TextFile::largeBlock);
  file.openHeld(name, bytes);
  const SourceJudgement judgement = judgeSource(source, file);
  file.close();
  FixListener listener(wanted);
  file.openHeld(name, bytes);
  checkSource(source, judgement, file, listener);
  file.close();
  if (findings != nullptr) *findings = listener.findings;
  return listener.round();
}

SourceMend mendSource(Source source, std::string_view bytes, FixesWanted wanted) {
  SourceMend mend;
  mend.bytes = bytes;
  for (int round = 0; round < mendRounds; ++round) {
    const std::vector<Fix> fixes = fixesOf(source, mend.bytes, wanted, round == 0 ? &mend.findings : nullptr);
    Mended mended = applyFixes(mend.bytes, fixes);
    if (mended.applied == 0) break;
    mend.applied += mended.applied;
    mend.bytes = std::move(mended.bytes);
  }
  return mend;
}

}  // namespace datainit
