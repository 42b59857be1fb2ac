/*
 * Tests the source check from both sides: broken files must give exactly the expected findings,
 * and well-formed ones none. Small builders make valid map, group and card files into which a test
 * puts its own lines, and checkSource runs over the bytes. Further tests compare SourceLines with
 * the real TextFile reader, and feed in random bytes to see that each finding points into the
 * file. The last test edits valid files at random, builds those that give no finding through a
 * memory host, and compares the stored records with what the lines say. The random generators have
 * fixed seeds, so a failure repeats.
 */
#include "datainit/source_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "datacore/card_data.h"
#include "datacore/console.h"
#include "datacore/group_data.h"
#include "datacore/map_data.h"
#include "datacore/testing/run_harness.h"
#include "datacore/testing/said_records.h"
#include "datacore/testing/shift_jis.h"
#include "datacore/text_file.h"
#include "datainit/builder_steps.h"

namespace datainit {
namespace {

using datacore::testing::DtfFile;
using datacore::testing::MemoryHost;
using Bytes = std::string;

Bytes sj(std::string_view utf8) { return datacore::testing::shiftJisFromUtf8(utf8); }

// Text padded with blanks to `width` bytes.
Bytes padded(const Bytes& text, std::size_t width) { return text + Bytes(width - text.size(), ' '); }

// Two digits is the least width, not a limit: 100 would give three characters and push the later
// columns to the right. Callers therefore keep n below 100, as cardLine does with its remainder.
Bytes twoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// Pads with blanks on the left and never cuts, so n must fit in `width` for the columns after it
// to hold. For example, -4 in width 2 gives "-4", and 7 gives " 7".
Bytes rightAligned(long n, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*ld", width, n);
  return text;
}

// Well-formed files of the three kinds, with chosen data lines put in: `lines`
// by data line (from 0), `count` data lines in all.
Bytes mapFile(const std::map<int, Bytes>& lines = {}, int count = 51) {
  // The names mix double-byte, half-width and ASCII text of 4 to 10 bytes, all within the 14-byte
  // name field. padded subtracts the length from an unsigned width, so a text longer than its
  // field must not be passed to it.
  const Bytes names[] = {sj("東京駅"), sj("ｶﾅｻﾞﾜ"), "Harbor", sj("名古屋城前"), sj("札幌")};
  Bytes file = ";  map\r\n";
  for (int i = 0; i < count; ++i) {
    // A line put in replaces the whole data line but not its line end, which is added below for
    // both kinds. The default for i = 5 is "05 06 ", the name in columns 7-20, a blank, and "-4"
    // in columns 22-23. The remainders keep the group within 1 to 13 and the value within -9 to
    // 10, so both fit two columns.
    const auto line = lines.find(i);
    file += line != lines.end() ? line->second
                                : twoDigits(i) + " " + twoDigits(i % 13 + 1) + " " +
                                      padded(names[i % 5], 14) + " " + rightAligned(i % 20 - 9, 2) + " ";
    file += "\r\n";
  }
  return file;
}

// `name` is taken as raw bytes so that a case can pass UTF-8 text instead of Shift_JIS. Two digits
// are added to it, so it may have at most 12 bytes. The name stands in columns 4-17 and the value
// in columns 19-20; the largest default value is 12 * 7 = 84.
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

// The remainders keep each number inside its columns: p2 goes no lower than -998, which takes
// four, and p3 no higher than 999998, which takes six. The message begins in column 24, so its 64
// bytes end in column 87 and a 65th byte stands in column 88, where the case for a message that is
// too long expects its finding.
Bytes cardLine(int number, const Bytes& message = "go on") {
  return twoDigits(number % 100) + " " + rightAligned(number % 10, 2) + " " + rightAligned(number % 9999, 4) +
         " " + rightAligned(-(number % 999), 4) + " " + rightAligned(number * 31 % 999999, 6) + " " + message;
}

// One comment line comes first, so data line i stands in editor line i + 2. Without the end line
// the text simply stops after the last card, which is how the cases for a missing end line are
// made.
Bytes cardFile(const std::map<int, Bytes>& lines = {}, int count = 5, bool endLine = true) {
  Bytes file = "; type p1   p2 p3(long) message data\r\n";
  for (int i = 0; i < count; ++i) {
    const auto line = lines.find(i);
    file += (line != lines.end() ? line->second : cardLine(i + 1, sj("３マス進む"))) + "\r\n";
  }
  if (endLine) file += "//\r\n";
  return file;
}

// The part of a finding that is compared in full: its kind and place. The wording is left out, so
// a message can be rephrased without touching the whole table; a case that cares about it uses
// inMessage.
struct Expected {
  FindingKind kind;
  std::size_t line;
  std::size_t column;
  bool operator==(const Expected&) const = default;
};

// Lets GoogleTest print a readable place when two lists differ. It must stay in the same namespace
// as Expected, since it is found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Expected& e) {
  return out << "{kind " << static_cast<int>(e.kind) << ", " << e.line << ":" << e.column << "}";
}

// Keeps the order of the findings, so comparing the result also tests that they come in the order
// of the file.
std::vector<Expected> placesOf(const std::vector<Finding>& findings) {
  std::vector<Expected> places;
  for (const Finding& f : findings) places.push_back({f.kind, f.line, f.column});
  return places;
}

// Gives one line for each finding and an empty string for none, so a comparison with "" both tests
// for no findings and prints them when it fails.
std::string shown(Source source, const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings) text += findingLine(sourceFileName(source), f) + "\n";
  return text;
}

using K = FindingKind;

struct Case {
  const char* what;
  Source source;
  Bytes bytes;
  std::vector<Expected> findings;
  // When empty, the wording is not tested. Only the first finding is searched, so the text must
  // belong to the one that comes first in the file.
  std::string inMessage = {};  // a part of the first finding's message
};

// Each case is a well-formed file with one mistake; data line 5 of a map stands
// in editor line 7, of a group in line 8.
TEST(SourceCheck, FindsEachMistakeWhereItStands) {
  // The lambda replaces each CR LF by LF until none is left. No CR remains, so for a build the
  // whole file is one line; it begins with ";" and is thus a comment, with no data line after it.
  const Bytes lfGroup = [] {
    Bytes file = groupFile();
    for (std::size_t at; (at = file.find("\r\n")) != Bytes::npos;) file.replace(at, 2, "\n");
    return file;
  }();
  std::vector<Expected> lfFindings;
  {
    std::size_t line = 1, column = 1;
    for (char c : lfGroup) {
      if (c != '\n') {
        ++column;
        continue;
      }
      lfFindings.push_back({K::lineFeedEnd, line++, column});
      column = 1;
    }
    lfFindings.push_back({K::tooFewDataLines, line, 1});
  }
  // A group file saved as UTF-8 (this source file is UTF-8): every name is UTF-8
  // text, and one is cut inside a character.
  const Bytes utf8Group = groupFile({{0, "01 北海道札幌01 "}}, 13, "関東");
  // Each of the five characters takes three bytes in UTF-8, so the name fills columns 4-18 while
  // its field ends at 17. The fifth begins in column 16 and loses its last byte to the gap in
  // column 18. The value "01" still stands in columns 19-20, so nothing more is found in that
  // line.
  std::vector<Expected> utf8Findings = {{K::utf8Text, 3, 4}, {K::cutCharacter, 3, 16}};
  // The other twelve names take 6 + 2 = 8 bytes and fit their field, so each of these lines has
  // the encoding finding alone.
  for (std::size_t line = 4; line <= 15; ++line) utf8Findings.push_back({K::utf8Text, line, 4});
  const Bytes tooManyCards = [] {
    Bytes file;
    for (int i = 0; i < 32768; ++i) file += cardLine(i + 1) + "\r\n";
    return file + "//\r\n";
  }();
  // Columns count bytes, not characters, and one shift can cause several findings. In "a name one
  // byte too long" the 15 letters fill columns 7-21, so the last one is past the field's end at
  // 20, and "10" moves from columns 22-23 to 23-24. In "a line one column short" everything moves
  // left: "01" stands in 3-4, the first character of the name straddles columns 6 and 7, and "10"
  // stands in 21-22. When changing a line here, count its bytes again for each expected column.
  const Case cases[] = {
      // The mistakes of a first edit.
      {"LF line ends", Source::group, lfGroup, lfFindings, "LF without CR"},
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
      {"a file saved as UTF-8", Source::group, utf8Group, utf8Findings,
       "(the file reads as UTF-8, not Shift_JIS)"},
      {"a byte order mark",
       Source::group,
       "\xEF\xBB\xBF" + groupFile({}, 13, "Kanto"),
       {{K::misplacedMark, 1, 1}, {K::unreadDataLine, 15, 1}},
       "byte order mark"},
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Finding> findings = checkSource(c.source, c.bytes);
    // Compares the complete lists, so a superfluous finding fails the case just as a missing one
    // does.
    EXPECT_EQ(placesOf(findings), c.findings) << shown(c.source, findings);
    // EXPECT_EQ does not stop the test when it fails, so the list may be empty here and must be
    // tested before its first element is used.
    if (!c.inMessage.empty() && !findings.empty()) {
      EXPECT_NE(findings[0].message.find(c.inMessage), std::string::npos) << findings[0].message;
    }
  }
}

TEST(SourceCheck, PassesWhatABuildStoresAsWritten) {
  // These lines lie at the edge of what is accepted. The seven double-byte characters of "a name
  // to its last column" fill columns 7-20 exactly, and the card with an empty message ends with p3
  // in column 22. Notes after the map's value begin past column 23, where even a tab is no
  // finding. A change that makes the check stricter is likely to show up here first.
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
    const std::vector<Finding> findings = checkSource(c.source, c.bytes);
    EXPECT_TRUE(findings.empty()) << shown(c.source, findings);
  }
}

Bytes fileBytes(const std::filesystem::path& path) {
  // Binary mode keeps CR LF as it is in the file; text mode on Windows would turn it into LF,
  // which the check reports. A file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(SourceCheck, PassesTheExamplesAndWhatTheExporterWrites) {
  for (const Source source : {Source::map, Source::group, Source::card}) {
    const Bytes example = fileBytes(std::filesystem::path(EXAMPLES_DIR) / sourceFileName(source));
    // Stops here if the example could not be read, so that a wrong directory is not taken for a
    // fault in the check.
    ASSERT_FALSE(example.empty());
    EXPECT_TRUE(checkSource(source, example).empty()) << shown(source, checkSource(source, example));
  }
  // Records of every shape the exporter renders, with Shift_JIS texts.
  std::mt19937 random(7);
  const Bytes pieces[] = {sj("東"), sj("ｱ"), "a", " ", sj("表"), sj("ソ"), sj("　")};
  // Adds whole pieces only, so a text never ends inside a double-byte character. It stops when the
  // next piece would pass `most` bytes, or by chance one time in nine, so empty texts occur too.
  // Blanks at the end are then removed; the full-width space stays, since its last byte is not a
  // blank.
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
  // Both bounds are included: number(-9, 99) draws from 109 values. The ranges used below follow
  // the widths of the columns, such as -999 to 9999 for four.
  const auto number = [&](int least, int most) {
    return least + static_cast<int>(random() % (most - least + 1));
  };
  for (int round = 0; round < 50; ++round) {
    Bytes map, group, card;
    // Exactly 51 places, and 13 groups below: fewer or more data lines would be findings of their
    // own. A card list may have another length, but needs the "//" that is added after its loop.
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
      // The upper bound is 1048575, seven digits in decimal, where p3 has six columns; in
      // hexadecimal, $FFFFF takes just six. The range thus also covers values whose decimal form
      // would be too wide.
      c.p3 = number(-99999, 0xFFFFF);
      c.message = text(64);
      card += Bytes(datacore::renderCardLine(i + 1, c).view()) + "\r\n";
    }
    card += "//\r\n";
    EXPECT_EQ(shown(Source::map, checkSource(Source::map, map)), "");
    EXPECT_EQ(shown(Source::group, checkSource(Source::group, group)), "");
    EXPECT_EQ(shown(Source::card, checkSource(Source::card, card)), "");
  }
}

// Any bytes at all: every finding points into the file, at a line an editor
// shows and a column of that line or the one after its end.
TEST(SourceCheck, TakesAnyBytesAndPointsIntoTheFile) {
  std::mt19937 random(3);
  // An array of single characters rather than a string literal, so there is no zero byte at its
  // end and sizeof gives the number of choices. These bytes matter to the reader or the parsers,
  // and a quarter of the draws come from here, since they would be rare among evenly drawn bytes.
  const char alphabet[] = {' ',  '0',    '5',    '$',    '-',    ';',    '/',    '\t', '\r',
                           '\n', '\x1A', '\x82', '\x95', '\xE3', '\x81', '\xFD', 'a'};
  for (int round = 0; round < 300; ++round) {
    Bytes bytes;
    for (std::size_t size = random() % 2000; bytes.size() < size;)
      bytes += random() % 4 == 0 ? alphabet[random() % sizeof alphabet] : static_cast<char>(random() % 256);
    // Editor lines: CR LF, LF and a lone CR each end one.
    std::vector<std::size_t> lengths = {0};
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      // Skips the CR of a CR LF, so that the pair ends one line, at its LF, and the CR adds
      // nothing to the length. "a\r\nb" gives lengths 1 and 1, and "a\rb\n" gives 1, 1 and 0.
      if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') continue;
      if (bytes[at] == '\r' || bytes[at] == '\n')
        lengths.push_back(0);
      else
        ++lengths.back();
    }
    for (const Source source : {Source::map, Source::group, Source::card}) {
      for (const Finding& f : checkSource(source, bytes)) {
        ASSERT_GE(f.line, 1u);
        // This and the test above it are ASSERTs because the line number is used as an index into
        // `lengths` just below.
        ASSERT_LE(f.line, lengths.size()) << findingLine("x", f);
        EXPECT_GE(f.column, 1u);
        // One column past the end is allowed, since some findings are about what is absent there:
        // a 12-byte line that ends before a number is reported at column 13.
        EXPECT_LE(f.column, lengths[f.line - 1] + 1) << findingLine("x", f);
        EXPECT_FALSE(f.message.empty());
      }
    }
  }
}

TEST(FindingLine, NamesFileLineAndColumnThenTheMessageAndTheBytes) {
  // The three forms of the bytes: a few are shown in full, none leaves out the brackets, and of 20
  // only the first 16 are shown, followed by "...".
  EXPECT_EQ(findingLine("map.dtf", {K::cutCharacter, 4, 20, "cut", "\x95\x5C"}), "map.dtf:4:20: cut [95 5C]");
  EXPECT_EQ(findingLine("card.dtf", {K::noEndLine, 9, 1, "no end", ""}), "card.dtf:9:1: no end");
  EXPECT_EQ(findingLine("card.dtf", {K::textTooLong, 1, 88, "long", Bytes(20, 'A')}),
            "card.dtf:1:88: long [41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 ...]");
}

// The lines TextFile::readLine gives a build, read from a memory host.
std::vector<std::pair<Bytes, bool>> textFileLines(const Bytes& bytes, std::size_t count) {
  MemoryHost host;
  host.files["in.dtf"].bytes = bytes;
  std::vector<std::pair<Bytes, bool>> lines;
  datacore::testing::runOn(host, [&] {
    datacore::TextFile in;
    in.openForReading("in.dtf");
    // The caller sets how many lines are read, because the loop does not stop at the end of the
    // text. readPastEnd is asked right after each readLine, so the flag belongs to the line just
    // read.
    for (std::size_t i = 0; i < count; ++i) {
      const datacore::Text line = in.readLine();
      lines.emplace_back(Bytes(line.view()), in.readPastEnd());
    }
  });
  return lines;
}

TEST(SourceLines, GiveTheLinesOfTheTextFilesReading) {
  // The inputs cover an empty text, the line ends alone and mixed, 0x1A with and without text
  // after it, and lines of 255, 256 and 300 bytes around the 255 a line keeps. The literal
  // "ab\x1A" is split from "cd" because c and d are hexadecimal digits and would be taken into the
  // escape.
  std::vector<Bytes> inputs = {
      "",
      "a",
      "a\r\nb",
      "a\r\n",
      "a\rb\r\r\n\nc",
      "a\nb\n",
      "\r\n\r\n",
      "ab\x1A"
      "cd\r\n",
      "\x1A",
      Bytes(300, 'x') + "\r\ny",
      Bytes(255, 'y') + "\r\n" + Bytes(256, 'z') + "\rq",
      Bytes(127, 'q') + "\r\nz",
  };
  std::mt19937 random(11);
  const char alphabet[] = {'a', ' ', '\r', '\n', '\x1A', ';', '\x95'};
  for (int i = 0; i < 300; ++i) {
    Bytes bytes;
    const std::size_t size = random() % 700;
    for (std::size_t j = 0; j < size; ++j) {
      // Mostly ordinary bytes, so that lines grow past 255 bytes now and then.
      const std::size_t pick = random() % 64;
      bytes += pick < sizeof alphabet ? alphabet[pick] : 'a';
    }
    inputs.push_back(bytes);
  }
  for (const Bytes& bytes : inputs) {
    SourceLines lines(bytes);
    std::vector<std::pair<Bytes, bool>> mine;
    std::size_t next = 0;
    for (;;) {
      const SourceLine line = lines.next();
      // Each line must begin where the one before it ended, even when bytes past the 255th were
      // dropped from its text. Together with the last comparison against textEnd, this shows that
      // the lines cover the text without gap or overlap.
      EXPECT_EQ(line.start, next);
      EXPECT_GE(line.end, line.start);
      next = line.end;
      mine.emplace_back(Bytes(line.text.view()), line.pastEnd);
      // Leaves only after the line past the end has been added, so the comparison also covers that
      // empty line and its flag.
      if (line.pastEnd) break;
    }
    EXPECT_EQ(mine, textFileLines(bytes, mine.size())) << ::testing::PrintToString(bytes);
    EXPECT_EQ(next, lines.textEnd());
  }
}

// What a build stores from the three files, read from the dat files it writes.
struct Built {
  std::vector<datacore::testing::SaidRecord> map, group, card;
};

Built build(const Bytes& map, const Bytes& group, const Bytes& card) {
  MemoryHost host;
  host.files["map.dtf"].bytes = map;
  host.files["group.dtf"].bytes = group;
  host.files["card.dtf"].bytes = card;
  // The three steps run on one memory host, which holds the sources and receives the dat files
  // that are read back below. An empty result is expected from the run.
  const auto ended = datacore::testing::runOn(host, [] {
    buildMapData();
    buildGroupData();
    buildCardData();
  });
  EXPECT_FALSE(ended.has_value());
  return {storedRecords(DtfFile::map, host.bytesOf("map.dat")),
          storedRecords(DtfFile::group, host.bytesOf("group.dat")),
          storedRecords(DtfFile::card, host.bytesOf("card.dat"))};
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
  // The place may also be the very end: an insertion then appends and an erasure removes nothing.
  // Erasing or inserting shifts the later columns of a line, while the last kind overwrites as
  // many bytes as the edit has, so away from the end of the file the rest stays in its columns.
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

TEST(SourceCheck, AFileItPassesBuildsToWhatItsLinesSay) {
  std::mt19937 random(5);
  const Bytes map = mapFile(), group = groupFile(), card = cardFile({}, 12);
  for (int round = 0; round < 500; ++round) {
    // Each round starts again from the well-formed files and makes one to three edits, which may
    // fall on the same file or on different ones. Changes thus stay small enough that some rounds
    // still pass the check.
    Bytes files[] = {map, group, card};
    for (int e = 1 + static_cast<int>(random() % 3); e > 0; --e) {
      Bytes& file = files[random() % 3];
      file = edited(file, random);
    }
    const bool clean = checkSource(Source::map, files[0]).empty() &&
                       checkSource(Source::group, files[1]).empty() &&
                       checkSource(Source::card, files[2]).empty();
    // Only sets in which all three files pass are built, since a build takes them together. The
    // test therefore holds the check to one direction: no finding means that the stored records
    // equal what the lines say. It does not ask whether a reported finding was justified.
    if (!clean) continue;
    SCOPED_TRACE(::testing::PrintToString(files[0]) + "\n" + ::testing::PrintToString(files[1]) + "\n" +
                 ::testing::PrintToString(files[2]));
    const Built built = build(files[0], files[1], files[2]);
    EXPECT_EQ(built.map, saidRecords(DtfFile::map, files[0]));
    EXPECT_EQ(built.group, saidRecords(DtfFile::group, files[1]));
    EXPECT_EQ(built.card, saidRecords(DtfFile::card, files[2]));
  }
}

}  // namespace
}  // namespace datainit
