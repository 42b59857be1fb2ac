#pragma once
// The failure rule: how a run that meets an I/O failure ends, where it says it
// stopped, and the one pending I/O code that a guarded create leaves behind.

#include <cstdint>
#include <string>
#include <string_view>

#include "datacore/io_error.h"
#include "run/messages.h"
#include "run/source_place.h"

namespace datacore {

// Where a run stopped, shown as SSSS:OOOO in hexadecimal: the segment names the
// source file (sourceSegments), the offset is the line of the call that failed.
// Every call that can stop a run stands on a line of its own, so two places in a
// tool never share a location.
struct Location {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

struct SourceSegment {
  std::string_view file;  // folder and name, the same on every machine
  std::uint16_t segment;
};

// The first two digits name the part of the tree (10 datacore/ with its host/ and
// run/, 20 datainit/ with its check/, 30 datarestore/), the last two the file. A
// file that is not here has segment 0000. One file a line:
// clang-format off
inline constexpr SourceSegment sourceSegments[] = {
    {"run/console_dialogue.cc", 0x1001},
    {"run/record_file.cc", 0x1002},
    {"run/text_file.cc", 0x1003},
    {"run/run.cc", 0x1004},
    {"run/run_failure.cc", 0x1005},
    {"datacore/field_codec.cc", 0x1006},
    {"datacore/map_data.cc", 0x1007},
    {"datacore/group_data.cc", 0x1008},
    {"datacore/card_data.cc", 0x1009},
    {"datacore/dat_file.cc", 0x1010},  // the library's whole-file calls, which stop no run
    {"host/host_posix.cc", 0x100A},
    {"host/host_win32.cc", 0x100B},  // the host of the Windows build
    {"run/command_line.cc", 0x100C},
    {"run/data_lines.cc", 0x100D},
    {"run/line_cutting.cc", 0x100E},
    {"host/cp932_to_utf8.cc", 0x100F},  // the POSIX host's terminal text
    {"run/text_pattern.cc", 0x1011},
    {"datacore/posix_files.cc", 0x1012},  // the library's files, which stop no run
    {"datacore/win32_files.cc", 0x1013},  // the same for the Windows build
    {"host/user_language.cc", 0x1020},
    {"host/text_encoding_posix.cc", 0x1021},
    {"host/text_encoding_win32.cc", 0x1022},  // the Windows build's
    {"run/messages.cc", 0x1023},
    {"run/catalog_ja.cc", 0x1024},  // made from po/ja.po at build time
    {"datainit/main.cc", 0x2001},
    {"datainit/builder_run.cc", 0x2002},
    {"datainit/player_master.cc", 0x2003},
    {"datainit/builder_steps.cc", 0x2004},
    {"datainit/check/source_check.cc", 0x2005},
    {"datainit/check/check_run.cc", 0x2006},
    {"datainit/check/editor_positions.cc", 0x2007},
    {"datainit/check/findings.cc", 0x2008},
    {"datainit/check/line_check.cc", 0x2009},
    {"datainit/check/source_encoding.cc", 0x200A},
    {"datainit/check/check_report.cc", 0x200B},
    {"datainit/check/fix_run.cc", 0x200C},  // the check's mending of files and its diff
    // The check's rules and what keeps one finding a cause, which stop no run.
    {"datainit/check/field_rules.cc", 0x2010},
    {"datainit/check/line_shape_rules.cc", 0x2011},
    {"datainit/check/line_texts.cc", 0x2012},
    {"datainit/check/one_cause.cc", 0x2013},
    {"datainit/check/text_rules.cc", 0x2014},
    {"datainit/check/file_rules.cc", 0x2015},
    {"datainit/check/label_rules.cc", 0x2016},
    // The mending of sources in memory, which stops no run.
    {"datainit/check/mending.cc", 0x2017},
    {"datainit/check/mend_source.cc", 0x2018},
    {"datainit/check/unified_diff.cc", 0x2019},
    {"datainit/check/utf8_file_mend.cc", 0x201A},
    {"datainit/check/utf16_file_mend.cc", 0x201B},
    {"datarestore/main.cc", 0x3001},
    {"datarestore/exporter_run.cc", 0x3002},
    {"datarestore/restore_steps.cc", 0x3003},
};
// clang-format on

// The segment of a source file, from its path as the compiler saw it: only its
// path inside the tree counts, so the segment does not depend on where the tree lies.
std::uint16_t sourceSegment(std::string_view path);

Location locationOf(const SourcePlace& where);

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
};

// The names of the standard streams in a note, in the user's language as the
// rest of the note is; a file's name is shown as it was typed.
inline constexpr std::string_view standardInputName = N_("standard input");
inline constexpr std::string_view standardOutputName = N_("standard output");
inline std::string noteName(std::string_view name) {
  if (name == standardInputName || name == standardOutputName) return std::string(tr(name));
  return consoleName(name);
}

// The note: "datainit: card.dtf: cannot open: a file to be read is missing
// (Runtime error 002)", without a line end. The reason in words is the exit
// code's meaning (exit_codes.h); after a failed create it is the create's, and
// the operation named is the create.
inline constexpr std::string_view otherFailurePattern = N_("failure %1 of the system");
inline constexpr std::string_view failureNotePattern = N_("%1: %2: %3: %4 (Runtime error %5)");
std::string failureNote(std::string_view tool, const FailedFile& file, IoCode number);

// Ends the run: hands over the console output still buffered, writes the
// failure message to standard output and exits with the number; with the file
// it befell, the note goes to standard error after the message. Standard output
// gets exactly the message, as it always has. Never returns.
[[noreturn]] void IoFailure(IoCode number, SourcePlace where = SourcePlace::current());
[[noreturn]] void IoFailure(IoCode number, SourcePlace where, const FailedFile& file);

// The code a guarded create left (0 after a successful one), then 0 again.
IoCode takeIoResult();

// Used by the guarded creates only.
void setPendingIoCode(IoCode code);

}  // namespace datacore
