#include "run/run_failure.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "run/console.h"
#include "run/exit_codes.h"
#include "run/run.h"
#include "run/text_pattern.h"

namespace datacore {

namespace {

// The failure message in `text`, made without memory of its own; its length.
std::size_t formatFailureMessage(char (&text)[40], IoCode number, Location where) {
  const int length =
      std::snprintf(text, sizeof text, "Runtime error %03u at %04X:%04X.\r\n", static_cast<unsigned>(number),
                    static_cast<unsigned>(where.segment()), static_cast<unsigned>(where.offset()));
  return length < 0 ? 0 : static_cast<std::size_t>(length);
}

}  // namespace

std::string failureMessage(IoCode number, Location where) {
  char text[40];
  return std::string(text, formatFailureMessage(text, number, where));
}

namespace {

// The whole note for each operation, so that a translator sees each sentence
// whole and may order its parts as the language wants.
constexpr std::string_view notePattern(FileOperation operation) {
  switch (operation) {
    case FileOperation::open:
      // TRANSLATORS: the note on standard error after "Runtime error NNN at
      // SSSS:OOOO."; %1 is the tool's name (datainit), %2 the file as the tool
      // names it (card.dtf, or "standard input"), %3 why it failed, the exit
      // code's meaning ("a file to be read is missing"), %4 the exit code in
      // three digits (002). "Runtime error" stays English, as the failure line.
      return N_("%1: %2: cannot open: %3 (Runtime error %4)");
    case FileOperation::create:
      // TRANSLATORS: as for "cannot open"; %3 is why the create failed, and
      // %4 the 103 or 105 that followed it.
      return N_("%1: %2: cannot create: %3 (Runtime error %4)");
    case FileOperation::read:
      // TRANSLATORS: as for "cannot open": %1 the tool, %2 the file, %3 why,
      // %4 the exit code.
      return N_("%1: %2: cannot read: %3 (Runtime error %4)");
    case FileOperation::write:
      // TRANSLATORS: as for "cannot open": %1 the tool, %2 the file (or
      // "standard output"), %3 why, %4 the exit code.
      return N_("%1: %2: cannot write: %3 (Runtime error %4)");
    case FileOperation::close:
      // TRANSLATORS: as for "cannot open": %1 the tool, %2 the file, %3 why,
      // %4 the exit code.
      return N_("%1: %2: cannot close: %3 (Runtime error %4)");
    case FileOperation::build:
      // TRANSLATORS: the build stopped at a card past the most the card header
      // counts; %1 the tool, %2 the file (card.dtf), %3 why, %4 the exit code
      // (201).
      return N_("%1: %2: cannot build: %3 (Runtime error %4)");
  }
  return "";
}

// The exit code's meaning in the run's language; empty for a number the table lacks.
std::string_view meaningOf(IoCode number) {
  for (const ExitCodeMeaning& code : exitCodes)
    if (code.code == number) return tr(code.meaning);
  return {};
}

std::string reasonWords(IoCode number) {
  if (const std::string_view meaning = meaningOf(number); !meaning.empty()) return std::string(meaning);
  return fillPattern(tr(otherFailurePattern), {std::to_string(number)});
}

}  // namespace

std::string failureNote(std::string_view tool, const FailedFile& file, IoCode number) {
  const bool afterCreate = file.createFailure != io::ok;
  const std::string reason = afterCreate && file.createMetALink
                                 ? std::string(tr(linkInPlaceReason))
                                 : reasonWords(afterCreate ? file.createFailure : number);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(number));
  std::string note = fillPattern(tr(notePattern(afterCreate ? FileOperation::create : file.operation)),
                                 {tool, noteName(file.name), reason, digits});
  // Without the tool's name (a test's run) the note begins with the file.
  return tool.empty() ? note.substr(2) : note;
}

void IoFailure(IoCode number, Location where) { IoFailure(number, where, FailedFile{}); }

void endFailuresWith(FailureEnding* ending) { runFailureEnding() = ending; }

void takeClosedPipeQuietly() { runTakesClosedPipeQuietly() = true; }

namespace {

void writeStraight(FileHandle to, std::string_view text) {
  // Straight to the host: the console file may be the very thing that failed,
  // and a failure here has nowhere left to be reported.
  runHost().write(to, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

void IoFailure(IoCode number, Location location, const FailedFile& file) {
  consoleOutput().handOverQuietly();
  const std::string message = failureMessage(number, location);
  Host& host = runHost();
  const bool ofStandardOutput = file.name == standardOutputName;
  const bool readerLeft = ofStandardOutput && number == io::brokenPipe && runTakesClosedPipeQuietly();
  // Where standard output itself failed, what it took of a document is not
  // known, so no ending could make it whole.
  FailureEnding* const ending = ofStandardOutput ? nullptr : runFailureEnding();
  const std::string note = file.name.empty() ? "" : failureNote(runToolName(), file, number);
  if (ending != nullptr) {
    const std::string_view said =
        note.empty() ? std::string_view(message).substr(0, message.size() - 2) : note;
    writeStraight(host.standardOutput(), ending->endingAfter(number, location, file, said));
  }
  writeStraight(ending != nullptr ? host.standardError() : host.standardOutput(), message);
  if (!note.empty() && !readerLeft) writeStraight(host.standardError(), note + std::string(ownLineEnd));
  endProcess(number);
}

void MemoryFailure(Location where) {
  consoleOutput().handOverQuietly();
  Host& host = runHost();
  char message[40];
  const std::size_t length = formatFailureMessage(message, io::notEnoughMemory, where);
  host.write(host.standardOutput(), reinterpret_cast<const std::uint8_t*>(message), length);
  // The note is put together in place: a run may have no memory left at all.
  std::array<char, 512> note;
  std::size_t used = 0;
  const auto put = [&](std::string_view piece) {
    piece = piece.substr(0, note.size() - used);
    std::copy(piece.begin(), piece.end(), note.begin() + static_cast<std::ptrdiff_t>(used));
    used += piece.size();
  };
  putPatternPieces(tr(memoryNotePattern), {runToolName(), meaningOf(io::notEnoughMemory), "008"}, put);
  put(ownLineEnd);
  // Without the tool's name (a test's run) the note begins with the reason.
  const std::size_t skip = runToolName().empty() ? 2 : 0;
  host.write(host.standardError(), reinterpret_cast<const std::uint8_t*>(note.data()) + skip, used - skip);
  endProcess(io::notEnoughMemory);
}

IoCode takeIoResult() {
  const IoCode code = pendingIoCode();
  pendingIoCode() = io::ok;
  return code;
}

void setPendingIoCode(IoCode code) { pendingIoCode() = code; }

}  // namespace datacore
