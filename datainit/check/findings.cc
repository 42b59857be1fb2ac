/*
 * Works out the places a finding leaves implicit, falling back on byte counts, and renders it as
 * one line of text.
 */
#include "datainit/check/findings.h"

#include "datacore/digits.h"
#include "run/text_pattern.h"

namespace datainit {

std::uint64_t characterColumnOf(const Finding& finding) {
  return finding.characterColumn != 0 ? finding.characterColumn : finding.column;
}

// One past the last byte: two bytes at column 20 give 22, and empty bytes give the column itself.
std::uint64_t endColumnOf(const Finding& finding) { return finding.column + finding.bytes.size(); }

std::uint64_t endCharacterColumnOf(const Finding& finding, Encoding encoding) {
  // A stored end wins because bytes that begin inside a character can't be counted rightly alone.
  if (finding.endCharacterColumn != 0) return finding.endCharacterColumn;
  return characterColumnOf(finding) + characterCount(finding.bytes, encoding);
}

std::string findingLine(std::string_view fileName, const Finding& finding) {
  static constexpr std::size_t shownBytes = 16;
  std::string bytes = datacore::hexBytes(std::string_view(finding.bytes).substr(0, shownBytes));
  // Exactly 16 bytes are shown whole, without dots.
  if (finding.bytes.size() > shownBytes) bytes += " ...";
  const FindingCode& code = findingCodeOf(finding.kind);
  // Without bytes the message stands alone, not followed by empty brackets.
  const std::string message = bytes.empty()
                                  ? finding.message
                                  : datacore::fillPattern(findingMessageWithBytes, {finding.message, bytes});
  // Uses severityOf, not code.severity, since a finding may override its code's.
  return datacore::fillPattern(findingLinePattern,
                               {fileName, std::to_string(finding.line), std::to_string(finding.column),
                                severityName(severityOf(finding)), message, code.code});
}

}  // namespace datainit
