#include "datainit/check/findings.h"

#include "datacore/run/text_pattern.h"

namespace datainit {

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
