#include "datainit/check/findings.h"

namespace datainit {

std::string_view findingCode(FindingKind kind) {
  switch (kind) {
    case FindingKind::lineFeedEnd:
      return "C101";
    case FindingKind::loneCarriageReturn:
      return "C102";
    case FindingKind::endOfTextMark:
      return "C103";
    case FindingKind::emptyDataLine:
      return "C104";
    case FindingKind::misplacedMark:
      return "C105";
    case FindingKind::tooFewDataLines:
      return "C106";
    case FindingKind::unreadDataLine:
      return "C107";
    case FindingKind::noEndLine:
      return "C108";
    case FindingKind::tooManyCards:
      return "C109";
    case FindingKind::otherCommentMark:
      return "C110";
    case FindingKind::linesAfterEndLine:
      return "C111";
    case FindingKind::utf16File:
      return "C112";
    case FindingKind::lineFeedsOnly:
      return "C113";
    case FindingKind::noLineOfItsSet:
      return "C114";
    case FindingKind::doubleCarriageReturns:
      return "C115";
    case FindingKind::tabsForBlanks:
      return "C116";
    case FindingKind::utf8File:
      return "C201";
    case FindingKind::notShiftJis:
      return "C202";
    case FindingKind::cutCharacter:
      return "C203";
    case FindingKind::textTooLong:
      return "C204";
    case FindingKind::controlByte:
      return "C205";
    case FindingKind::utf8Line:
      return "C206";
    case FindingKind::replacementCharacter:
      return "C207";
    case FindingKind::questionMarks:
      return "C208";
    case FindingKind::hiddenBlanks:
      return "C209";
    case FindingKind::gapNotBlank:
      return "C301";
    case FindingKind::numberNotRead:
      return "C302";
    case FindingKind::numberTooWide:
      return "C303";
    case FindingKind::lineEndsEarly:
      return "C305";
    case FindingKind::labelNotItsNumber:
      return "C306";
    case FindingKind::noSuchGroup:
      return "C307";
  }
  return "C000";
}

std::string findingLine(std::string_view fileName, const Finding& finding) {
  static constexpr char digits[] = "0123456789ABCDEF";
  static constexpr std::size_t shownBytes = 16;
  std::string line = std::string(fileName) + ":" + std::to_string(finding.line) + ":" +
                     std::to_string(finding.column) + ": " + std::string(findingCode(finding.kind)) + ": " +
                     finding.message;
  if (finding.bytes.empty()) return line;
  line += " [";
  for (std::size_t i = 0; i < finding.bytes.size() && i < shownBytes; ++i) {
    const auto b = static_cast<std::uint8_t>(finding.bytes[i]);
    if (i > 0) line += ' ';
    line += digits[b >> 4];
    line += digits[b & 0xF];
  }
  if (finding.bytes.size() > shownBytes) line += " ...";
  return line + "]";
}

}  // namespace datainit
