#include "datainit/check/utf8_file_mend.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "datainit/check/line_check.h"
#include "datainit/check/line_rules.h"
#include "datainit/check/mending.h"
#include "host/text_encoding.h"

namespace datainit {

using namespace datacore;

namespace {

bool plain(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether a build of the line, read as Shift_JIS, stores what it shows: no
// finding but a control byte in a name or message (a tab in a message), which
// is the same byte in either encoding and so no part of the mend.
bool sound(Source source, const std::string& line) {
  const std::vector<LineFinding> findings = checkDataLine(source, SetState{}, Text(line));
  return std::all_of(findings.begin(), findings.end(),
                     [](const LineFinding& finding) { return finding.kind == FindingKind::controlByte; });
}

}  // namespace

void Utf8FileMend::lineRead(std::string_view text, std::uint64_t start, bool cut) {
  if (pendingSet_) otherLine(pending_);
  pendingSet_ = false;
  if (failed_) return;
  // The byte order mark is a finding of its own, with its own fix.
  if (start == 0 && text.starts_with(byteOrderMark)) {
    text.remove_prefix(byteOrderMark.size());
    start += byteOrderMark.size();
  }
  if (plain(text)) return;
  pending_ = {std::string(text), start, cut};
  pendingSet_ = true;
}

void Utf8FileMend::dataLine(Source source) {
  if (!pendingSet_ || failed_) return;
  pendingSet_ = false;
  const Line& line = pending_;
  if (line.cut) {
    failed_ = true;
    return;
  }
  // Written by a UTF-8 editor, the line stands aligned as its characters show,
  // which is Shift_JIS's columns; written by a tool that pads bytes, each text
  // stands in its own columns. The reading whose line checks clean is the one.
  if (const std::optional<std::string> whole = cp932FromUtf8(line.text); whole && sound(source, *whole)) {
    edits_.push_back({line.start, line.text.size(), *whole});
    return;
  }
  const Text text(line.text);
  const DataLine data(source, SetState{}, text, {});
  if (const std::optional<Fix> fields = textsInShiftJis(data)) {
    const std::string mended = applyFixes(line.text, {*fields}).bytes;
    if (sound(source, mended)) {
      for (Edit edit : fields->edits) {
        edit.offset += line.start;
        edits_.push_back(std::move(edit));
      }
      return;
    }
  }
  failed_ = true;
}

void Utf8FileMend::otherLine(const Line& line) {
  // A comment a build never reads; one that does not map stays as it is.
  if (line.cut) return;
  if (const std::optional<std::string> whole = cp932FromUtf8(line.text))
    edits_.push_back({line.start, line.text.size(), *whole});
}

std::vector<Edit> Utf8FileMend::edits() const {
  if (failed_) return {};
  Utf8FileMend last = *this;
  if (last.pendingSet_) last.otherLine(last.pending_);
  return last.edits_;
}

}  // namespace datainit
