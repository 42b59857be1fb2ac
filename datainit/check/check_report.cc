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
#include "run/run_failure.h"
#include "run/text_pattern.h"

namespace datainit {

using namespace datacore;

namespace {

// "a, b and c".
std::string listed(const std::vector<CheckedFile>& files) {
  std::string text;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The last separator stands only before the final name: with three files, i = 1 gets the plain
    // one and i = 2 the last one; with two files, i = 1 already gets the last one.
    if (i > 0) text += tr(i + 1 == files.size() ? listLastSeparator : listSeparator);
    text += consoleName(files[i].name);
  }
  return text;
}

void writeText(std::string_view text, Location where) { consoleOutput().write(text, where); }

// The summary line: the files that check clean, or the findings by file.
std::string summaryLine(const std::vector<CheckedFile>& files, const std::vector<std::size_t>& counts,
                        std::size_t total, bool afterFixes) {
  if (total == 0)
    return fillPattern(
        // TRANSLATORS: %1 is the files checked, "map.dtf, group.dtf and card.dtf";
        // the form follows their count.
        trPlural("datainit --check: %1 checks clean: a build stores what its lines say",
                 "datainit --check: %1 check clean: a build stores what their lines say", files.size()),
        {listed(files)});
  std::string byFile;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) byFile += tr(listSeparator);
    byFile += fillPattern(tr(checkFileCountPattern), {consoleName(files[i].name), decimal(counts[i])});
  }
  // TRANSLATORS: %1 is the count of findings, %2 the count of each file, "map.dtf 3, card.dtf 1".
  std::string_view found = trPlural("datainit --check: %1 finding (%2); nothing was written",
                                    "datainit --check: %1 findings (%2); nothing was written", total);
  // After --fix the files may have been written: the findings are those left.
  if (afterFixes)
    // TRANSLATORS: %1 is the count of findings, %2 the count of each file, "map.dtf 3, card.dtf 1".
    found = trPlural("datainit --check: %1 finding remains (%2) after the fixes",
                     "datainit --check: %1 findings remain (%2) after the fixes", total);
  return fillPattern(found, {decimal(total), byFile});
}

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
 public:
  explicit GccReport(ColumnUnit unit) : unit_(unit) {}

 private:
  void write(const CheckedFile& file, Encoding, const Finding& finding, Location where) override {
    if (unit_ == ColumnUnit::display) {
      writeOwnLine(consoleOutput(), findingLine(consoleName(file.name), finding), where);
      return;
    }
    Finding inCharacters = finding;
    inCharacters.column = characterColumnOf(finding);
    writeOwnLine(consoleOutput(), findingLine(consoleName(file.name), inCharacters), where);
  }

  void writeTail(const std::vector<CheckedFile>& files, Location where) override {
    writeOwnLine(consoleOutput(), summaryLine(files, counts_, total_, afterFixes_), where);
  }

  ColumnUnit unit_;
};

// One GitHub Actions workflow command a finding, which the runner shows as an
// annotation of the file's line, in characters from the column to the last
// character of the finding's bytes; then the summary line, which the log shows
// as it is. The runner reads UTF-8.
class GithubReport final : public CheckReport {
  void write(const CheckedFile& file, Encoding encoding, const Finding& finding, Location where) override {
    const FindingCode& code = findingCodeOf(finding.kind);
    const std::uint64_t column = characterColumnOf(finding);
    const std::uint64_t end = std::max(column, endCharacterColumnOf(finding, encoding) - 1);
    writeOwnLine(consoleOutput(),
                 fillPattern("::%1 file=%2,line=%3,col=%4,endColumn=%5,title=%6::%7",
                             {severityName(severityOf(finding)), githubProperty(utf8_.name(file.name)),
                              decimal(finding.line), decimal(column), decimal(end), code.code,
                              githubData(utf8_(finding.message))}),
                 where);
  }

  void writeTail(const std::vector<CheckedFile>& files, Location where) override {
    writeOwnLine(consoleOutput(), utf8_(summaryLine(files, counts_, total_, afterFixes_)), where);
  }

  Utf8Text utf8_;
};

// The documents' common part: the texts in UTF-8, and
// the ending that keeps a document whole when a failure ends the check.
class DocumentReport : public CheckReport, public FailureEnding {
 public:
  ~DocumentReport() override {
    if (ending_) endFailuresWith(nullptr);
  }
  // From now on a failure ends the document.
  void endOnFailure() {
    endFailuresWith(this);
    ending_ = true;
  }

  std::string endingAfter(IoCode number, Location where, const FailedFile& file,
                          std::string_view note) override {
    return (headWritten() ? "" : head()) + tailAfter(number, where, file, note);
  }

 protected:
  virtual std::string head() = 0;
  virtual std::string tailAfter(IoCode number, Location where, const FailedFile& file,
                                std::string_view note) = 0;

  // Whether the failure befell a console stream, which names no file.
  static bool namesAStream(const FailedFile& file) {
    return file.name.empty() || file.name == standardInputName || file.name == standardOutputName;
  }

  static std::string locationText(Location where) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(where.segment()),
                  static_cast<unsigned>(where.offset()));
    return text;
  }

  Utf8Text utf8_;
  bool ending_ = false;
};

// One JSON document: the tool, the findings as they come, the summary.
class JsonReport final : public DocumentReport {
  bool wantsStored() const override { return true; }
  void writeHead(Location where) override { writeText(head(), where); }
  std::string head() override {
    return fillPattern(R"({"tool": {"name": "datainit", "version": %1},%2"findings": [)",
                       {jsonString(version), ownLineEnd});
  }

  void write(const CheckedFile& file, Encoding encoding, const Finding& finding, Location where) override {
    const FindingCode& code = findingCodeOf(finding.kind);
    std::string item = total_ == 1 ? std::string(ownLineEnd) + "  " : "," + std::string(ownLineEnd) + "  ";
    item += fillPattern(R"({"file": %1, "line": %2, "column": %3, "characterColumn": %4, "endColumn": %5, )"
                        R"("endCharacterColumn": %6, "severity": "%7", "code": "%8", "message": %9)",
                        {jsonString(utf8_.name(file.name)), decimal(finding.line), decimal(finding.column),
                         decimal(characterColumnOf(finding)), decimal(endColumnOf(finding)),
                         decimal(endCharacterColumnOf(finding, encoding)), severityName(severityOf(finding)),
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

  void writeTail(const std::vector<CheckedFile>& files, Location where) override {
    writeText(findingsEnd() + summary(files), where);
  }

  // The failure as a member of its own before the summary, which counts the
  // findings found until then.
  std::string tailAfter(IoCode number, Location where, const FailedFile& file,
                        std::string_view note) override {
    std::string failure = fillPattern(R"(%1"failure": {)", {ownLineEnd});
    if (!namesAStream(file)) failure += fillPattern(R"("file": %1, )", {jsonString(utf8_.name(file.name))});
    failure += fillPattern(R"("exitCode": %1, "location": "%2", "message": %3},)",
                           {decimal(number), locationText(where), jsonString(utf8_(note))});
    return findingsEnd() + failure + summary(files());
  }

 private:
  std::string findingsEnd() const { return total_ == 0 ? "]," : std::string(ownLineEnd) + "],"; }

  std::string summary(const std::vector<CheckedFile>& files) {
    std::string tail =
        fillPattern(R"(%1"summary": {"findings": %2, "errors": %3, "warnings": %4, "files": [)",
                    {ownLineEnd, decimal(total_), decimal(errors_), decimal(warnings_)});
    for (std::size_t i = 0; i < files.size(); ++i)
      tail += fillPattern(R"(%1{"file": %2, "findings": %3})",
                          {i == 0 ? "" : ", ", jsonString(utf8_.name(files[i].name)), decimal(counts_[i])});
    tail += "]}}";
    tail += ownLineEnd;
    return tail;
  }
};

// A SARIF 2.1.0 log of one run: the tool with every code as a rule, then the
// results as they come, in characters.
class SarifReport final : public DocumentReport {
  void writeHead(Location where) override { writeText(head(), where); }
  std::string head() override {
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
    return head;
  }

  void write(const CheckedFile& file, Encoding encoding, const Finding& finding, Location where) override {
    const FindingCode& code = findingCodeOf(finding.kind);
    // The URI names the file by its own bytes, so that a viewer finds it: a
    // POSIX name is bytes, whatever they read as; a Windows name comes in code
    // page 932, and the URI of its UTF-8 names it.
    const std::string uri =
        fileUri(datacore::buildSystem == datacore::HostSystem::posix ? std::string(file.name)
                                                                     : utf8_.name(file.name));
    // A relative reference stands against the folder the check ran in.
    const std::string base = uri.starts_with("file:") ? "" : R"(, "uriBaseId": "%SRCROOT%")";
    std::string item = total_ == 1 ? std::string(ownLineEnd) + "  " : "," + std::string(ownLineEnd) + "  ";
    item += fillPattern(
        R"({"ruleId": "%1", "ruleIndex": %2, "level": "%3", "message": {"text": %4}, )"
        R"("locations": [{"physicalLocation": {"artifactLocation": {"uri": %5%6}, )"
        R"("region": {"startLine": %7, "startColumn": %8, "endLine": %7, "endColumn": %9}}}]})",
        {code.code, decimal(static_cast<std::size_t>(finding.kind)), severityName(severityOf(finding)),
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

  void writeTail(const std::vector<CheckedFile>&, Location where) override {
    writeText(resultsEnd() + "}]}" + std::string(ownLineEnd), where);
  }

  // The run's invocation, which did not succeed, with the note as its
  // notification, at the file it names.
  std::string tailAfter(IoCode number, Location, const FailedFile& file, std::string_view note) override {
    std::string at;
    if (!namesAStream(file)) {
      const std::string uri = fileUri(utf8_.name(file.name));
      at = fillPattern(R"(, "locations": [{"physicalLocation": {"artifactLocation": {"uri": %1%2}}}])",
                       {jsonString(uri), uri.starts_with("file:") ? "" : R"(, "uriBaseId": "%SRCROOT%")"});
    }
    return resultsEnd() +
           fillPattern(
               R"(,%1"invocations": [{"executionSuccessful": false, "exitCode": %2, )"
               R"("toolExecutionNotifications": [{"level": "error", "message": {"text": %3}%4}]}]}]}%1)",
               {ownLineEnd, decimal(number), jsonString(utf8_(note)), at});
  }

 private:
  std::string resultsEnd() const { return total_ == 0 ? "]" : std::string(ownLineEnd) + "]"; }
};

}  // namespace

void CheckReport::begin(const std::vector<CheckedFile>& files) {
  counts_.assign(files.size(), 0);
  files_ = files;
}

void CheckReport::finding(const CheckedFile& file, Encoding encoding, const Finding& finding,
                          Location where) {
  ++counts_[file.index];
  ++total_;
  ++(severityOf(finding) == Severity::error ? errors_ : warnings_);
  if (!headWritten_) writeHead(where);
  headWritten_ = true;
  write(file, encoding, finding, where);
}

int CheckReport::end(const std::vector<CheckedFile>& files, Location where) {
  if (!headWritten_) writeHead(where);
  headWritten_ = true;
  writeTail(files, where);
  const bool failing = errors_ > 0 || (failOn_ == FailOn::warning && warnings_ > 0);
  return failing ? 1 : 0;
}

std::unique_ptr<CheckReport> makeCheckReport(const CheckRequest& request) {
  std::unique_ptr<CheckReport> report;
  switch (request.format) {
    case CheckFormat::gcc:
    case CheckFormat::diff:  // runSourceDiff's, which makes no report: the compilers' form stands for it
      runHost().chooseConsoleText(ConsoleText::ownWords);
      report = std::make_unique<GccReport>(request.columnUnit);
      break;
    case CheckFormat::json:
    case CheckFormat::sarif: {
      runHost().chooseConsoleText(ConsoleText::ownUtf8);
      std::unique_ptr<DocumentReport> document;
      if (request.format == CheckFormat::json) {
        document = std::make_unique<JsonReport>();
      } else {
        document = std::make_unique<SarifReport>();
      }
      document->endOnFailure();
      report = std::move(document);
      break;
    }
    case CheckFormat::github:
      runHost().chooseConsoleText(ConsoleText::ownUtf8);
      report = std::make_unique<GithubReport>();
      break;
  }
  report->failOn(request.failOn);
  // Whoever reads the findings may stop reading after the first few.
  takeClosedPipeQuietly();
  return report;
}

std::string Utf8Text::operator()(std::string_view cp932) {
  // ASCII is the same text in both: most messages need no converter at all.
  if (std::all_of(cp932.begin(), cp932.end(), [](char c) { return static_cast<std::uint8_t>(c) < 0x80; }))
    return std::string(cp932);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(cp932.data());
  // Without a converter the ASCII bytes stay as they are and each other byte is written as an
  // escape, so the result is still plain ASCII that fits in a JSON string.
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
  // A lead byte at the very end waits in the converter for its second byte. Finishing brings it
  // out and leaves nothing over for the next text.
  text += converter_.finish();
  return text;
}

// Walks the name character by character. One place that is not UTF-8 sends the whole name, not
// just the rest, through the code page 932 conversion.
std::string Utf8Text::name(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = characterLength(bytes, at, Encoding::utf8);
    if (length == 0) return (*this)(bytes);
    at += length;
  }
  return std::string(bytes);
}

namespace {

std::string githubEscaped(std::string_view utf8, std::string_view escaped) {
  std::string text;
  for (const char c : utf8) {
    if (escaped.find(c) == std::string_view::npos) {
      text += c;
    } else {
      text += '%' + hexByte(static_cast<std::uint8_t>(c));
    }
  }
  return text;
}

}  // namespace

std::string githubData(std::string_view utf8) { return githubEscaped(utf8, "%\r\n"); }
std::string githubProperty(std::string_view utf8) { return githubEscaped(utf8, "%\r\n:,"); }

std::string jsonString(std::string_view utf8) {
  std::string text = "\"";
  for (const char c : utf8) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
    // bytes; the cast keeps UTF-8 out of that branch.
    const auto b = static_cast<std::uint8_t>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (b < 0x20) {
      // Holds the backslash, the u, four digits and the closing null: seven of the eight.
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
  // On other systems a backslash is an ordinary character of a file name and ends up as %5C.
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
    // Written as ASCII ranges, so the locale has no say. The slash is kept because it separates
    // the folders.
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (unreserved) {
      uri += c;
    } else {
      // Works byte by byte, so a character of three UTF-8 bytes becomes three escapes. The percent
      // sign is encoded as well: 100%.dtf gives 100%25.dtf.
      uri += '%' + hexByte(b);
    }
  }
  return uri;
}

}  // namespace datainit
