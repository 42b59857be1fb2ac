#pragma once

#include "run/console_dialogue.h"

namespace datarestore {

// The exporter's banner, Shift_JIS bytes as the tool has always written them.
// ＫＸデータをデータファイル化します。
// カレントディレクトリにあるＤＴＦファイルは初期化されます。
inline constexpr datacore::Banner exporterBanner{
    "\x82\x6a\x82\x77\x83\x66\x81\x5b\x83\x5e\x82\xf0\x83\x66\x81\x5b\x83\x5e\x83\x74\x83\x40"
    "\x83\x43\x83\x8b\x89\xbb\x82\xb5\x82\xdc\x82\xb7\x81\x42",
    "\x83\x4a\x83\x8c\x83\x93\x83\x67\x83\x66\x83\x42\x83\x8c\x83\x4e\x83\x67\x83\x8a\x82\xc9"
    "\x82\xa0\x82\xe9\x82\x63\x82\x73\x82\x65\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd\x8f\x89"
    "\x8a\xfa\x89\xbb\x82\xb3\x82\xea\x82\xdc\x82\xb7\x81\x42"};

// The exporter's run: the confirmation, then the three steps in their order, then
// the closing line. Returns after the closing line or after the answer N; every
// failure ends the run inside.
void runExporter();

// The same run, the question answered as `answer` says (--yes: Y without
// reading standard input).
void runExporterWith(datacore::Answer answer);

}  // namespace datarestore
