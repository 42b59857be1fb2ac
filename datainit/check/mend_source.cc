#include "datainit/check/mend_source.h"

#include <vector>

#include "datainit/check/source_check.h"
#include "run/location.h"
#include "run/text_file.h"

namespace datainit {

using namespace datacore;

// A source held in memory is read without a failure: these places are never
// shown, but every call that could stop a run names one.
constexpr Segment here{0x2018};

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
  const SourceJudgement judgement = judgeSource(source, file, here.at(0x0001));
  file.close(here.at(0x0002));
  FixListener listener(wanted);
  file.openHeld(name, bytes);
  checkSource(source, judgement, file, listener, here.at(0x0003));
  file.close(here.at(0x0004));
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
