#pragma once
// The console dialogue both tools share: a banner, the Y/N confirmation, the
// progress lines, "write error" and the closing line. The texts are Shift_JIS
// bytes, written exactly as stored; every console operation is fatal.

#include <cstdint>
#include <string_view>

#include "run/location.h"

namespace datacore {

// The two lines a tool opens its run with (builder_run.h, exporter_run.h).
struct Banner {
  std::string_view firstLine;
  std::string_view secondLine;
};

// よろしいですか？ (Y/N) >   (written without a line end; no blank after ">")
inline constexpr std::string_view confirmationPrompt =
    "\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81\x48"
    " (Y/N) >";

inline constexpr std::string_view answerEcho = " ";

// The answer's first byte as the question reads it: 'a' to 'z' become 'A' to
// 'Z'; every other byte, Shift_JIS bytes included, is unchanged.
constexpr std::uint8_t upperCaseLetter(std::uint8_t b) {
  return (b >= 0x61 && b <= 0x7A) ? static_cast<std::uint8_t>(b - 0x20) : b;
}
inline constexpr std::string_view writeErrorLine = "write error";
inline constexpr std::string_view closingLine = "all data initialized.";

// How the question is answered: from standard input, or (--yes) by the
// command line, in which case standard input is never read and the answer
// stands where a typed one stands, between the prompt and the echo.
enum class Answer { typed, givenYes };
inline constexpr std::string_view answerGivenYes = "Y";
inline constexpr std::string_view answerGivenYesEchoed = "Y ";  // the answer, then the echo

// Writes the banner once, then asks until the first byte of an answer line is Y
// or N (either case); echoes a blank line end after every answer. True for Y.
// Input that has ended (its end, or a 0x1A byte) gives no answer ever again: the
// tool then takes it as N rather than asking for ever.
bool askConfirmation(const Banner& banner, Answer answer = Answer::typed);

// A step's progress line, "write error", "all data initialized.": each a line.
// A failure of the write stops the run at the caller's place, so that each step's
// lines have locations of their own.
void announceStep(std::string_view progressLine, Location where);
void reportWriteError(Location where);
void reportCompletion(Location where);

}  // namespace datacore
