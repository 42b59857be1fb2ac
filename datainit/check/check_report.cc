#include "datainit/check/check_report.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "datacore/digits.h"
#include "datacore/version.h"
#include "host/host.h"
#include "run/console.h"
#include "run/messages.h"
#include "run/run.h"
#include "run/text_pattern.h"

namespace datainit {

using namespace datacore;

namespace {

// "a, b and c".
std::string listed(const std::vector<CheckedFile>& files) {
  std::string text;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) text += tr(i + 1 == files.size() ? listLastSeparator : listSeparator);
    text += consoleName(files[i].name);
  }
  return text;
}

void writeText(std::string_view text, SourcePlace where) { consoleOutput().write(text, where); }

// "safe", "suggested": how sure a fix is, as the documents name it.
std::string_view safetyName(FixSafety safety) { return safety == FixSafety::safe ? "safe" : "suggested"; }

// Bytes in base64, as SARIF carries binary content.
std::string base64(std::string_view bytes) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    std::uint32_t group = static_cast<std::uint8_t>(bytes[at]) << 16;
    if (at + 1 < bytes.size())
      group |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8;
    if (at + 2 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[at + 2]);
    text += digits[(group >> 18) & 63];
    text += digits[(group >> 12) & 63];
    text += at + 1 < bytes.size() ? digits[(group >> 6) & 63] : '=';
    text += at + 2 < bytes.size() ? digits[group & 63] : '=';
  }
  return text;
}

// file:line:column: severity: message [bytes] [code], then the summary line.
class GccReport final : public CheckReport {
  void write(const CheckedFile& file, Encoding, const Finding& finding, SourcePlace where) override {
    writeOwnLine(consoleOutput(), findingLine(consoleName(file.name), finding), where);
  }

  void writeTail(const std::vector<CheckedFile>& files, SourcePlace where) override {
    if (total_ == 0) {
      writeOwnLine(
          consoleOutput(),
          fillPattern(
              // TRANSLATORS: %1 is the files checked, "map.dtf, group.dtf and card.dtf";
              // the form follows their count.
              trPlural("datainit --check: %1 checks clean: a build stores what its lines say",
                       "datainit --check: %1 check clean: a build stores what their lines say", files.size()),
              {listed(files)}),
          where);
      return;
    }
    std::string counts;
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (i > 0) counts += tr(listSeparator);
      counts += fillPattern(tr(checkFileCountPattern), {consoleName(files[i].name), decimal(counts_[i])});
    }
    // TRANSLATORS: %1 is the count of findings, %2 the count of each file, "map.dtf 3, card.dtf 1".
    std::string_view found = trPlural("datainit --check: %1 finding (%2); nothing was written",
                                      "datainit --check: %1 findings (%2); nothing was written", total_);
    // After --fix the files may have been written: the findings are those left.
    if (afterFixes_)
      // TRANSLATORS: %1 is the count of findings, %2 the count of each file, "map.dtf 3, card.dtf 1".
      found = trPlural("datainit --check: %1 finding remains (%2) after the fixes",
                       "datainit --check: %1 findings remain (%2) after the fixes", total_);
    writeOwnLine(consoleOutput(), fillPattern(found, {decimal(total_), counts}), where);
  }
};

// The documents' common part: the texts in UTF-8.
class DocumentReport : public CheckReport {
 protected:
  Utf8Text utf8_;
};

// One JSON document: the tool, the findings as they come, the summary.
class JsonReport final : public DocumentReport {
  bool wantsStored() const override { return true; }
  void writeHead(SourcePlace where) override {
    writeText(fillPattern(R"({"tool": {"name": "datainit", "version": %1},%2"findings": [)",
                          {jsonString(version), ownLineEnd}),
              where);
  }

  void write(const CheckedFile& file, Encoding encoding, const Finding& finding, SourcePlace where) override {
    const FindingCode& code = findingCodeOf(finding.kind);
    std::string item = total_ == 1 ? std::string(ownLineEnd) + "  " : "," + std::string(ownLineEnd) + "  ";
    item += fillPattern(R"({"file": %1, "line": %2, "column": %3, "characterColumn": %4, "endColumn": %5, )"
                        R"("endCharacterColumn": %6, "severity": "%7", "code": "%8", "message": %9)",
                        {jsonString(utf8_.name(file.name)), decimal(finding.line), decimal(finding.column),
                         decimal(characterColumnOf(finding)), decimal(endColumnOf(finding)),
                         decimal(endCharacterColumnOf(finding, encoding)), severityName(code.severity),
                         code.code, jsonString(utf8_(finding.message))});
    item += fillPattern(R"(, "bytes": "%1")", {hexBytes(finding.bytes)});
    if (finding.record)
      item += fillPattern(
          R"(, "stored": {"file": "%1", "record": %2, "bytes": "%3"})",
          {datFileName(file.source), decimal(finding.record->position), hexBytes(finding.record->bytes)});
    if (finding.fix) {
      item += fillPattern(R"(, "fix": {"safety": "%1", "edits": [)", {safetyName(finding.fix->safety)});
      for (std::size_t i = 0; i < finding.fix->edits.size(); ++i) {
        const Edit& edit = finding.fix->edits[i];
        item += fillPattern(
            R"(%1{"offset": %2, "length": %3, "replacement": "%4"})",
            {i == 0 ? "" : ", ", decimal(edit.offset), decimal(edit.length), hexBytes(edit.replacement)});
      }
      item += "]}";
    }
    item += "}";
    writeText(item, where);
  }

  void writeTail(const std::vector<CheckedFile>& files, SourcePlace where) override {
    std::string tail = total_ == 0 ? "]," : std::string(ownLineEnd) + "],";
    tail += fillPattern(R"(%1"summary": {"findings": %2, "errors": %3, "warnings": %4, "files": [)",
                        {ownLineEnd, decimal(total_), decimal(errors_), decimal(warnings_)});
    for (std::size_t i = 0; i < files.size(); ++i)
      tail += fillPattern(R"(%1{"file": %2, "findings": %3})",
                          {i == 0 ? "" : ", ", jsonString(utf8_.name(files[i].name)), decimal(counts_[i])});
    tail += "]}}";
    tail += ownLineEnd;
    writeText(tail, where);
  }
};

// A SARIF 2.1.0 log of one run: the tool with every code as a rule, then the
// results as they come, in characters.
class SarifReport final : public DocumentReport {
  void writeHead(SourcePlace where) override {
    const std::string end(ownLineEnd);
    std::string head = fillPattern(
        R"({"$schema": "https://json.schemastore.org/sarif-2.1.0.json", "version": "2.1.0", "runs": [{%1)"
        R"("tool": {"driver": {"name": "datainit", "version": %2, "rules": [)",
        {end, jsonString(version)});
    for (std::size_t i = 0; i < std::size(findingCodes); ++i) {
      const FindingCode& code = findingCodes[i];
      head += fillPattern(
          R"(%1  {"id": "%2", "shortDescription": {"text": %3}, "fullDescription": {"text": %4}, )"
          R"("defaultConfiguration": {"level": "%5"}})",
          {i == 0 ? end : "," + end, code.code, jsonString(utf8_(tr(code.shortDescription))),
           jsonString(utf8_(tr(code.fullDescription))), severityName(code.severity)});
    }
    head += fillPattern(R"(]}},%1"columnKind": "unicodeCodePoints",%1"results": [)", {end});
    writeText(head, where);
  }

  void write(const CheckedFile& file, Encoding encoding, const Finding& finding, SourcePlace where) override {
    const FindingCode& code = findingCodeOf(finding.kind);
    const std::string uri = fileUri(utf8_.name(file.name));
    // A relative reference stands against the folder the check ran in.
    const std::string base = uri.starts_with("file:") ? "" : R"(, "uriBaseId": "%SRCROOT%")";
    std::string item = total_ == 1 ? std::string(ownLineEnd) + "  " : "," + std::string(ownLineEnd) + "  ";
    item +=
        fillPattern(R"({"ruleId": "%1", "ruleIndex": %2, "level": "%3", "message": {"text": %4}, )"
                    R"("locations": [{"physicalLocation": {"artifactLocation": {"uri": %5%6}, )"
                    R"("region": {"startLine": %7, "startColumn": %8, "endLine": %7, "endColumn": %9}}}]})",
                    {code.code, decimal(static_cast<std::size_t>(finding.kind)), severityName(code.severity),
                     jsonString(utf8_(finding.message)), jsonString(uri), base, decimal(finding.line),
                     decimal(characterColumnOf(finding)), decimal(endCharacterColumnOf(finding, encoding))});
    if (finding.fix) {
      // The bytes of the file, not its characters: the replacements are binary.
      item.pop_back();
      item += fillPattern(R"(, "fixes": [{"description": {"text": "%1"}, "artifactChanges": [)"
                          R"({"artifactLocation": {"uri": %2%3}, "replacements": [)",
                          {safetyName(finding.fix->safety), jsonString(uri), base});
      for (std::size_t i = 0; i < finding.fix->edits.size(); ++i) {
        const Edit& edit = finding.fix->edits[i];
        item += fillPattern(R"(%1{"deletedRegion": {"byteOffset": %2, "byteLength": %3})",
                            {i == 0 ? "" : ", ", decimal(edit.offset), decimal(edit.length)});
        if (!edit.replacement.empty())
          item += fillPattern(R"(, "insertedContent": {"binary": "%1"})", {base64(edit.replacement)});
        item += "}";
      }
      item += "]}]}]}";
    }
    writeText(item, where);
  }

  void writeTail(const std::vector<CheckedFile>&, SourcePlace where) override {
    std::string tail = total_ == 0 ? "]}]}" : std::string(ownLineEnd) + "]}]}";
    tail += ownLineEnd;
    writeText(tail, where);
  }
};

}  // namespace

void CheckReport::begin(const std::vector<CheckedFile>& files) { counts_.assign(files.size(), 0); }

void CheckReport::finding(const CheckedFile& file, Encoding encoding, const Finding& finding,
                          SourcePlace where) {
  ++counts_[file.index];
  ++total_;
  ++(findingCodeOf(finding.kind).severity == Severity::error ? errors_ : warnings_);
  if (!headWritten_) writeHead(where);
  headWritten_ = true;
  write(file, encoding, finding, where);
}

int CheckReport::end(const std::vector<CheckedFile>& files, SourcePlace where) {
  if (!headWritten_) writeHead(where);
  headWritten_ = true;
  writeTail(files, where);
  return total_ == 0 ? 0 : 1;
}

std::unique_ptr<CheckReport> makeCheckReport(CheckFormat format) {
  switch (format) {
    case CheckFormat::gcc:
    case CheckFormat::diff:  // runSourceDiff's, which makes no report: the compilers' form stands for it
      return std::make_unique<GccReport>();
    case CheckFormat::json:
      runHost().chooseConsoleText(ConsoleText::ownUtf8);
      return std::make_unique<JsonReport>();
    case CheckFormat::sarif:
      runHost().chooseConsoleText(ConsoleText::ownUtf8);
      return std::make_unique<SarifReport>();
  }
  return nullptr;
}

std::string Utf8Text::operator()(std::string_view cp932) {
  // ASCII is the same text in both: most messages need no converter at all.
  if (std::all_of(cp932.begin(), cp932.end(), [](char c) { return static_cast<std::uint8_t>(c) < 0x80; }))
    return std::string(cp932);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(cp932.data());
  if (!converter_.ready()) {
    std::string text;
    for (const std::uint8_t b : std::span<const std::uint8_t>(bytes, cp932.size())) {
      if (b < 0x80) {
        text += static_cast<char>(b);
      } else {
        text += escapedByte(b);
      }
    }
    return text;
  }
  std::string text = converter_.convert({bytes, cp932.size()});
  text += converter_.finish();
  return text;
}

std::string Utf8Text::name(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = characterLength(bytes, at, Encoding::utf8);
    if (length == 0) return (*this)(bytes);
    at += length;
  }
  return std::string(bytes);
}

std::string jsonString(std::string_view utf8) {
  std::string text = "\"";
  for (const char c : utf8) {
    const auto b = static_cast<std::uint8_t>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (b < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(b));
      text += escape;
    } else {
      text += c;
    }
  }
  return text + "\"";
}

std::string fileUri(std::string_view utf8Name, HostSystem system) {
  std::string path(utf8Name);
  if (system == HostSystem::windows)
    for (char& c : path)
      if (c == '\\') c = '/';
  std::string prefix;
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (system == HostSystem::windows && drive) {
    prefix = "file:///" + path.substr(0, 2);
    path.erase(0, 2);
  } else if (path.starts_with("/")) {
    prefix = "file://";
  }
  std::string uri = prefix;
  for (const char c : path) {
    const auto b = static_cast<std::uint8_t>(c);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (unreserved) {
      uri += c;
    } else {
      uri += '%' + hexByte(b);
    }
  }
  return uri;
}

}  // namespace datainit
