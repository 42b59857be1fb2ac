#pragma once
// The failure rule: how a run that meets an I/O failure ends, where it says it
// stopped, and the one pending I/O code that a guarded create leaves behind.

#include <cstdint>
#include <string>
#include <string_view>

#include "datacore/io_error.h"
#include "run/location.h"
#include "run/messages.h"

namespace datacore {

// "Runtime error NNN at SSSS:OOOO." and CR LF.
std::string failureMessage(IoCode number, Location where);

// The operations of a file as the note of a failure names them.
enum class FileOperation { open, create, read, write, close, build };

// The file a failure befell, for the note on standard error: its name as the
// tool names it ("card.dtf", "standard output"), the operation, and, after a
// guarded create that failed, that create's own number, which is the cause of
// the 103 or 105 that follows it.
struct FailedFile {
  std::string_view name;
  FileOperation operation = FileOperation::open;
  IoCode createFailure = io::ok;
  bool createMetALink = false;  // the create was refused a symbolic link in the file's place
};

// The reason of a create refused a symbolic link.
// TRANSLATORS: the reason in a note after a create that met a symbolic link.
inline constexpr std::string_view linkInPlaceReason =
    N_("a symbolic link stands in its place, and no output is written through one");

// The names of the standard streams in a note, in the user's language as the
// rest of the note is; a file's name is shown as it was typed.
// TRANSLATORS: the console's input, named in a note as a file is.
inline constexpr std::string_view standardInputName = N_("standard input");
// TRANSLATORS: the console's output, named in a note as a file is.
inline constexpr std::string_view standardOutputName = N_("standard output");
inline std::string noteName(std::string_view name) {
  if (name == standardInputName || name == standardOutputName) return std::string(tr(name));
  return consoleName(name);
}

// The note: "datainit: card.dtf: cannot open: a file to be read is missing
// (Runtime error 002)", without a line end. The reason in words is the exit
// code's meaning (exit_codes.h); after a failed create it is the create's, and
// the operation named is the create.
// TRANSLATORS: the reason in a note for a system error the exit codes do
// not name; %1 is its number.
inline constexpr std::string_view otherFailurePattern = N_("failure %1 of the system");
std::string failureNote(std::string_view tool, const FailedFile& file, IoCode number);

// What a run that writes a document of its own on standard output (the
// check's JSON and SARIF) writes there when a failure ends it, so that the
// document stays whole and says how it ended.
class FailureEnding {
 public:
  virtual ~FailureEnding() = default;
  // The rest of the document after the failure `number` of `file` (no name:
  // the failure befell no file the note names); `note` is the note, or the
  // failure message where there is none, in the console's code page 932.
  virtual std::string endingAfter(IoCode number, Location where, const FailedFile& file,
                                  std::string_view note) = 0;
};

// From now on a failure ends the run with the document's ending, or (nullptr)
// as the failure rule says.
void endFailuresWith(FailureEnding* ending);

// From now on a closed pipe on standard output ends the run without the note
// (its exit code and message stay): the reader of the help or the check went
// away on purpose, as `datainit --check | head -1` does.
void takeClosedPipeQuietly();

// Ends the run: hands over the console output still buffered, writes the
// failure message to standard output and exits with the number; with the file
// it befell, the note goes to standard error after the message. Standard output
// gets exactly the message, as it always has, unless a document's ending
// stands (endFailuresWith) and the failure is not standard output's own: then
// standard output gets that ending, and the message goes to standard error
// before the note. A closed pipe on standard output after
// takeClosedPipeQuietly gets no note. Never returns.
[[noreturn]] void IoFailure(IoCode number, Location where);
[[noreturn]] void IoFailure(IoCode number, Location where, const FailedFile& file);

// Ends the run for want of memory as any failure ends it, with 8, the message
// and the note "datainit: not enough memory (Runtime error 008)". The run
// answers every allocation that fails this way (startRun), so memory running
// out never ends a tool by a signal. Never returns.
// Both are made without memory; in Japanese the note's words may need some
// (the translations are read at their first use), and without it the run ends
// with the message alone.
// TRANSLATORS: the note when memory runs out; %1 is the tool's name
// (datainit), %2 the reason ("not enough memory"), %3 the number, 008.
inline constexpr std::string_view memoryNotePattern = N_("%1: %2 (Runtime error %3)");
[[noreturn]] void MemoryFailure(Location where);

// The code a guarded create left (0 after a successful one), then 0 again.
IoCode takeIoResult();

// Used by the guarded creates only.
void setPendingIoCode(IoCode code);

}  // namespace datacore
