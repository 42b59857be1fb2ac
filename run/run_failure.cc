#include "run/run_failure.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "run/console.h"
#include "run/exit_codes.h"
#include "run/run.h"
#include "run/text_pattern.h"

namespace datacore {

std::uint16_t sourceSegment(std::string_view path) {
  // A '\\' of a Windows path is read as '/' in place: a run with no memory left
  // still finds its location.
  const auto slash = [](char c) { return c == '/' || c == '\\'; };
  const auto same = [&](char a, char b) { return a == b || (slash(a) && slash(b)); };
  for (const SourceSegment& known : sourceSegments) {
    if (path.size() < known.file.size()) continue;
    const std::size_t before = path.size() - known.file.size();
    if (!std::equal(known.file.begin(), known.file.end(), path.begin() + static_cast<std::ptrdiff_t>(before),
                    same))
      continue;
    if (before == 0 || slash(path[before - 1])) return known.segment;
  }
  return 0;
}

Location locationOf(const SourcePlace& where) {
  return {sourceSegment(where.file_name()), static_cast<std::uint16_t>(where.line())};
}

namespace {

// The failure message in `text`, made without memory of its own; its length.
std::size_t formatFailureMessage(char (&text)[40], IoCode number, Location where) {
  const int length =
      std::snprintf(text, sizeof text, "Runtime error %03u at %04X:%04X.\r\n", static_cast<unsigned>(number),
                    static_cast<unsigned>(where.segment), static_cast<unsigned>(where.offset));
  return length < 0 ? 0 : static_cast<std::size_t>(length);
}

}  // namespace

std::string failureMessage(IoCode number, Location where) {
  char text[40];
  return std::string(text, formatFailureMessage(text, number, where));
}

namespace {

constexpr std::string_view operationWords(FileOperation operation) {
  switch (operation) {
    case FileOperation::open:
      return N_("cannot open");
    case FileOperation::create:
      return N_("cannot create");
    case FileOperation::read:
      return N_("cannot read");
    case FileOperation::write:
      return N_("cannot write");
    case FileOperation::close:
      return N_("cannot close");
    case FileOperation::build:
      return N_("cannot build");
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
  std::string note =
      fillPattern(tr(failureNotePattern),
                  {tool, noteName(file.name),
                   tr(operationWords(afterCreate ? FileOperation::create : file.operation)), reason, digits});
  // Without the tool's name (a test's run) the note begins with the file.
  return tool.empty() ? note.substr(2) : note;
}

void IoFailure(IoCode number, SourcePlace where) { IoFailure(number, where, FailedFile{}); }

void IoFailure(IoCode number, SourcePlace where, const FailedFile& file) {
  consoleOutput().handOverQuietly();
  // The message goes straight to the host: the console file may be the very
  // thing that failed, and a failure here has nowhere left to be reported.
  const std::string message = failureMessage(number, locationOf(where));
  Host& host = runHost();
  host.write(host.standardOutput(), reinterpret_cast<const std::uint8_t*>(message.data()), message.size());
  if (!file.name.empty()) {
    std::string note = failureNote(runToolName(), file, number);
    note += ownLineEnd;
    host.write(host.standardError(), reinterpret_cast<const std::uint8_t*>(note.data()), note.size());
  }
  endProcess(number);
}

void MemoryFailure(SourcePlace where) {
  consoleOutput().handOverQuietly();
  Host& host = runHost();
  char message[40];
  const std::size_t length = formatFailureMessage(message, io::notEnoughMemory, locationOf(where));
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
