#include "datainit/check/fix_run.h"

#include <optional>
#include <string_view>

#include "datacore/digits.h"
#include "datainit/check/check_run.h"
#include "datainit/check/unified_diff.h"
#include "run/console.h"
#include "run/location.h"
#include "run/messages.h"
#include "run/run.h"
#include "run/run_failure.h"
#include "run/text_pattern.h"

namespace datainit {

using namespace datacore;

constexpr Segment here{0x200C};

namespace {

// The lines of a fix on standard error, each beginning with the tool's name
// (the count of fixes applied stands at its trPlural).
// TRANSLATORS: %1 is a failure's note, "datainit: card.dtf: cannot create: ... (Runtime error 005)".
constexpr std::string_view leftAfterFailurePattern = N_("%1; the file is left as it was");
constexpr std::string_view leftAsLinkPattern =
    // TRANSLATORS: %1 is the tool's name (datainit), %2 the file.
    N_("%1: %2: a symbolic link, which --fix never writes through; the file is left as it was");
constexpr std::string_view leftAsChangedPattern =
    // TRANSLATORS: %1 is the tool's name (datainit), %2 the file.
    N_("%1: %2: it changed since it was read; the file is left as it was");

void noteLine(std::string_view line) {
  Host& host = runHost();
  // Without the tool's name (a test's run) the line begins with the file, as a failure's note does.
  if (runToolName().empty() && line.starts_with(": ")) line.remove_prefix(2);
  const std::string text = std::string(line) + std::string(ownLineEnd);
  host.write(host.standardError(), reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// A failed call of the host, as a failure's note names it, and that the file stays.
void noteLeft(std::string_view name, FileOperation operation, IoCode code) {
  noteLine(fillPattern(tr(leftAfterFailurePattern), {failureNote(runToolName(), {name, operation}, code)}));
}

// What reading a file whole gives: its bytes, or the failure and the call.
struct WholeFile {
  std::string bytes;
  IoCode code = io::ok;
  FileOperation operation = FileOperation::read;
};

WholeFile readWhole(std::string_view name) {
  Host& host = runHost();
  WholeFile whole;
  FileHandle file;
  if ((whole.code = host.openForReading(name, file)) != io::ok) {
    whole.operation = FileOperation::open;
    return whole;
  }
  std::uint8_t block[TextFile::largeBlock];
  for (;;) {
    const Transfer got = host.read(file, block, sizeof block);
    if (got.code != io::ok) {
      whole.code = got.code;
      break;
    }
    whole.bytes.append(reinterpret_cast<const char*>(block), got.count);
    if (got.count < sizeof block) break;
  }
  const IoCode closed = host.close(file);
  if (whole.code == io::ok && closed != io::ok) {
    whole.code = closed;
    whole.operation = FileOperation::close;
  }
  return whole;
}

// Writes the bytes to a new file beside `name` and puts it in its place, once
// `name` is found still to hold `read`; on any failure the new file is taken
// out again and the note says why the file is left as it was.
bool replaceWhole(std::string_view name, std::string_view read, std::string_view bytes) {
  Host& host = runHost();
  std::string created;
  FileHandle file;
  if (const IoCode code = host.createBeside(name, created, file); code != io::ok) {
    noteLeft(name, FileOperation::create, code);
    return false;
  }
  IoCode code = io::ok;
  for (std::size_t done = 0; done < bytes.size() && code == io::ok;) {
    const Transfer put =
        host.write(file, reinterpret_cast<const std::uint8_t*>(bytes.data()) + done, bytes.size() - done);
    code = put.code != io::ok ? put.code : put.count == 0 ? io::shortWrite : io::ok;
    done += put.count;
  }
  const IoCode closed = host.close(file);
  if (code == io::ok) code = closed;
  if (code != io::ok) {
    host.remove(created);
    noteLeft(name, FileOperation::write, code);
    return false;
  }
  const WholeFile again = readWhole(name);
  if (again.code != io::ok || again.bytes != read) {
    host.remove(created);
    noteLine(fillPattern(tr(leftAsChangedPattern), {runToolName(), consoleName(name)}));
    return false;
  }
  if (const IoCode replaced = host.replace(created, name); replaced != io::ok) {
    host.remove(created);
    noteLeft(name, FileOperation::create, replaced);
    return false;
  }
  return true;
}

void mendInPlace(const CheckedFile& file, FixesWanted wanted) {
  if (runHost().isSymbolicLink(file.name)) {
    noteLine(fillPattern(tr(leftAsLinkPattern), {runToolName(), consoleName(file.name)}));
    return;
  }
  const WholeFile read = readWhole(file.name);
  // A file that is not there is the check's to report, as it reports it without --fix.
  if (read.code == io::fileNotFound && read.operation == FileOperation::open) return;
  if (read.code != io::ok) {
    noteLeft(file.name, read.operation, read.code);
    return;
  }
  const SourceMend mend = mendSource(file.source, read.bytes, wanted);
  if (mend.applied == 0 || mend.bytes == read.bytes) return;
  if (!replaceWhole(file.name, read.bytes, mend.bytes)) return;
  // TRANSLATORS: %1 is the tool's name (datainit), %2 the file, %3 the count of fixes.
  noteLine(fillPattern(trPlural("%1: %2: %3 fix applied", "%1: %2: %3 fixes applied", mend.applied),
                       {runToolName(), consoleName(file.name), decimal(mend.applied)}));
}

}  // namespace

int runSourceFix(const CheckRequest& request, FixesWanted wanted) {
  for (const CheckedFile& file : checkedFiles(request.files)) mendInPlace(file, wanted);
  return runSourceCheck(request, true);
}

int runSourceDiff(const std::vector<std::string>& operands, FixesWanted wanted) {
  // The sources' own bytes, on a terminal too: patch takes them as they are.
  runHost().chooseConsoleText(ConsoleText::cp932);
  bool findings = false;
  for (const CheckedFile& file : checkedFiles(operands)) {
    const WholeFile read = readWhole(file.name);
    if (read.code != io::ok) IoFailure(read.code, here.at(0x0096), {file.name, read.operation});
    const SourceMend mend = mendSource(file.source, read.bytes, wanted);
    findings = findings || mend.findings > 0;
    consoleOutput().write(unifiedDiff(file.name, read.bytes, mend.bytes), here.at(0x0099));
  }
  return findings ? 1 : 0;
}

int runCheckRequest(const CheckRequest& request) {
  const FixesWanted fixes = request.suggestedFixes ? FixesWanted::suggestedToo : FixesWanted::safe;
  if (request.format == CheckFormat::diff) return runSourceDiff(request.files, fixes);
  if (request.fix) return runSourceFix(request, fixes);
  return runSourceCheck(request);
}

}  // namespace datainit
