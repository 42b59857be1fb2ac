#pragma once
// The console dialogue both tools share: the banner, the Y/N confirmation, the
// progress lines, "write error" and the closing line. The texts are Shift_JIS
// bytes, written exactly as stored; every console operation is fatal.

#include <cstdint>
#include <string_view>

#include "run/location.h"

namespace datacore {

struct Banner {
  std::string_view firstLine;
  std::string_view secondLine;
};

// ＫＸデータを初期化します。
// カレントディレクトリにあるファイルは初期化されます。
inline constexpr Banner builderBanner{
    "\x82\x6a\x82\x77\x83\x66\x81\x5b\x83\x5e\x82\xf0\x8f\x89\x8a\xfa\x89\xbb\x82\xb5\x82\xdc"
    "\x82\xb7\x81\x42",
    "\x83\x4a\x83\x8c\x83\x93\x83\x67\x83\x66\x83\x42\x83\x8c\x83\x4e\x83\x67\x83\x8a\x82\xc9"
    "\x82\xa0\x82\xe9\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd\x8f\x89\x8a\xfa\x89\xbb\x82\xb3"
    "\x82\xea\x82\xdc\x82\xb7\x81\x42"};

// ＫＸデータをデータファイル化します。
// カレントディレクトリにあるＤＴＦファイルは初期化されます。
inline constexpr Banner exporterBanner{
    "\x82\x6a\x82\x77\x83\x66\x81\x5b\x83\x5e\x82\xf0\x83\x66\x81\x5b\x83\x5e\x83\x74\x83\x40"
    "\x83\x43\x83\x8b\x89\xbb\x82\xb5\x82\xdc\x82\xb7\x81\x42",
    "\x83\x4a\x83\x8c\x83\x93\x83\x67\x83\x66\x83\x42\x83\x8c\x83\x4e\x83\x67\x83\x8a\x82\xc9"
    "\x82\xa0\x82\xe9\x82\x63\x82\x73\x82\x65\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd\x8f\x89"
    "\x8a\xfa\x89\xbb\x82\xb3\x82\xea\x82\xdc\x82\xb7\x81\x42"};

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
