#pragma once
// The texts the tools always write the same way, for tests: the dialogue, the
// progress lines and the heading and ruler lines of the dtf files. Each is
// written here as it reads (UTF-8) and turned into its Shift_JIS bytes by iconv,
// so that no expected text is taken from the tools' own constants.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "testing/shift_jis.h"

namespace datacore::testing {

// The readable forms.
namespace readable {

inline constexpr std::array<std::string_view, 2> builderBanner = {
    "ＫＸデータを初期化します。", "カレントディレクトリにあるファイルは初期化されます。"};
inline constexpr std::array<std::string_view, 2> exporterBanner = {
    "ＫＸデータをデータファイル化します。", "カレントディレクトリにあるＤＴＦファイルは初期化されます。"};
inline constexpr std::string_view prompt = "よろしいですか？ (Y/N) >";

// map.dtf: four heading lines; the ruler stands before records 0, 20 and 40.
inline constexpr std::array<std::string_view, 4> mapHeadings = {
    ";  グ                初       マップデータのメークファイル",
    ";  ル                期",
    ";  ｜                価",
    ";  プ 　場所の名前   値 以降は注釈",
};
inline constexpr std::string_view mapRuler = ";- -- -------------- -- ----------------------------------";

// group.dtf: two heading lines, the second of them the ruler.
inline constexpr std::array<std::string_view, 2> groupHeadings = {
    ";- グループ名称  価値",
    ";- -------------- --",
};

// card.dtf: one heading line; the ruler stands before cards 1, 21, 41, ... and
// "//" ends the list.
inline constexpr std::string_view cardHeading = "; type p1   p2 p3(long) message data";
inline constexpr std::string_view cardRuler =
    ";- -- ---- ---- ------ ----------------------------------------------------------------";

}  // namespace readable

// The progress lines of the steps, in the order of the run.
inline constexpr std::array<std::string_view, 5> builderProgressLines = {
    "player data initializing.", "map data initializing", "group data initializing",
    "master data initializing", "card data initializing"};
inline constexpr std::array<std::string_view, 3> exporterProgressLines = {
    "map data restoring", "group data restoring", "card data restoring"};

// The Shift_JIS bytes of the banner's two lines, each with CR LF.
inline std::string bannerText(const std::array<std::string_view, 2>& banner) {
  return shiftJisFromUtf8(banner[0]) + "\r\n" + shiftJisFromUtf8(banner[1]) + "\r\n";
}

// The prompt as it stands before an answer (no line end), and the echo after one.
inline std::string promptText() { return shiftJisFromUtf8(readable::prompt); }
inline constexpr std::string_view answerEcho = " \r\n";
// The prompt with an answer's echo after it: one round of asking.
inline std::string answeredPromptText() { return promptText() + std::string(answerEcho); }

// The console of a run up to and with the echo of its first answer.
inline std::string builderDialogue() { return bannerText(readable::builderBanner) + answeredPromptText(); }
inline std::string exporterDialogue() { return bannerText(readable::exporterBanner) + answeredPromptText(); }

// The console of a run answered at once, up to and with the progress line of
// step `step` (0 the first).
inline std::string builderConsoleUpTo(std::size_t step) {
  std::string console = builderDialogue();
  for (std::size_t i = 0; i <= step; ++i) console += std::string(builderProgressLines.at(i)) + "\r\n";
  return console;
}
inline std::string exporterConsoleUpTo(std::size_t step) {
  std::string console = exporterDialogue();
  for (std::size_t i = 0; i <= step; ++i) console += std::string(exporterProgressLines.at(i)) + "\r\n";
  return console;
}

// The fixed lines of the dtf files in Shift_JIS, without line ends.
inline std::array<std::string, 4> mapHeadingTexts() {
  std::array<std::string, 4> lines;
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = shiftJisFromUtf8(readable::mapHeadings[i]);
  return lines;
}
inline std::string mapRulerText() { return shiftJisFromUtf8(readable::mapRuler); }
inline std::array<std::string, 2> groupHeadingTexts() {
  return {shiftJisFromUtf8(readable::groupHeadings[0]), shiftJisFromUtf8(readable::groupHeadings[1])};
}
inline std::string cardHeadingText() { return shiftJisFromUtf8(readable::cardHeading); }
inline std::string cardRulerText() { return shiftJisFromUtf8(readable::cardRuler); }

}  // namespace datacore::testing
