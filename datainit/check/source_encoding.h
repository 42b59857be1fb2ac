#pragma once
// The character encodings the source check tells apart: Shift_JIS, which the
// tools store and the game shows, and UTF-8, which many editors save in.
// Neither the build nor the game decodes anything; the check decodes only to
// say where a field cuts a character or holds bytes the game cannot show.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace datainit {

enum class Encoding { shiftJis, utf8 };

inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// U+FFFD in UTF-8, the character an editor puts for one it cannot read.
inline constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";
// The Shift_JIS full-width blank (U+3000), a character of its own to a build.
inline constexpr std::string_view fullWidthBlank = "\x81\x40";

// The length of the character that begins at `at`, or 0 when no character of
// the encoding begins there (or the bytes end inside it).
std::size_t characterLength(std::string_view bytes, std::size_t at, Encoding encoding);

// How many characters the bytes hold, as an editor that decodes them counts:
// a byte that begins no character of the encoding counts as one.
std::size_t characterCount(std::string_view bytes, Encoding encoding);

// Shift_JIS text is almost never valid UTF-8 throughout, while UTF-8 text is often
// valid Shift_JIS byte for byte; so a file is judged as a whole, line by line as
// a build reads it: it reads as UTF-8 when every byte over 0x7F belongs to a
// UTF-8 character and one of them at least has three bytes or four, as every
// kana and kanji has. Characters of two bytes alone are no sign: Shift_JIS pairs
// such as ﾃ駅 (C3 89 77) read as UTF-8 too, though the set they make is the
// Shift_JIS one the rest of such a file uses. A byte order mark at its start is
// left out of the judgement, and told apart (markedUtf8).
class EncodingJudge {
 public:
  // `cut`: the line went on past the bytes given, so a character they end inside
  // may be whole in the file.
  void take(std::string_view line, bool cut);
  Encoding encoding() const;
  bool markedUtf8() const { return byteOrderMark_; }

 private:
  bool first_ = true;
  bool byteOrderMark_ = false;
  bool notUtf8_ = false;
  std::size_t wide_ = 0;  // UTF-8 characters of three bytes or four
};

// Where a line of a file that is not UTF-8 reads as UTF-8 (a line appended or
// pasted from a UTF-8 tool): the index of its first character of more than one
// byte, or npos. Judged as a file is, and more strictly, since a line has few
// bytes to judge by: every byte over 0x7F belongs to a UTF-8 character, and one
// of them at least has three bytes or four, as every kana and kanji has, where
// two half-width katakana of Shift_JIS can make a character of two. `cut` as
// for EncodingJudge::take.
std::size_t utf8LineStart(std::string_view line, bool cut);

// How the bytes of a line fall into characters, read from its first byte on.
struct Characters {
  // A line holds at most the 255 bytes a build keeps: no allocation a line.
  static constexpr std::size_t maxBytes = 255;
  std::bitset<maxBytes + 1> starts;   // by byte, and one more for the end of the line
  std::bitset<maxBytes + 1> invalid;  // by byte: no character of the encoding begins there
};

Characters charactersOf(std::string_view line, Encoding encoding);

}  // namespace datainit
