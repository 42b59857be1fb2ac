#include "datainit/check/findings.h"

#include "datacore/run/text_pattern.h"

namespace datainit {

std::uint64_t characterColumnOf(const Finding& finding) {
  return finding.characterColumn != 0 ? finding.characterColumn : finding.column;
}

std::uint64_t endColumnOf(const Finding& finding) { return finding.column + finding.bytes.size(); }

std::uint64_t endCharacterColumnOf(const Finding& finding, Encoding encoding) {
  return characterColumnOf(finding) + characterCount(finding.bytes, encoding);
}

std::string findingLine(std::string_view fileName, const Finding& finding) {
  static constexpr char digits[] = "0123456789ABCDEF";
  static constexpr std::size_t shownBytes = 16;
  std::string bytes;
  for (std::size_t i = 0; i < finding.bytes.size() && i < shownBytes; ++i) {
    const auto b = static_cast<std::uint8_t>(finding.bytes[i]);
    if (i > 0) bytes += ' ';
    bytes += digits[b >> 4];
    bytes += digits[b & 0xF];
  }
  if (finding.bytes.size() > shownBytes) bytes += " ...";
  const FindingCode& code = findingCodeOf(finding.kind);
  const std::string message = bytes.empty()
                                  ? finding.message
                                  : datacore::fillPattern(findingMessageWithBytes, {finding.message, bytes});
  return datacore::fillPattern(findingLinePattern,
                               {fileName, std::to_string(finding.line), std::to_string(finding.column),
                                severityName(code.severity), message, code.code});
}

}  // namespace datainit
