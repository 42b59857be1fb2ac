#include "datainit/check/source_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "datacore/card_data.h"
#include "datacore/group_data.h"
#include "datacore/map_data.h"
#include "datacore/run/console.h"
#include "datacore/run/text_file.h"
#include "datacore/testing/line_pieces.h"
#include "datacore/testing/many_cards.h"
#include "datacore/testing/run_harness.h"
#include "datacore/testing/said_records.h"
#include "datacore/testing/shift_jis.h"
#include "datainit/builder_steps.h"

namespace datainit {
namespace {

using datacore::testing::DtfFile;
using datacore::testing::MemoryHost;
using Bytes = std::string;

Bytes sj(std::string_view utf8) { return datacore::testing::shiftJisFromUtf8(utf8); }

// Text padded with blanks to `width` bytes.
Bytes padded(const Bytes& text, std::size_t width) { return text + Bytes(width - text.size(), ' '); }

using datacore::testing::twoDigits;

// A number right-aligned in `width` columns.
Bytes rightAligned(long n, std::size_t width) {
  return datacore::testing::rightAligned(std::to_string(n), width);
}

// Well-formed files of the three kinds, with chosen data lines put in: `lines`
// by data line (from 0), `count` data lines in all.
Bytes mapFile(const std::map<int, Bytes>& lines = {}, int count = 51) {
  const Bytes names[] = {sj("東京駅"), sj("ｶﾅｻﾞﾜ"), "Harbor", sj("名古屋城前"), sj("札幌")};
  Bytes file = ";  map\r\n";
  for (int i = 0; i < count; ++i) {
    const auto line = lines.find(i);
    file += line != lines.end() ? line->second
                                : twoDigits(i) + " " + twoDigits(i % 13 + 1) + " " +
                                      padded(names[i % 5], 14) + " " + rightAligned(i % 20 - 9, 2) + " ";
    file += "\r\n";
  }
  return file;
}

Bytes groupFile(const std::map<int, Bytes>& lines = {}, int count = 13, const Bytes& name = sj("関東")) {
  Bytes file = ";- groups\r\n;- -------------- --\r\n";
  for (int i = 0; i < count; ++i) {
    const auto line = lines.find(i);
    file += line != lines.end() ? line->second
                                : twoDigits(i + 1) + " " + padded(name + twoDigits(i), 14) + " " +
                                      rightAligned(i * 7, 2) + " ";
    file += "\r\n";
  }
  return file;
}

Bytes cardLine(int number, const Bytes& message = "go on") {
  return twoDigits(number % 100) + " " + rightAligned(number % 10, 2) + " " + rightAligned(number % 9999, 4) +
         " " + rightAligned(-(number % 999), 4) + " " + rightAligned(number * 31 % 999999, 6) + " " + message;
}

Bytes cardFile(const std::map<int, Bytes>& lines = {}, int count = 5, bool endLine = true) {
  Bytes file = "; type p1   p2 p3(long) message data\r\n";
  for (int i = 0; i < count; ++i) {
    const auto line = lines.find(i);
    file += (line != lines.end() ? line->second : cardLine(i + 1, sj("３マス進む"))) + "\r\n";
  }
  if (endLine) file += "//\r\n";
  return file;
}

struct Expected {
  FindingKind kind;
  std::size_t line;
  std::size_t column;
  bool operator==(const Expected&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Expected& e) {
  return out << "{kind " << static_cast<int>(e.kind) << ", " << e.line << ":" << e.column << "}";
}

std::vector<Expected> placesOf(const std::vector<Finding>& findings) {
  std::vector<Expected> places;
  for (const Finding& f : findings) places.push_back({f.kind, f.line, f.column});
  return places;
}

std::string shown(Source source, const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings) text += findingLine(sourceFileName(source), f) + "\n";
  return text;
}

// What the check makes of a source: its findings, and the records it says a
// build stores, by position.
struct Checked {
  std::vector<Finding> findings;
  std::map<std::size_t, Bytes> stored;
};

class Collected final : public CheckListener {
 public:
  void finding(const Finding& finding) override { checked.findings.push_back(finding); }
  void stored(std::size_t position, std::string_view record) override { checked.stored[position] = record; }
  Checked checked;
};

// The check of `bytes` as the source, read from a memory host as the check run
// reads it.
Checked checked(Source source, const Bytes& bytes) {
  MemoryHost host;
  host.files["source.dtf"].bytes = bytes;
  Collected collected;
  const auto ended = datacore::testing::runOn(host, [&] {
    datacore::TextFile file;
    file.openForReading("source.dtf");
    const SourceJudgement judgement = judgeSource(source, file);
    file.close();
    file.openForReading("source.dtf");
    checkSource(source, judgement, file, collected);
    file.close();
  });
  EXPECT_FALSE(ended.has_value());
  return collected.checked;
}

std::vector<Finding> checkBytes(Source source, const Bytes& bytes) { return checked(source, bytes).findings; }

using K = FindingKind;

struct Case {
  const char* what;
  Source source;
  Bytes bytes;
  std::vector<Expected> findings;
  std::string inMessage = {};  // a part of the first finding's message
  std::string inNone = {};     // what no finding's message says
};

// Each case is a well-formed file with one mistake; data line 5 of a map stands
// in editor line 7, of a group in line 8.
TEST(SourceCheck, FindsEachMistakeWhereItStands) {
  const Bytes lfGroup = [] {
    Bytes file = groupFile();
    for (std::size_t at; (at = file.find("\r\n")) != Bytes::npos;) file.replace(at, 2, "\n");
    return file;
  }();
  // A group file saved as UTF-8 (this source file is UTF-8): every name is UTF-8
  // text, and one is cut inside a character, which follows from it.
  const Bytes utf8Group = groupFile({{0, "01 北海道札幌01 "}}, 13, "関東");
  const auto utf16 = [](const Bytes& bytes, bool little) {
    Bytes wide;
    for (char c : bytes) wide += little ? Bytes{c, '\0'} : Bytes{'\0', c};
    return wide;
  };
  const Bytes mapWithout17 = [] {
    Bytes file = mapFile();
    const std::size_t at = file.find("\r\n17 ") + 2;
    return file.erase(at, file.find("\r\n", at) + 2 - at);
  }();
  const Bytes mapWith17Twice = [] {
    Bytes file = mapFile();
    const std::size_t at = file.find("\r\n17 ") + 2;
    return file.insert(at, file.substr(at, file.find("\r\n", at) + 2 - at));
  }();
  const auto lfLast = [](Bytes file) { return file.replace(file.size() - 2, 2, "\n"); };
  const Bytes tooManyCards = [] {
    Bytes file;
    for (int i = 0; i < 32768; ++i) file += cardLine(i + 1) + "\r\n";
    return file + "//\r\n";
  }();
  const Case cases[] = {
      // The mistakes of a first edit.
      {"LF line ends throughout", Source::group, lfGroup, {{K::lineFeedsOnly, 1, 1}}, "save it with CR LF"},
      {"a name one byte too long",
       Source::map,
       mapFile({{5, "05 01 ABCDEFGHIJKLMNO 10 "}}),
       {{K::textTooLong, 7, 21}, {K::numberTooWide, 7, 23}},
       "keeps its first 14 bytes"},
      {"a line one column short",
       Source::map,
       mapFile({{5, "5 01 " + sj("東京駅") + "         10 "}}),
       {{K::numberTooWide, 7, 3}, {K::cutCharacter, 7, 6}, {K::numberTooWide, 7, 21}},
       "'01' stands in columns 3-4, not in the group's columns 4-5: a build stores 0"},
      {"a name padded one short",
       Source::map,
       mapFile({{5, "05 01 " + sj("東京駅") + "        10 "}}),
       {{K::numberTooWide, 7, 21}},
       "'10' stands in columns 21-22, not in the initial value's"},
      {"text in a number column",
       Source::map,
       mapFile({{5, "05 0x Harbor         1O "}}),
       {{K::numberNotRead, 7, 4}, {K::numberNotRead, 7, 22}},
       "'0x' does not read as a number: a build stores 0"},
      {"a 52nd data line", Source::map, mapFile({}, 52), {{K::unreadDataLine, 53, 1}}, "data line 52"},
      // Line ends and the end of the text.
      {"a lone CR",
       Source::group,
       groupFile({{3, "04 North          28 \r"}}),
       {{K::loneCarriageReturn, 6, 22}, {K::emptyDataLine, 7, 1}, {K::unreadDataLine, 16, 1}}},
      {"a 0x1A before more text",
       Source::group,
       groupFile({{10, "\x1A"}}),
       {{K::tooFewDataLines, 13, 1}, {K::endOfTextMark, 13, 1}}},
      {"a 0x1A at the very end", Source::group, groupFile() + "\x1A", {}},
      {"fewer data lines",
       Source::group,
       groupFile({}, 12),
       {{K::tooFewDataLines, 15, 1}},
       "after 12 data lines, where group.dtf has 13: a build stores 1 blank group"},
      {"no data line at all", Source::map, ";  map\r\n", {{K::tooFewDataLines, 2, 1}}, "51 blank places"},
      // Texts.
      {"a file saved as UTF-8", Source::group, utf8Group, {{K::utf8File, 1, 1}}, "save it as Shift_JIS"},
      {"a byte order mark",
       Source::group,
       "\xEF\xBB\xBF" + groupFile({}, 13, "Kanto"),
       {{K::utf8File, 1, 1}, {K::unreadDataLine, 15, 1}},
       "UTF-8, with a byte order mark"},
      {"UTF-16 with a byte order mark",
       Source::group,
       "\xFF\xFE" + utf16(groupFile({}, 13, "Kanto"), true),
       {{K::utf16File, 1, 1}},
       "UTF-16 (little-endian, with a byte order mark)"},
      {"UTF-16 without one", Source::map, utf16(mapFile(), false), {{K::utf16File, 1, 1}}, "(big-endian)"},
      {"a name cut at its end",
       Source::map,
       mapFile({{5, "05 01 ABCDEFGHIJKLM" + sj("表") + "10 "}}),
       {{K::cutCharacter, 7, 20}},
       "keeps only its first byte"},
      {"bytes that are no Shift_JIS",
       Source::map,
       mapFile({{5, "05 01 Har\x80or         10 "}}),
       {{K::notShiftJis, 7, 10}}},
      {"a lead byte at the line's end",
       Source::group,
       groupFile({{3, "04 North\x95"}}),
       {{K::notShiftJis, 6, 9}, {K::lineEndsEarly, 6, 10}}},
      {"a DEL in a name",
       Source::map,
       mapFile({{5,
                 "05 01 Har\x7F"
                 "bor        10 "}}),
       {{K::controlByte, 7, 10}},
       "a DEL byte"},
      {"a line with an LF in it",
       Source::map,
       mapFile({{5, "05 01 Har\nbor        10 "}}),
       {{K::lineFeedEnd, 7, 10}},
       "LF without CR"},
      {"a tab in a name",
       Source::map,
       mapFile({{5, "05 01 Har\tbor        10 "}}),
       {{K::controlByte, 7, 10}},
       "a tab"},
      {"a message past its columns",
       Source::card,
       cardFile({{2, cardLine(3, Bytes(64, 'm') + "TOO")}}),
       {{K::textTooLong, 4, 88}},
       "keeps its first 64 bytes"},
      {"a message cut at its end",
       Source::card,
       cardFile({{2, cardLine(3, Bytes(63, 'm') + sj("表"))}}),
       {{K::cutCharacter, 4, 87}}},
      // Columns.
      {"a tab between fields",
       Source::map,
       mapFile({{5, "05\t01 Harbor         10 "}}),
       {{K::gapNotBlank, 7, 3}},
       "column 3"},
      {"a number too wide",
       Source::map,
       mapFile({{5, "05 123Harbor         10 "}}),
       {{K::numberTooWide, 7, 4}},
       "'123' stands in columns 4-6, not in the group's columns 4-5: a build stores 12"},
      {"p3 too wide",
       Source::card,
       cardFile({{1, "02  1    2    3 1234567 msg"}}),
       {{K::numberTooWide, 3, 17}},
       "a build stores 123456"},
      {"a left-aligned number",
       Source::group,
       groupFile({{5, "06 West           5  "}}),
       {{K::numberNotRead, 8, 19}},
       "ends in the field's last column"},
      {"full-width digits",
       Source::group,
       groupFile({{5, "06 West          " + sj("１０")}}),
       {{K::numberNotRead, 8, 18}},
       "full-width digits are no number"},
      {"a line that ends before a number",
       Source::map,
       mapFile({{5, "05 01 Harbor"}}),
       {{K::lineEndsEarly, 7, 13}},
       "before the initial value"},
      {"an empty data line", Source::map, mapFile({{5, ""}}), {{K::emptyDataLine, 7, 1}}, "blank place"},
      {"a line of blanks", Source::card, cardFile({{1, "   "}}), {{K::emptyDataLine, 3, 1}}, "blank card"},
      {"a comment after a blank", Source::map, mapFile({{5, " ; note"}}), {{K::misplacedMark, 7, 1}}},
      {"an end line after a blank",
       Source::card,
       cardFile({{4, " //"}}, 5, false),
       {{K::misplacedMark, 6, 1}, {K::noEndLine, 7, 1}}},
      // The card list.
      {"no end line", Source::card, cardFile({}, 3, false), {{K::noEndLine, 5, 1}}, "after 3 cards"},
      {"more cards than the header counts",
       Source::card,
       tooManyCards,
       {{K::tooManyCards, 32768, 1}},
       "Runtime error 201"},
      {"a card put out of the list with //",
       Source::card,
       cardFile({{1, "//" + cardLine(2)}}),
       {{K::linesAfterEndLine, 3, 1}},
       "the rest of the line reads as a card: a build stores no card from here on, and never reads the 4 "
       "card "
       "lines after it (a line to skip begins with ';')"},
      {"cards after the end line",
       Source::card,
       cardFile() + "; more\r\n" + cardLine(6) + "\r\n" + cardLine(7) + "\r\n//\r\n",
       {{K::linesAfterEndLine, 9, 1}},
       "3 lines from here on read as cards or end lines, after the card list's end line in line 7"},
      {"notes after the end line", Source::card, cardFile() + "notes\r\n  more notes 12\r\n", {}},
      {"a card put out of the list with #",
       Source::card,
       cardFile({{1, "#" + cardLine(2)}}),
       {{K::otherCommentMark, 3, 1}},
       "'#' in column 1 marks no comment: a build reads this line as a card (a line to skip begins with "
       "';')"},
      // Hints where the fix is known.
      {"hexadecimal written 0x1F",
       Source::card,
       cardFile({{1, "02  1 0x1F    3      4 go"}}),
       {{K::numberNotRead, 3, 7}},
       "(hexadecimal is written $ and its digits: $1F)"},
      {"hexadecimal written 1F",
       Source::card,
       cardFile({{1, "02  1   1F    3      4 go"}}),
       {{K::numberNotRead, 3, 7}},
       "(hexadecimal is written $ and its digits: $1F)"},
      {"a p3 of seven digits",
       Source::card,
       cardFile({{1, "02  1    2    3 1000000 go"}}),
       {{K::numberTooWide, 3, 17}},
       "(1000000 fits the p3's 6 columns in hexadecimal: $F4240)"},
      {"a map line lost",
       Source::map,
       mapWithout17,
       {{K::tooFewDataLines, 52, 1}},
       "(the labels in columns 1-2 first part from the count in line 19, where 17 is due)"},
      {"a map line doubled",
       Source::map,
       mapWith17Twice,
       {{K::unreadDataLine, 53, 1}},
       "(line 20 repeats the data line before it)"},
      // What a person sees named as they see it.
      {"a full-width blank before a message",
       Source::card,
       cardFile({{2, cardLine(3).replace(22, 1, "\x81\x40")}}),
       {{K::gapNotBlank, 4, 23}},
       "column 23, the blank between the p3 and the message, holds a full-width blank (81 40)"},
      {"a full-width blank across a gap",
       Source::card,
       cardFile({{2, cardLine(3).replace(21, 2, "\x81\x40")}}),
       {{K::numberNotRead, 4, 17}, {K::gapNotBlank, 4, 22}},
       "(a full-width blank is no blank)"},
      {"NUL bytes after the last line",
       Source::map,
       mapFile() + Bytes(64, '\0'),
       {{K::unreadDataLine, 53, 1}},
       "data line 52 (64 NUL bytes)"},
      {"a pasted line ending in LF",
       Source::card,
       cardFile({{1, cardLine(2) + "\n" + cardLine(3)}}),
       {{K::lineFeedEnd, 3, 29}},
       "LF without CR"},
      {"blanks turned into tabs",
       Source::card,
       cardFile({{1, "02\t2\t2\t-2\t62\t" + sj("３マス進む")}}),
       {{K::gapNotBlank, 3, 3},
        {K::numberNotRead, 3, 4},
        {K::gapNotBlank, 3, 6},
        {K::numberNotRead, 3, 7},
        {K::gapNotBlank, 3, 11},
        {K::numberNotRead, 3, 12},
        {K::gapNotBlank, 3, 16},
        {K::numberNotRead, 3, 17}},
       "holds a tab",
       "full-width digits"},
      // What is sound is no finding.
      {"the last line ending in LF", Source::map, lfLast(mapFile()), {}},
      {"the end line ending in LF", Source::card, lfLast(cardFile()), {}},
      {"the last line ending in LF and a 0x1A", Source::group, lfLast(groupFile()) + "\x1A\r\n", {}},
      {"the last line ending in LF, then CR LF", Source::group, lfLast(groupFile()) + "\r\n", {}},
      {"an LF that a build stores",
       Source::card,
       lfLast(cardFile({}, 5, false)),
       {{K::lineFeedEnd, 6, 34}, {K::noEndLine, 7, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Finding> findings = checkBytes(c.source, c.bytes);
    EXPECT_EQ(placesOf(findings), c.findings) << shown(c.source, findings);
    for (const Finding& f : findings) {
      if (!c.inNone.empty()) {
        EXPECT_EQ(f.message.find(c.inNone), std::string::npos) << f.message;
      }
    }
    if (!c.inMessage.empty() && !findings.empty()) {
      EXPECT_NE(findings[0].message.find(c.inMessage), std::string::npos) << findings[0].message;
    }
  }
}

TEST(SourceCheck, PassesWhatABuildStoresAsWritten) {
  const Case cases[] = {
      {"the map", Source::map, mapFile(), {}},
      {"the groups", Source::group, groupFile(), {}},
      {"the cards", Source::card, cardFile(), {}},
      {"hexadecimal and signed numbers", Source::map, mapFile({{5, "05 $A Harbor         -9 "}}), {}},
      {"blank numbers", Source::map, mapFile({{5, "05    Harbor            "}}), {}},
      {"a blank and notes after the value",
       Source::map,
       mapFile({{5, "05 01 Harbor         10 notes\there"}}),
       {}},
      {"labels are never read", Source::map, mapFile({{5, "xx 01 Harbor         10 "}}), {}},
      {"a name to its last column",
       Source::map,
       mapFile({{5, "05 01 " + sj("北海道札幌市中") + " 10 "}}),
       {}},
      {"an empty message", Source::card, cardFile({{1, "02  1    2    3      4"}}), {}},
      {"what follows the end line", Source::card, cardFile() + "notes\nand more\x1A", {}},
      {"what follows the 13th data line", Source::group, groupFile() + "; more\r\n   \r\n", {}},
      {"comments in any bytes", Source::group, ";\t\x80\xFF\r\n" + groupFile(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Finding> findings = checkBytes(c.source, c.bytes);
    EXPECT_TRUE(findings.empty()) << shown(c.source, findings);
  }
}

Bytes fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(SourceCheck, PassesTheExamplesAndWhatTheExporterWrites) {
  for (const Source source : {Source::map, Source::group, Source::card}) {
    const Bytes example = fileBytes(std::filesystem::path(EXAMPLES_DIR) / sourceFileName(source));
    ASSERT_FALSE(example.empty());
    EXPECT_TRUE(checkBytes(source, example).empty()) << shown(source, checkBytes(source, example));
  }
  // Records of every shape the exporter renders, with Shift_JIS texts.
  std::mt19937 random(7);
  const Bytes pieces[] = {sj("東"), sj("ｱ"), "a", " ", sj("表"), sj("ソ"), sj("　")};
  const auto text = [&](std::size_t most) {
    std::string bytes;
    for (;;) {
      const Bytes& piece = pieces[random() % 7];
      if (bytes.size() + piece.size() > most || random() % 9 == 0) break;
      bytes += piece;
    }
    while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
    return datacore::Text(bytes);
  };
  const auto number = [&](int least, int most) {
    return least + static_cast<int>(random() % (most - least + 1));
  };
  for (int round = 0; round < 50; ++round) {
    Bytes map, group, card;
    for (int i = 0; i < 51; ++i) {
      datacore::MapRecord place;
      place.groupNumber = static_cast<std::int8_t>(number(-9, 99));
      place.name = text(14);
      place.initialValue = number(-9, 99);
      map += Bytes(datacore::renderMapLine(i, place).view()) + "\r\n";
    }
    for (int i = 0; i < 13; ++i) {
      datacore::GroupRecord g;
      g.name = text(14);
      g.value = number(-9, 99);
      group += Bytes(datacore::renderGroupLine(i + 1, g).view()) + "\r\n";
    }
    for (int i = 0; i < 30; ++i) {
      datacore::CardRecord c;
      c.type = static_cast<std::int16_t>(number(-9, 99));
      c.p1 = static_cast<std::int16_t>(number(-999, 9999));
      c.p2 = static_cast<std::int16_t>(number(-999, 9999));
      c.p3 = number(-99999, 0xFFFFF);
      c.message = text(64);
      card += Bytes(datacore::renderCardLine(i + 1, c).view()) + "\r\n";
    }
    card += "//\r\n";
    EXPECT_EQ(shown(Source::map, checkBytes(Source::map, map)), "");
    EXPECT_EQ(shown(Source::group, checkBytes(Source::group, group)), "");
    EXPECT_EQ(shown(Source::card, checkBytes(Source::card, card)), "");
  }
}

// Any bytes at all: every finding points into the file, at a line an editor
// shows and a column of that line or the one after its end.
TEST(SourceCheck, TakesAnyBytesAndPointsIntoTheFile) {
  std::mt19937 random(3);
  const char alphabet[] = {' ',  '0',    '5',    '$',    '-',    ';',    '/',    '\t', '\r',
                           '\n', '\x1A', '\x82', '\x95', '\xE3', '\x81', '\xFD', 'a'};
  for (int round = 0; round < 300; ++round) {
    Bytes bytes;
    for (std::size_t size = random() % 2000; bytes.size() < size;)
      bytes += random() % 4 == 0 ? alphabet[random() % sizeof alphabet] : static_cast<char>(random() % 256);
    // Editor lines: CR LF, LF and a lone CR each end one.
    std::vector<std::size_t> lengths = {0};
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') continue;
      if (bytes[at] == '\r' || bytes[at] == '\n')
        lengths.push_back(0);
      else
        ++lengths.back();
    }
    for (const Source source : {Source::map, Source::group, Source::card}) {
      for (const Finding& f : checkBytes(source, bytes)) {
        ASSERT_GE(f.line, 1u);
        ASSERT_LE(f.line, lengths.size()) << findingLine("x", f);
        EXPECT_GE(f.column, 1u);
        EXPECT_LE(f.column, lengths[f.line - 1] + 1) << findingLine("x", f);
        EXPECT_FALSE(f.message.empty());
      }
    }
  }
}

// The dat files a build writes from the three sources, by source.
std::map<Source, Bytes> build(const Bytes& map, const Bytes& group, const Bytes& card) {
  MemoryHost host;
  host.files["map.dtf"].bytes = map;
  host.files["group.dtf"].bytes = group;
  host.files["card.dtf"].bytes = card;
  const auto ended = datacore::testing::runOn(host, [] {
    buildMapData();
    buildGroupData();
    buildCardData();
  });
  // A list longer than the card header counts stops the build, its cards kept.
  EXPECT_TRUE(!ended.has_value() || *ended == 201);
  return {{Source::map, host.bytesOf("map.dat")},
          {Source::group, host.bytesOf("group.dat")},
          {Source::card, host.bytesOf("card.dat")}};
}

// One small change at a random place: the edits a hand makes.
Bytes edited(Bytes bytes, std::mt19937& random) {
  static const Bytes edits[] = {" ",           "  ",       "0",
                                "1",           "9",        "12",
                                "F",           "x",        "+",
                                "-",           "$",        "$F",
                                "-$",          ";",        "/",
                                "//",          " //",      "\t",
                                "\n",          "\r",       "\r\n",
                                "\r\r\n",      " \r\n",    "\x1A",
                                "\x1A\r\n",    "\x00",     "\x7F",
                                "\x80",        "\xA0",     "\xFD",
                                "\x82",        "\x95\x5C", "\xEF\xBB\xBF",
                                sj("東"),      sj("ｱ"),    sj("１"),
                                "\xE6\x9D\xB1"};
  const std::size_t at = random() % (bytes.size() + 1);
  const Bytes& edit = edits[random() % std::size(edits)];
  switch (random() % 3) {
    case 0:
      return bytes.insert(at, edit);
    case 1:
      return bytes.erase(at, 1 + random() % 2);
    default:
      return bytes.replace(at, edit.size(), edit);
  }
}

// A whole-file change a hand or an editor makes: the file cut short, saved
// with LF or CR line ends, or run on with more of itself.
Bytes reshaped(Bytes bytes, std::mt19937& random) {
  switch (random() % 8) {
    case 0:
      return bytes.substr(0, random() % (bytes.size() + 1));
    case 1:
      for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != Bytes::npos;) bytes.erase(at, 1);
      return bytes;
    case 2:
      for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != Bytes::npos; ++at) bytes.erase(at + 1, 1);
      return bytes;
    case 3:
      return bytes + bytes.substr(random() % (bytes.size() + 1));
    default:
      return bytes;
  }
}

// For every set, clean or not, the records the check says a build stores are
// the records a build of the set writes, byte for byte; and a set the check
// passes builds to what its lines say.
TEST(SourceCheck, SaysWhatABuildStoresForEveryDataLine) {
  std::mt19937 random(5);
  const Bytes sources[] = {mapFile(), groupFile(), cardFile({}, 12)};
  for (int round = 0; round < 4000; ++round) {
    Bytes files[] = {sources[0], sources[1], sources[2]};
    for (int e = 1 + static_cast<int>(random() % 4); e > 0; --e) {
      Bytes& file = files[random() % 3];
      file = edited(file, random);
    }
    if (random() % 4 == 0) {
      Bytes& file = files[random() % 3];
      file = reshaped(file, random);
    }
    SCOPED_TRACE(::testing::PrintToString(files[0]) + "\n" + ::testing::PrintToString(files[1]) + "\n" +
                 ::testing::PrintToString(files[2]));
    const std::map<Source, Bytes> built = build(files[0], files[1], files[2]);
    bool clean = true;
    for (const Source source : {Source::map, Source::group, Source::card}) {
      const Checked check = checked(source, files[static_cast<int>(source)]);
      Bytes said;
      for (const auto& [position, record] : check.stored) said += record;
      ASSERT_EQ(said, built.at(source)) << sourceFileName(source);
      clean = clean && check.findings.empty();
    }
    if (!clean) continue;
    EXPECT_EQ(storedRecords(DtfFile::map, built.at(Source::map)), saidRecords(DtfFile::map, files[0]));
    EXPECT_EQ(storedRecords(DtfFile::group, built.at(Source::group)), saidRecords(DtfFile::group, files[1]));
    EXPECT_EQ(storedRecords(DtfFile::card, built.at(Source::card)), saidRecords(DtfFile::card, files[2]));
  }
}

// ---- Edits of the examples ----------------------------------------------------
// The mistakes of a first edit, each in one example file, the other two as they
// are: the findings, in their order, that a person sees for each.

Bytes example(const std::string& name) { return fileBytes(std::filesystem::path(EXAMPLES_DIR) / name); }

Source sourceNamed(const std::string& name) {
  return name == "map.dtf" ? Source::map : name == "group.dtf" ? Source::group : Source::card;
}

Bytes withLine(Bytes file, std::size_t number, const Bytes& line) {
  std::size_t at = 0;
  for (std::size_t n = 1; n < number; ++n) at = file.find("\r\n", at) + 2;
  const std::size_t end = file.find("\r\n", at);
  return file.replace(at, end - at, line);
}

Bytes withoutLine(Bytes file, std::size_t number) {
  std::size_t at = 0;
  for (std::size_t n = 1; n < number; ++n) at = file.find("\r\n", at) + 2;
  return file.erase(at, file.find("\r\n", at) + 2 - at);
}

Bytes lineOf(const Bytes& file, std::size_t number) {
  std::size_t at = 0;
  for (std::size_t n = 1; n < number; ++n) at = file.find("\r\n", at) + 2;
  return file.substr(at, file.find("\r\n", at) - at);
}

Bytes withLineFeeds(Bytes file) {
  for (std::size_t at; (at = file.find("\r\n")) != Bytes::npos;) file.replace(at, 2, "\n");
  return file;
}

struct CheckCase {
  const char* what;
  const char* file;  // the example file that is edited
  std::function<Bytes(const Bytes&)> edit;
  std::vector<std::string> findings;  // the beginnings of finding lines, in their order
  int count = -1;                     // how many findings in all, when it matters
};

std::vector<CheckCase> checkCases() {
  const Bytes manyCards = datacore::testing::manyCards(32768);
  return {
      // The mistakes of a first edit.
      {"saved with LF line ends",
       "map.dtf",
       withLineFeeds,
       {"map.dtf:1:1: C113: the file has LF line ends throughout: a build ends a line only at a CR"},
       1},
      {"saved as UTF-8",
       "group.dtf",
       datacore::testing::utf8FromShiftJis,
       {"group.dtf:1:1: C201: the file is saved as UTF-8: a build stores its names and messages as UTF-8 "
        "bytes"},
       1},
      {"a place name one byte too long",
       "map.dtf",
       [](const Bytes& f) { return withLine(f, 6, "00 01 " + sj("東京駅前広場") + "ABC 10 "); },
       {"map.dtf:6:21: C204: the name runs past its columns 7-20 into column 21: a build keeps its first 14 "
        "bytes",
        "map.dtf:6:23: C303: '10' stands in columns 23-24, not in the initial value's columns 22-23: a build "
        "stores 1"},
       2},
      {"a line one column short",
       "map.dtf",
       [](const Bytes& f) { return withLine(f, 6, lineOf(f, 6).substr(1)); },
       {"map.dtf:6:3: C303: '01' stands in columns 3-4, not in the group's columns 4-5: a build stores 0",
        "map.dtf:6:6: C203: the name begins in column 6, before its columns 7-20, inside a double-byte "
        "character",
        "map.dtf:6:21: C303: '10' stands in columns 21-22, not in the initial value's columns 22-23: a build "
        "stores 0"},
       3},
      {"text in a number column",
       "map.dtf",
       [](const Bytes& f) { return withLine(f, 6, "00 01 " + sj("東京駅") + "         1O "); },
       {"map.dtf:6:22: C302: the initial value (columns 22-23) '1O' does not read as a number: a build "
        "stores 0"},
       1},
      {"a 52nd place line",
       "map.dtf",
       [](const Bytes& f) { return f + "51 13 " + sj("余分") + "           10 \r\n"; },
       {"map.dtf:59:1: C107: data line 52, past the 51 that map.dtf has: a build never reads it"},
       1},
      // Every other kind of finding.
      {"a lone CR",
       "group.dtf",
       [](const Bytes& f) { return withLine(f, 5, lineOf(f, 5) + "\r"); },
       {"group.dtf:5:22: C102: a CR without LF", "group.dtf:6:1: C104: an empty line is a data line",
        "group.dtf:16:1: C107: data line 14, past the 13 that group.dtf has"},
       3},
      {"a 0x1A before more text",
       "card.dtf",
       [](const Bytes& f) { return withLine(f, 10, "\x1A"); },
       {"card.dtf:10:1: C108: the card list has no end line",
        "card.dtf:10:1: C103: a 0x1A byte ends the text here"},
       2},
      {"bytes that are no Shift_JIS",
       "group.dtf",
       [](const Bytes& f) { return withLine(f, 5, "03 North\x80         27 "); },
       {"group.dtf:5:9: C202: the name holds a byte that begins no Shift_JIS character"},
       1},
      {"a name cut in a character",
       "map.dtf",
       [](const Bytes& f) { return withLine(f, 6, "00 01 ABCDEFGHIJKLM" + sj("駅") + "10 "); },
       {"map.dtf:6:20: C203: the name ends inside a double-byte character (columns 20-21): a build keeps "
        "only its "
        "first "
        "byte"},
       1},
      {"a message past its columns",
       "card.dtf",
       [](const Bytes& f) { return withLine(f, 3, "01 01  100    0      0 " + Bytes(70, 'm')); },
       {"card.dtf:3:88: C204: the message runs past its columns 24-87"},
       1},
      {"a tab in a message",
       "card.dtf",
       [](const Bytes& f) { return withLine(f, 3, "01 01  100    0      0 go\tfar"); },
       {"card.dtf:3:26: C205: the message holds a tab"},
       1},
      {"a tab between fields",
       "group.dtf",
       [](const Bytes& f) { return withLine(f, 5, "03\t" + lineOf(f, 5).substr(3)); },
       {"group.dtf:5:3: C301: column 3, the blank between the label and the name"},
       1},
      {"a line that ends early",
       "card.dtf",
       [](const Bytes& f) { return withLine(f, 3, "01 01  100"); },
       {"card.dtf:3:11: C305: the line ends in column 11, before the p2 (columns 12-15): a build stores 0"},
       1},
      {"an empty line",
       "group.dtf",
       [](const Bytes& f) { return withLine(f, 5, ""); },
       {"group.dtf:5:1: C104: an empty line is a data line: a build stores a blank group"},
       1},
      {"a comment after a blank",
       "map.dtf",
       [](const Bytes& f) { return withLine(f, 5, " " + lineOf(f, 5)); },
       {"map.dtf:5:1: C105: a comment begins with ';' in column 1, but a blank comes first"},
       2},
      {"a group short of a line",
       "group.dtf",
       [](const Bytes& f) { return withoutLine(f, 15); },
       {"group.dtf:15:1: C106: the text ends after 12 data lines, where group.dtf has 13: a build stores 1 "
        "blank "
        "group"},
       1},
      {"no end line",
       "card.dtf",
       [](const Bytes& f) {
         return withoutLine(f, static_cast<std::size_t>(std::count(f.begin(), f.end(), '\n')));
       },
       {"card.dtf:28:1: C108: the card list has no end line"},
       1},
      {"more cards than the header counts",
       "card.dtf",
       [=](const Bytes&) { return manyCards; },
       {"card.dtf:32769:1: C109: card 32768: the card header counts 32767 cards at most, so a build stops "
        "here "
        "with "
        "Runtime error 201"},
       1},
      // What a build stores as written.
      {"the examples", "map.dtf", [](const Bytes& f) { return f; }, {}, 0},
      {"notes and labels",
       "map.dtf",
       [](const Bytes& f) {
         return withLine(f, 6, "xx 01 " + sj("東京駅") + "         10 " + sj("注釈") + "\t!");
       },
       {},
       0},
      {"hexadecimal and signed numbers",
       "card.dtf",
       [](const Bytes& f) { return withLine(f, 3, "01 $F -100 $FFF $FFFFF " + sj("ｽｺﾞﾛｸ")); },
       {},
       0},
      {"comments anywhere",
       "group.dtf",
       [](const Bytes& f) { return withLine(f, 1, ";\t" + sj("休み")) + ";\r\n"; },
       {},
       0},
  };
}

TEST(SourceCheck, NamesTheMistakesOfAFirstEditWhereAPersonSeesThem) {
  for (const CheckCase& c : checkCases()) {
    SCOPED_TRACE(c.what);
    const Bytes edited = c.edit(example(c.file));
    const Checked check = checked(sourceNamed(c.file), edited);
    std::vector<std::string> lines;
    // The place, the code and the message: the table names a finding by its code.
    for (const Finding& f : check.findings)
      lines.push_back(std::string(c.file) + ":" + std::to_string(f.line) + ":" + std::to_string(f.column) +
                      ": " + std::string(findingCode(f.kind)) + ": " + f.message);
    const std::string shown = ::testing::PrintToString(lines).substr(0, 3000);
    if (c.count >= 0) {
      EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.count)) << shown;
    }
    // Each expected finding, in its order among the rest.
    auto next = lines.begin();
    for (const std::string& expected : c.findings) {
      next = std::find_if(next, lines.end(), [&](const std::string& l) { return l.rfind(expected, 0) == 0; });
      EXPECT_NE(next, lines.end()) << "no finding " << expected << "\n" << shown;
      if (next == lines.end()) break;
      ++next;
    }
    // And what the check says a build stores is what a build of the set stores.
    Bytes files[] = {example("map.dtf"), example("group.dtf"), example("card.dtf")};
    files[static_cast<int>(sourceNamed(c.file))] = edited;
    Bytes said;
    for (const auto& [position, record] : check.stored) said += record;
    EXPECT_EQ(said, build(files[0], files[1], files[2]).at(sourceNamed(c.file)));
  }
}

}  // namespace
}  // namespace datainit
