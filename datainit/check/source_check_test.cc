#include "datainit/check/source_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "datacore/card_lines.h"
#include "datacore/digits.h"
#include "datacore/group_lines.h"
#include "datacore/map_lines.h"
#include "datainit/builder_steps.h"
#include "datainit/check/line_check.h"
#include "datainit/check/mend_source.h"
#include "datainit/check/rule_cases.h"
#include "datainit/check/unified_diff.h"
#include "host/text_encoding.h"
#include "run/console.h"
#include "testing/check_in_memory.h"
#include "testing/line_pieces.h"
#include "testing/many_cards.h"
#include "testing/run_harness.h"
#include "testing/said_records.h"
#include "testing/shift_jis.h"

namespace datainit::cases {
namespace {

using datacore::testing::DtfFile;
using datacore::testing::MemoryHost;
// The reading's own rules: line ends, the end of the text, the count of data
// lines and the card list's end, keyed by code.
TEST(SourceCheck, FindsEachMistakeOfTheReadingWhereItStands) {
  expectRows({
      // C101
      {"a line with an LF in it",
       Source::map,
       mapFile({{5, "05 01 Har\nbor        10 "}}),
       {{K::lineFeedEnd, 7, 10}},
       "LF without CR"},
      {"a pasted line ending in LF",
       Source::card,
       cardFile({{1, cardLine(2) + "\n" + cardLine(3)}}),
       {{K::lineFeedEnd, 3, 29}},
       "LF without CR"},
      {"a last card line with an LF in its message and an LF past column 87",
       Source::card,
       cardFile({}, 2, false) + "03  1    2    3      4 go\non" + Bytes(59, 'x') + "\n",
       {{K::lineFeedEnd, 4, 26}, {K::noEndLine, 6, 1}},
       "this line and the next are one line to it"},
      {"a last card line past 255 bytes that ends in LF",
       Source::card,
       cardFile({}, 2, false) + cardLine(3, Bytes(300, 'm')) + "\n",
       {{K::textTooLong, 4, 88}, {K::noEndLine, 5, 1}},
       "",
       "the next"},
      {"the last line ending in LF", Source::map, lastLineFeed(mapFile()), {}},
      {"the end line ending in LF", Source::card, lastLineFeed(cardFile()), {}},
      {"the last line ending in LF and a 0x1A", Source::group, lastLineFeed(groupFile()) + "\x1A\r\n", {}},
      {"the last line ending in LF, then CR LF", Source::group, lastLineFeed(groupFile()) + "\r\n", {}},
      {"an LF that a build stores",
       Source::card,
       lastLineFeed(cardFile({}, 5, false)),
       {{K::lineFeedEnd, 6, 34}, {K::noEndLine, 7, 1}},
       "the text ends after it: a build reads the LF as a byte of the line and stores it"},
      // C102
      {"a lone CR",
       Source::group,
       groupFile({{3, "04 North          28 \r"}}),
       {{K::loneCarriageReturn, 6, 22},
        {K::emptyDataLine, 7, 1},
        {K::labelNotItsNumber, 8, 1},
        {K::unreadDataLine, 16, 1}},
       "the label 05 in columns 1-2 is not the number a build gives this line: it never reads the label, and "
       "by "
       "the order of the data lines the line is group 6"},
      // C103
      {"a 0x1A at the very end", Source::group, groupFile() + "\x1A", {}},
      // As copy con leaves a file: a build stores the same without the mark.
      {"a 0x1A right after the last line's text",
       Source::group,
       groupFile().substr(0, groupFile().size() - 2) + "\x1A",
       {}},
      // Past the mark a build reads nothing: not even the line end after it.
      {"a 0x1A inside the last line, only CR LF after it",
       Source::group,
       groupFile().substr(0, groupFile().size() - 4) + "\x1A \r\n",
       {{K::endOfTextMark, 15, 20}}},
      // What is sound is no finding.
      {"two 0x1A bytes at the end", Source::group, groupFile() + "\x1A\x1A", {}},
      // C106
      {"a 0x1A before more text",
       Source::group,
       groupFile({{10, "\x1A"}}),
       {{K::tooFewDataLines, 13, 1}, {K::endOfTextMark, 13, 1}}},
      {"fewer data lines",
       Source::group,
       groupFile({}, 12),
       {{K::tooFewDataLines, 15, 1}},
       "after 12 data lines, where group.dtf has 13: a build stores 1 blank group"},
      {"no data line at all", Source::map, ";  map\r\n", {{K::tooFewDataLines, 2, 1}}, "51 blank places"},
      {"a one-line map ended by LF",
       Source::map,
       "00 01 Harbor         10 \n",
       {{K::tooFewDataLines, 2, 1}},
       "after 1 data line"},
      // C107
      {"a 52nd data line", Source::map, mapFile({}, 52), {{K::unreadDataLine, 53, 1}}, "data line 52"},
      {"NUL bytes after the last line",
       Source::map,
       mapFile() + Bytes(64, '\0'),
       {{K::unreadDataLine, 53, 1}},
       "data line 52 (64 NUL bytes)"},
      // C108
      {"no end line", Source::card, cardFile({}, 3, false), {{K::noEndLine, 5, 1}}, "after 3 cards"},
      // C109
      {"more cards than the header counts",
       Source::card,
       datacore::testing::manyCards(32768),
       {{K::tooManyCards, 32769, 1}},
       "card 32768: the card header counts 32767 cards at most, so a build stops here with Runtime error "
       "201"},
      // C111
      {"a card put out of the list with //",
       Source::card,
       cardFile({{1, "//" + cardLine(2)}}),
       {{K::linesAfterEndLine, 3, 1}},
       "the rest of the line reads as a card: a build stores no card from here on, and never reads the 3 "
       "card lines and 1 end line after it (a line to skip begins with ';')"},
      {"a card put out of the list with //, one card after it",
       Source::card,
       cardFile({{1, "//" + cardLine(2)}}, 3),
       {{K::linesAfterEndLine, 3, 1}},
       "never reads the 1 card line and 1 end line after it"},
      {"// over a card whose only number is p2",
       Source::card,
       cardFile({{1, "//         5"}}),
       {{K::linesAfterEndLine, 3, 1}},
       "the rest of the line reads as a card"},
      {"a card of a type and a message after the end line",
       Source::card,
       cardFile() + "02 05                  a card put after the end line\r\n",
       {{K::linesAfterEndLine, 8, 1}},
       "1 card line from here on, after the card list's end line in line 7: a build never reads it"},
      {"cards after the end line",
       Source::card,
       cardFile() + "; more\r\n" + cardLine(6) + "\r\n" + cardLine(7) + "\r\n//\r\n",
       {{K::linesAfterEndLine, 9, 1}},
       "2 card lines and 1 end line from here on, after the card list's end line in line 7"},
      {"notes after the end line", Source::card, cardFile() + "notes\r\n  more notes 12\r\n", {}},
  });
}

}  // namespace

std::vector<CodeCase> readingRuleCodeCases() {
  const Bytes third = "03  1    2    3      4 third";
  return {
      {"C101", Source::card, cardsWith(third + "\n"), cardsWith(third + "\r\n")},
      {"C102", Source::card, cardsWith(third + "\r"), cardsWith(third + "\r\n")},
      {"C103", Source::card, cardsWith("", "//\r\n\x1A; a note\r\n"), cardsWith("", "//\r\n\x1A")},
      {"C106", Source::group, groupWith(12), groupWith(13)},
      {"C107", Source::group, groupWith(14), groupWith(13) + "; 14 North\r\n"},
      {"C108", Source::card, cardsWith("", ""), cardsWith("")},
      {"C109", Source::card, datacore::testing::manyCards(32768), datacore::testing::manyCards(32767)},
      {"C111", Source::card, cardsWith("", "//\r\n" + third + "\r\n"),
       cardsWith("", "//\r\n; " + third + "\r\n")},
  };
}

namespace {

TEST(SourceCheck, EachCodeOfTheReadingHasASourceThatShowsItAndOneAsNearThatChecksClean) {
  expectCodeCases({"C101", "C102", "C103", "C106", "C107", "C108", "C109", "C111"}, readingRuleCodeCases());
}

// A line may hold any number of lone LFs: the places of the first 1024 are
// kept and told, and the lines after it are still counted right.
TEST(SourceCheck, PlacesTheFirst1024LineFeedsOfALine) {
  const Bytes file = cardFile({{1, cardLine(2) + Bytes(3000, '\n')}, {2, "03  1    2    3      4 go\tfar"}});
  const std::vector<Finding> findings = checkBytes(Source::card, file);
  // 1024 findings for line feeds and one for the tab. The count must hold before the loop indexes
  // the list. The text printed on a failure is cut to 2000 bytes.
  ASSERT_EQ(findings.size(), 1025u) << shown(Source::card, findings).substr(0, 2000);
  for (std::size_t i = 0; i < 1024; ++i) {
    EXPECT_EQ(findings[i].kind, K::lineFeedEnd);
    EXPECT_EQ(findings[i].line, 3 + i);
  }
  // The tab in the next line, after the 3000 editor lines of the one before.
  EXPECT_EQ(placesOf({findings.back()}), (std::vector<Expected>{{K::controlByte, 3004, 26}}));
}

TEST(SourceCheck, PassesWhatABuildStoresAsWritten) {
  const RuleCase cases[] = {
      {"the map", Source::map, mapFile(), {}},
      {"the groups", Source::group, groupFile(), {}},
      {"the cards", Source::card, cardFile(), {}},
      {"hexadecimal and signed numbers", Source::map, mapFile({{5, "05 $A Harbor         -9 "}}), {}},
      {"blank numbers", Source::map, mapFile({{5, "05 01 Harbor            "}}), {}},
      {"a blank place", Source::map, mapFile({{5, "05                      "}}), {}},
      {"hexadecimal and signed card numbers",
       Source::card,
       cardFile({{1, "02 $F -100 $FFF $FFFFF " + sj("ｽｺﾞﾛｸ")}}),
       {}},
      {"a note that begins with a digit after a blank value",
       Source::map,
       mapFile({{5, "05 01 " + padded(sj("上野公園"), 14) + "    3 items"}}),
       {}},
      {"a note that begins with a digit after a value",
       Source::map,
       mapFile({{5, "05 01 " + padded(sj("上野公園"), 14) + " 10 3 items"}}),
       {}},
      {"a note that begins with a digit after a blank group value",
       Source::group,
       groupFile({{5, "06 West              3 items"}}),
       {}},
      {"a map line ending with its value's digit in column 22",
       Source::map,
       mapFile({{5, "05 01 Harbor         1"}}),
       {}},
      {"half-width katakana that read as UTF-8 two-byte characters",
       Source::card,
       cardFile({{1, "02  1    2    3      4 " + sj("ﾃｱﾄｱ")}}),
       {}},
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
      {"comments anywhere, in UTF-8 too",
       Source::group,
       ";\t" + sj("休み") + "\r\n" + groupFile() + ";\r\n;" + "休み\r\n",
       {}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Finding> findings = checkBytes(c.source, c.bytes);
    EXPECT_TRUE(findings.empty()) << shown(c.source, findings);
  }
}

Bytes fileBytes(const std::filesystem::path& path) {
  // Binary mode keeps CR LF and a 0x1A as they are on every platform. A file that cannot be opened
  // gives an empty string, which the caller has to test for.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(SourceCheck, PassesTheExamplesAndWhatTheExporterWrites) {
  for (const Source source : {Source::map, Source::group, Source::card}) {
    const Bytes example = fileBytes(std::filesystem::path(EXAMPLES_DIR) / sourceFileName(source));
    // Without this a wrong examples directory would show up as findings about an empty source
    // instead of a file that was not read.
    ASSERT_FALSE(example.empty());
    EXPECT_TRUE(checkBytes(source, example).empty()) << shown(source, checkBytes(source, example));
  }
  // Records of every shape the exporter renders, with Shift_JIS texts: the
  // records of sound sources, so places of the groups there are (or the blank
  // place) and texts without the blanks a person cannot see.
  std::mt19937 random(7);
  // 表 (95 5C) and ソ (83 5C) are here because their second byte is the ASCII backslash, so code
  // that looks at single bytes instead of characters would go wrong on them.
  const Bytes pieces[] = {sj("東"), sj("ｱ"), "a", " ", sj("表"), sj("ソ"), sj("　")};
  const auto text = [&](std::size_t most) {
    std::string bytes;
    for (;;) {
      const Bytes& piece = pieces[random() % 7];
      // Stops before a piece that would go over the limit, so a two-byte character is not cut at
      // the end of the field.
      if (bytes.size() + piece.size() > most || random() % 9 == 0) break;
      bytes += piece;
    }
    // Taking off a full-width blank can bare plain blanks before it, and the other way round, so
    // the loop runs until neither is left at the end. The bytes 81 40 match a whole character
    // here, since none of the other pieces contains 0x81.
    for (bool trimmed = false; !trimmed;) {
      trimmed = true;
      while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
      if (bytes.ends_with(sj("　"))) bytes.resize(bytes.size() - 2), trimmed = false;
    }
    while (!bytes.empty() && bytes.front() == ' ') bytes.erase(0, 1);
    return datacore::Text(bytes);
  };
  // Both ends are included: `number(0, 13)` gives 14 different values.
  const auto number = [&](int least, int most) {
    return least + static_cast<int>(random() % (most - least + 1));
  };
  for (int round = 0; round < 50; ++round) {
    Bytes map, group, card;
    for (int i = 0; i < 51; ++i) {
      datacore::MapRecord place;
      place.groupNumber = static_cast<std::int8_t>(number(0, 13));
      place.name = text(14);
      place.initialValue = number(-9, 99);
      // Group 0 stands for a blank place. With a name it would be reported as a group that does
      // not exist, so the name and value are cleared too.
      if (place.groupNumber == 0) place.name = {}, place.initialValue = 0;
      map += Bytes(datacore::renderMapLine(i, place).view()) + "\r\n";
    }
    for (int i = 0; i < 13; ++i) {
      datacore::GroupRecord g;
      g.name = text(14);
      g.value = number(-9, 99);
      group += Bytes(datacore::renderGroupLine(i + 1, g).view()) + "\r\n";
    }
    // The ranges are what the columns can show: -9 to 99 in two, -999 to 9999 in four. A p3 goes
    // up to 0xFFFFF, which is 1048575 and takes seven decimal digits, so the largest ones fit six
    // columns only in hexadecimal, as $FFFFF.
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
    // Comparing the text with "" makes a failure print the findings. The records are not built
    // here; the test is that rendered lines pass the check.
    EXPECT_EQ(shown(Source::map, checkBytes(Source::map, map)), "");
    EXPECT_EQ(shown(Source::group, checkBytes(Source::group, group)), "");
    EXPECT_EQ(shown(Source::card, checkBytes(Source::card, card)), "");
  }
}

// Any bytes at all: every finding points into the file, at a line an editor
// shows and a column of that line or the one after its end.
TEST(SourceCheck, TakesAnyBytesAndPointsIntoTheFile) {
  std::mt19937 random(3);
  // Bytes that mean something to the check or to a decoder: blanks, digits, signs, marks and line
  // ends, the 0x1A, lead bytes of Shift_JIS and the start of a UTF-8 kana. One byte in four is
  // taken from these, because evenly spread bytes would seldom form lines and fields.
  const char alphabet[] = {' ',  '0',    '5',    '$',    '-',    ';',    '/',    '\t', '\r',
                           '\n', '\x1A', '\x82', '\x95', '\xE3', '\x81', '\xFD', 'a'};
  for (int round = 0; round < 300; ++round) {
    Bytes bytes;
    for (std::size_t size = random() % 2000; bytes.size() < size;)
      bytes += random() % 4 == 0 ? alphabet[random() % sizeof alphabet] : static_cast<char>(random() % 256);
    // Entry i is the length of editor line i + 1. A finding may stand one column past the end of
    // its line, which is where missing text is reported.
    const std::vector<std::size_t> lengths = datacore::testing::editorLineLengths(bytes);
    // The same bytes are checked as each of the three sources, since nothing in a file's bytes
    // ties it to one of them.
    for (const Source source : {Source::map, Source::group, Source::card}) {
      for (const Finding& f : checkBytes(source, bytes)) {
        // These two must hold before `lengths` is indexed with the line, so they end the test on
        // failure, while the tests of the column go on.
        ASSERT_GE(f.line, 1u);
        ASSERT_LE(f.line, lengths.size()) << findingLine("x", f);
        EXPECT_GE(f.column, 1u);
        EXPECT_LE(f.column, lengths[f.line - 1] + 1) << findingLine("x", f);
        EXPECT_FALSE(f.message.empty());
      }
    }
  }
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
  // The place may be the end of the file, so something can also be added after the last line.
  // Erasing there takes nothing, which `erase` allows.
  const std::size_t at = random() % (bytes.size() + 1);
  const Bytes& edit = edits[random() % std::size(edits)];
  switch (random() % 3) {
    case 0:
      return bytes.insert(at, edit);
    case 1:
      return bytes.erase(at, 1 + random() % 2);
    default:
      // Overwrites as many bytes as the edit has, so the columns after it stay in place, while
      // inserting and erasing shift them. Near the end, `replace` takes what bytes there are and
      // the file grows.
      return bytes.replace(at, edit.size(), edit);
  }
}

// A whole-file change a hand or an editor makes: the file cut short, saved
// with LF or CR line ends, or run on with more of itself.
Bytes reshaped(Bytes bytes, std::mt19937& random) {
  // Four of the eight values leave the file as it is, so a call changes it about half of the time.
  switch (random() % 8) {
    case 0:
      return bytes.substr(0, random() % (bytes.size() + 1));
    case 1:
      // Takes the CR out of each CR LF and leaves the LF. The next search begins at that LF, so
      // the loop moves on.
      for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != Bytes::npos;) bytes.erase(at, 1);
      return bytes;
    case 2:
      // Takes out the LF and leaves the CR. The step then passes that CR, so the loop does not
      // look at the same place twice.
      for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != Bytes::npos; ++at) bytes.erase(at + 1, 1);
      return bytes;
    case 3:
      // The tail may begin in the middle of a line or character, and what it adds may stand after
      // the end line or past the last data line that a build reads.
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
  // Twelve cards instead of five give the random edits more card lines to fall on, beside the 51
  // places and 13 groups.
  const Bytes sources[] = {mapFile(), groupFile(), cardFile({}, 12)};
  for (int round = 0; round < 4000; ++round) {
    Bytes files[] = {sources[0], sources[1], sources[2]};
    // One to four edits a round, each to a source chosen anew, so several mistakes can meet in one
    // file and others may stay whole.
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
    // One build serves the three comparisons of the round. Its bytes are the truth here, and the
    // check is measured against them.
    const std::map<Source, Bytes> built = build(files[0], files[1], files[2]);
    bool clean = true;
    for (const Source source : {Source::map, Source::group, Source::card}) {
      const Checked check = checked(source, files[static_cast<int>(source)]);
      Bytes said;
      for (const auto& [position, record] : check.stored) said += record;
      ASSERT_EQ(said, built.at(source)) << sourceFileName(source);
      // The set counts as clean only when none of its three sources has a finding.
      clean = clean && check.findings.empty();
    }
    if (!clean) continue;
    // Reached by clean sets alone. Having agreed with the build is not enough for these: the
    // records must also be what the text of the lines says, so a change of meaning that the check
    // passed over in silence fails here.
    EXPECT_EQ(storedRecords(DtfFile::map, built.at(Source::map)), saidRecords(DtfFile::map, files[0]));
    EXPECT_EQ(storedRecords(DtfFile::group, built.at(Source::group)), saidRecords(DtfFile::group, files[1]));
    EXPECT_EQ(storedRecords(DtfFile::card, built.at(Source::card)), saidRecords(DtfFile::card, files[2]));
  }
}

// ---- Generated sets -----------------------------------------------------------
// Sets of every form the codec reads whole, each with the records it means, and
// the natural mistakes of a hand or an editor, one at a time.

using datacore::CardRecord;
using datacore::FieldLayout;
using datacore::GroupRecord;
using datacore::MapRecord;

// A source as editor lines (each ended by CR LF), with the records it means.
struct SoundSet {
  Source source;
  std::vector<Bytes> lines;
  std::vector<std::size_t> data;  // the index in `lines` of each data line
  Bytes meant;                    // the records a build should store
  bool labelled = true;
  // The editor lines (from 1) whose message holds a tab: a C205 each, a warning
  // of the byte the game shows nothing for, and never a cause of the whole file.
  std::vector<std::size_t> tabbedMessages;

  Bytes bytes() const {
    Bytes file;
    for (const Bytes& line : lines) file += line + "\r\n";
    return file;
  }
};

class SetMaker {
 public:
  // Keeps a reference to the caller's generator, which must outlive the maker. Sets and mistakes
  // draw from one sequence, so an added draw changes whatever comes after it.
  explicit SetMaker(std::mt19937& random) : random_(random) {}

  SoundSet make(Source source) {
    SoundSet set{source, {}, {}, {}, pick(0, 5) != 0, {}};
    // In one set of three, most messages hold a tab, where a build stores it as it is.
    tabs_ = pick(0, 2) == 0;
    // In one of four, every name is half-width katakana, one byte a character.
    katakana_ = pick(0, 3) == 0;
    // A heading in Shift_JIS, as the exporter writes one: a file whose only
    // bytes over 0x7F are a few that read as UTF-8 too is taken for UTF-8.
    set.lines.push_back("; " + sj("見出し"));
    comments(set, pick(0, 3));
    if (source == Source::card) {
      const int count = pick(0, 30);
      for (int i = 1; i <= count; ++i) {
        if (pick(0, 9) == 0) comments(set, 1);
        card(set, i);
      }
      set.lines.push_back("//");
      if (pick(0, 2) == 0) set.lines.push_back("notes on the cards above");
      set.meant.insert(
          0,
          Bytes(bytesOf(datacore::encodeCardRecord(datacore::cardHeader(static_cast<std::int16_t>(count))))));
    } else {
      const int count = source == Source::map ? 51 : 13;
      for (int i = 0; i < count; ++i) {
        if (pick(0, 9) == 0) comments(set, 1);
        if (source == Source::map)
          place(set, i);
        else
          group(set, i);
      }
      if (pick(0, 2) == 0) comments(set, 1);
    }
    return set;
  }

 private:
  // Both ends are included, so `pick(0, 3) == 0` holds about one time in four.
  int pick(int least, int most) { return least + static_cast<int>(random_() % (most - least + 1)); }

  template <std::size_t Size>
  static std::string_view bytesOf(const std::array<std::uint8_t, Size>& record) {
    // A view of the array, not a copy. The callers pass a temporary and copy the bytes within the
    // same expression, which is as long as the view is valid.
    return {reinterpret_cast<const char*>(record.data()), Size};
  }

  // The value in one of the forms parseNumber reads whole, right-aligned in
  // `width` columns: blank for 0, decimal with a sign or leading zeros, or
  // hexadecimal after '$'.
  Bytes number(std::int32_t value, std::size_t width) {
    // Blank columns are read as 0, so this form is open to no other value.
    if (value == 0 && pick(0, 3) == 0) return Bytes(width, ' ');
    Bytes text;
    if (value >= 0 && pick(0, 3) == 0) {
      const bool small = pick(0, 1) == 0;
      // Digits come lowest first and each goes in front of those before it: 26 gives A, then 1, so
      // $1A. The test for an empty text lets 0 have its one digit.
      for (std::uint32_t v = static_cast<std::uint32_t>(value); text.empty() || v > 0; v >>= 4) {
        const char digit = datacore::hexDigit(v);
        text.insert(text.begin(), small ? static_cast<char>(std::tolower(digit)) : digit);
      }
      text = "$" + text;
    } else {
      // Widened before the sign is turned, so that the lowest 32-bit value would not overflow.
      text = std::to_string(value < 0 ? -static_cast<std::int64_t>(value) : value);
      const std::size_t sign = value < 0 || pick(0, 4) == 0 ? 1 : 0;
      // Zeros fill part or all of the room that is left after keeping a column for the sign. For
      // -5 in 4 columns there may be one or two, giving -05 or -005.
      if (sign + text.size() < width && pick(0, 3) == 0)
        text.insert(0, static_cast<std::size_t>(pick(1, static_cast<int>(width - sign - text.size()))), '0');
      if (sign != 0) text.insert(0, value < 0 ? "-" : "+");
    }
    // Draws again when the form is too wide: 42 in two columns cannot be $2A, and 99 there cannot
    // take a plus sign. This ends because plain decimal fits the values passed in; a value that
    // fits in no form would recurse without end.
    if (text.size() > width) return number(value, width);  // another form fits
    return Bytes(width - text.size(), ' ') + text;
  }

  // A value whose decimal text fits `width` columns.
  std::int32_t value(std::size_t width) {
    // The limits are the numbers whose decimal text fills the columns, with one column less for
    // digits when there is a minus sign: 99 and -9 in two columns. A width other than 2 or 4 is
    // treated as 6.
    const int most = width == 2 ? 99 : width == 4 ? 9999 : 999999;
    const int least = width == 2 ? -9 : width == 4 ? -999 : -99999;
    // Zero gets an extra chance of one in four, so that the blank form of `number` comes up often
    // enough.
    return pick(0, 3) == 0 ? 0 : pick(least, most);
  }

  // Shift_JIS text of at most `most` bytes: no blank at its end and none at its
  // start, nothing a person cannot see; now and then one '?', which may be meant.
  Bytes text(std::size_t most) {
    static const Bytes pieces[] = {sj("東"), sj("ｱ"), "a", "Q", sj("表"), sj("ソ"), sj("駅"), sj("ﾃ"), " "};
    Bytes bytes;
    for (;;) {
      const Bytes& piece = pieces[random_() % std::size(pieces)];
      if (bytes.size() + piece.size() > most || pick(0, 7) == 0) break;
      bytes += piece;
    }
    while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
    while (!bytes.empty() && bytes.front() == ' ') bytes.erase(0, 1);
    if (bytes.size() < most && pick(0, 4) == 0) bytes.insert(characterStart(bytes), "?");
    return bytes;
  }

  // A name of half-width katakana alone, such as a place's name is often written.
  Bytes katakanaName() {
    static const Bytes names[] = {sj("ﾆｲｶﾞﾀ"), sj("ｶﾅｻﾞﾜ"), sj("ﾐﾅﾄﾐﾗｲ"), sj("ｻｯﾎﾟﾛｴｷﾏｴ"),
                                  sj("ﾄｳｷｮｳﾜﾝｷｮｳﾘｮｳ")};
    return names[random_() % std::size(names)];
  }

  // A message with a tab in it, where a person lined up words.
  Bytes tabbed(Bytes message) {
    if (message.size() >= 64) return message;
    return message.insert(characterStart(message), "\t");
  }

  // A byte of the text where a character begins, its end included.
  std::size_t characterStart(const Bytes& bytes) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at <= bytes.size();
         at += at < bytes.size() ? datainit::characterLength(bytes, at, Encoding::shiftJis) : 1)
      starts.push_back(at);
    return starts[random_() % starts.size()];
  }

  // A note after a line's last field, from the column after the blank that
  // follows it: it may begin with digits, and may run the line long.
  Bytes note() {
    // Half of the time the note is empty. The callers have already put one blank after the field,
    // so the digit of " 3 items" is two columns past the value and belongs to no field.
    const int kind = pick(0, 5);
    if (kind == 0) return " 3 items";
    if (kind == 1) return " 12" + sj("番地");
    if (kind == 2) return " " + Bytes(static_cast<std::size_t>(pick(200, 300)), 'n');
    return "";
  }

  void comments(SoundSet& set, int count) {
    for (int i = 0; i < count; ++i) {
      // Every form begins with ';' in column 1, as a comment must. What follows tries the reader:
      // digits, Shift_JIS text, a tab, or a line of 250 and more bytes.
      const int kind = pick(0, 3);
      set.lines.push_back(kind == 0   ? ";"
                          : kind == 1 ? "; " + sj("メモ　") + "12 " + text(20)
                          : kind == 2 ? ";" + Bytes(static_cast<std::size_t>(pick(250, 400)), '-')
                                      : ";\t" + sj("休み"));
    }
  }

  // The exporter's label, or blanks in a set that is not labelled.
  static Bytes label(const SoundSet& set, int position) {
    // Letters in place of a number, which a build does not mind, as it never reads the label.
    if (!set.labelled) return "xx";
    if (set.source == Source::card) return Bytes(datacore::cardNumberText(position).view());
    // `position` counts from 0 for maps and groups, and from 1 for cards above. Maps show it as it
    // is and groups add 1, so the first place is 00 and the first group 01.
    return twoDigits(set.source == Source::map ? position : position + 1);
  }

  void place(SoundSet& set, int position) {
    MapRecord record;
    Bytes line;
    if (pick(0, 12) == 0) {
      line = label(set, position) + Bytes(22, ' ');  // a blank place
    } else {
      record.groupNumber = static_cast<std::int8_t>(pick(1, 13));
      const Bytes name = katakana_ ? katakanaName() : text(14);
      record.name = datacore::Text(name);
      record.initialValue = value(2);
      line = label(set, position) + " " + number(record.groupNumber, 2) + " " + padded(name, 14) + " " +
             number(record.initialValue, 2);
      if (pick(0, 1) == 0) line += " " + note();
    }
    set.data.push_back(set.lines.size());
    set.lines.push_back(line);
    set.meant += bytesOf(datacore::encodeMapRecord(record));
  }

  void group(SoundSet& set, int position) {
    GroupRecord record;
    const Bytes name = katakana_ ? katakanaName() : text(14);
    record.name = datacore::Text(name);
    record.value = value(2);
    Bytes line = label(set, position) + " " + padded(name, 14) + " " + number(record.value, 2);
    if (pick(0, 1) == 0) line += " " + note();
    set.data.push_back(set.lines.size());
    set.lines.push_back(line);
    set.meant += bytesOf(datacore::encodeGroupRecord(record));
  }

  void card(SoundSet& set, int number_) {
    CardRecord record;
    record.type = static_cast<std::int16_t>(value(2));
    record.p1 = static_cast<std::int16_t>(value(4));
    record.p2 = static_cast<std::int16_t>(value(4));
    record.p3 = value(6);
    Bytes message = text(64);
    if (tabs_ && pick(0, 3) != 0 && message.size() < 64) {
      message = tabbed(message);
      set.tabbedMessages.push_back(set.lines.size() + 1);
    }
    record.message = datacore::Text(message);
    Bytes line = label(set, number_) + " " + number(record.type, 2) + " " + number(record.p1, 4) + " " +
                 number(record.p2, 4) + " " + number(record.p3, 6);
    if (!message.empty() || pick(0, 1) == 0) line += " " + message;
    set.data.push_back(set.lines.size());
    set.lines.push_back(line);
    set.meant += bytesOf(datacore::encodeCardRecord(record));
  }

  std::mt19937& random_;
  bool tabs_ = false;
  bool katakana_ = false;
};

// The column after a data line's last number field.
std::size_t afterNumbers(Source source) {
  // The number after the last numeric column: 24 for a map, 21 for a group and 23 for a card. A
  // map's and a group's name lie before it, a card's message after it.
  return source == Source::map     ? datacore::mapValueField.last() + 1
         : source == Source::group ? datacore::groupValueField.last() + 1
                                   : datacore::cardP3Field.last() + 1;
}

// The blank columns between a data line's fields, the label's included.
std::vector<std::size_t> gapColumns(Source source) {
  switch (source) {
    // A map line has its group in columns 4-5 and its name in 7-20, which leaves 3, 6 and 21
    // between label, group, name and value.
    case Source::map:
      return {3, 6, 21};
    case Source::group:
      return {3, 18};
    case Source::card:
      return {3, 6, 11, 16, 23};
  }
  return {};
}

// One natural mistake in the set: the lines as they are after it, and the
// editor line (from 1) where the damage starts.
struct Mistake {
  using Make = std::function<std::size_t(SoundSet&, std::size_t data, std::mt19937&)>;
  const char* what;
  // Changes the set in place and returns the editor line of the damage as it is after the change.
  // `data` is not brought up to date, so a set takes one mistake and is then thrown away.
  Make make;  // 0: not here
};

// A mistake made in data line `d` itself, where the damage starts: `change`
// makes it, or says that it cannot stand in that line.
Mistake::Make inTheLine(std::function<bool(Bytes& line, Source source, std::mt19937& random)> change) {
  return [change](SoundSet& set, std::size_t d, std::mt19937& random) -> std::size_t {
    // The index of the line plus 1 is its editor line. A `change` that cannot be made says false,
    // which becomes the 0 for "not here".
    return change(set.lines[set.data[d]], set.source, random) ? set.data[d] + 1 : 0;
  };
}

// A line put in before data line `d`, where the damage starts.
Mistake::Make lineBefore(std::function<Bytes(Source source, std::mt19937& random)> line) {
  return [line](SoundSet& set, std::size_t d, std::mt19937& random) -> std::size_t {
    // The new line takes over the index of the data line, so the index plus 1 is the editor line
    // of what was put in, and the data line itself moves one down.
    set.lines.insert(set.lines.begin() + static_cast<std::ptrdiff_t>(set.data[d]), line(set.source, random));
    return set.data[d] + 1;
  };
}

std::vector<Mistake> mistakes() {
  const auto at = [](std::mt19937& random, std::size_t least, std::size_t most) {
    return least + random() % (most - least + 1);
  };
  return {
      {"a byte put in between two fields, moving those after it",
       inTheLine([](Bytes& line, Source source, std::mt19937& random) {
         const std::vector<std::size_t> gaps = gapColumns(source);
         const std::size_t column = gaps[random() % gaps.size()];
         if (column > line.size()) return false;
         // A blank put in before a map or group line's last number, which is a
         // digit alone after blanks, pushes it past the columns a build reads,
         // where a note that begins with a digit may stand too: the check takes
         // nothing there for the field's number when more of the note follows.
         const char bytes[] = {'Z', '0', '\t', '-', ' '};
         line.insert(column - 1, 1, bytes[random() % (source == Source::card ? 5 : 4)]);
         return true;
       })},
      {"a blank between two fields taken out",
       inTheLine([](Bytes& line, Source source, std::mt19937& random) {
         const std::vector<std::size_t> gaps = gapColumns(source);
         const std::size_t column = gaps[random() % gaps.size()];
         if (column > line.size()) return false;
         line.erase(column - 1, 1);
         return true;
       })},
      {"a byte replaced in a number or between fields",
       inTheLine([](Bytes& line, Source source, std::mt19937& random) {
         std::vector<std::size_t> columns;
         for (std::size_t column = 3; column < afterNumbers(source); ++column) {
           const bool inText = source == Source::map ? column >= datacore::mapNameField.first &&
                                                           column <= datacore::mapNameField.last()
                               : source == Source::group ? column >= datacore::groupNameField.first &&
                                                               column <= datacore::groupNameField.last()
                                                         : false;
           if (!inText && column <= line.size()) columns.push_back(column);
         }
         if (columns.empty()) return false;
         const char bytes[] = {'\t', 'O', 'l', 'x', '/'};
         line[columns[random() % columns.size()] - 1] = bytes[random() % 5];
         return true;
       })},
      {"a full-width digit for a digit", inTheLine([](Bytes& line, Source source, std::mt19937&) {
         const std::size_t digit = line.find_first_of("123456789", 3);
         if (digit == Bytes::npos || digit + 1 >= afterNumbers(source)) return false;
         line.replace(digit, 1, sj("１"));
         return true;
       })},
      {"a line ended by LF alone",
       [](SoundSet& set, std::size_t d, std::mt19937&) -> std::size_t {
         if (set.data[d] + 1 >= set.lines.size()) return 0;
         set.lines[set.data[d]] += "\n" + set.lines[set.data[d] + 1];
         set.lines.erase(set.lines.begin() + static_cast<std::ptrdiff_t>(set.data[d]) + 1);
         return set.data[d] + 1;
       }},
      {"a lone CR in a line", inTheLine([=](Bytes& line, Source, std::mt19937& random) {
         line.insert(at(random, 1, line.size() - 1), "\r");
         return true;
       })},
      {"an empty line put in", lineBefore([](Source, std::mt19937&) -> Bytes { return ""; })},
      {"a data line lost",
       [](SoundSet& set, std::size_t d, std::mt19937&) -> std::size_t {
         // Labels tell a line lost where there are enough of them to follow.
         if (!set.labelled || set.data.size() < 3 || d + 1 >= set.data.size()) return 0;
         set.lines.erase(set.lines.begin() + static_cast<std::ptrdiff_t>(set.data[d]));
         return set.data[d + 1];  // the next data line, one line up now
       }},
      {"a comment after a blank, '#' or '//' for ';'",
       lineBefore([](Source source, std::mt19937& random) -> Bytes {
         const char* marks[] = {" ; note", "# note", "// note"};
         return marks[random() % (source == Source::card ? 2 : 3)];
       })},
      {"a title without its ';'",
       lineBefore([](Source, std::mt19937&) { return sj("　データ一覧　サンプル"); })},
      {"a text from a UTF-8 tool", inTheLine([](Bytes& line, Source source, std::mt19937&) {
         const FieldLayout& field = source == Source::map     ? datacore::mapNameField
                                    : source == Source::group ? datacore::groupNameField
                                                              : datacore::cardMessageField;
         if (line.size() < field.first - 1) return false;
         const Bytes text = "新宿駅";
         line.replace(field.first - 1, std::min(field.width, line.size() - field.first + 1),
                      source == Source::card ? text : padded(text, field.width));
         return true;
       })},
      {"full-width blanks to pad a name, a blank before a message",
       inTheLine([](Bytes& line, Source source, std::mt19937&) {
         if (source == Source::card) {
           if (line.size() < 24 || line.size() >= 87) return false;
           line.insert(23, " ");
           return true;
         }
         const FieldLayout& field = source == Source::map ? datacore::mapNameField : datacore::groupNameField;
         const std::size_t end = line.find_last_not_of(' ', field.last() - 1);
         if (end == Bytes::npos || end + 3 > field.last() - 1 || end < field.first - 1) return false;
         line.replace(end + 1, 2, sj("　"));
         return true;
       })},
      {"a place given a group that is none", inTheLine([](Bytes& line, Source source, std::mt19937& random) {
         if (source != Source::map || isBlank(std::string_view(line).substr(2))) return false;
         line.replace(3, 2, random() % 2 == 0 ? "14" : "-1");
         return true;
       })},
      {"a 0x1A in a line", inTheLine([=](Bytes& line, Source, std::mt19937& random) {
         line.insert(at(random, 0, line.size() - 1), "\x1A");
         return true;
       })},
      {"a UTF-8 byte order mark put before the file by a tool that writes one",
       [](SoundSet& set, std::size_t, std::mt19937&) -> std::size_t {
         set.lines.front().insert(0, "\xEF\xBB\xBF");
         return 1;
       }},
      {"a half-width katakana name padded short, as if each took two columns",
       inTheLine([](Bytes& line, Source source, std::mt19937&) {
         if (source == Source::card) return false;
         const FieldLayout& field = source == Source::map ? datacore::mapNameField : datacore::groupNameField;
         const Bytes name = sj("ﾆｲｶﾞﾀ港");  // 6 characters, 5 of them one byte
         if (line.size() < field.last() || isBlank(std::string_view(line).substr(field.first - 1)))
           return false;
         line.replace(field.first - 1, field.width, padded(name, field.width - 5));
         return true;
       })},
      {"a message wrapped onto a line of its own",
       [](SoundSet& set, std::size_t d, std::mt19937&) -> std::size_t {
         Bytes& line = set.lines[set.data[d]];
         if (set.source != Source::card || line.size() < 30) return 0;
         // At a character's start: the pieces of the messages are one or two bytes.
         std::size_t cut = 23;
         while (cut < 27) cut += datainit::characterLength(line, cut, Encoding::shiftJis);
         const Bytes rest = line.substr(cut);
         line.resize(cut);
         set.lines.insert(set.lines.begin() + static_cast<std::ptrdiff_t>(set.data[d]) + 1, rest);
         return set.data[d] + 2;
       }},
  };
}

// What a finding says a build stores in a number field, held against the
// record a build of the set stores at the finding's record: every finding that
// tells what a number field holds names the field and its value.
bool claimHolds(Source source, const Finding& finding, const Bytes& built) {
  const bool tellsANumber = finding.kind == K::numberNotRead || finding.kind == K::numberTooWide ||
                            finding.kind == K::lineEndsEarly || finding.kind == K::noSuchGroup;
  if (!tellsANumber) return true;
  if (!finding.storedNumber || !finding.record) return false;
  const std::size_t size = source == Source::map     ? datacore::mapRecordSize
                           : source == Source::group ? datacore::groupRecordSize
                                                     : datacore::cardRecordSize;
  const std::size_t at = finding.record->position * size;
  if (at + size > built.size() || built.substr(at, size) != finding.record->bytes) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(finding.record->bytes.data());
  const std::string_view field = finding.storedNumber->field;
  long stored = 0;
  if (source == Source::map) {
    const MapRecord place = datacore::decodeMapRecord(bytes);
    if (field != "group" && field != "initial value") return false;
    stored = field == "group" ? place.groupNumber : place.initialValue;
  } else if (source == Source::group) {
    if (field != "value") return false;
    stored = datacore::decodeGroupRecord(bytes).value;
  } else {
    const CardRecord card = datacore::decodeCardRecord(bytes);
    if (field != "type" && field != "p1" && field != "p2" && field != "p3") return false;
    stored = field == "type" ? card.type : field == "p1" ? card.p1 : field == "p2" ? card.p2 : card.p3;
  }
  return finding.storedNumber->value == stored;
}

// Whether a finding stands at the line, or a file-wide one covers it.
bool foundAt(const std::vector<Finding>& findings, std::size_t line) {
  return std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
    const bool fileWide = f.kind == K::utf8File || f.kind == K::utf16File || f.kind == K::lineFeedsOnly ||
                          f.kind == K::doubleCarriageReturns || f.kind == K::tabsForBlanks;
    return f.line == line || (fileWide && f.line == 1);
  });
}

// Sound sets of every form build to what they mean and check clean; after one
// mistake, a set that builds to something else has a finding where the damage
// starts; and always, what the check says a build stores is what it stores.
TEST(SourceCheck, PassesGeneratedSoundSetsAndFindsEachMistakeWhereTheDamageStarts) {
  std::mt19937 random(11);
  SetMaker maker(random);
  const std::vector<Mistake> all = mistakes();
  const auto storedByABuild = [](Source source, const Bytes& bytes) {
    Bytes files[] = {mapFile(), groupFile(), cardFile()};
    files[static_cast<int>(source)] = bytes;
    return build(files[0], files[1], files[2]).at(source);
  };
  const auto said = [](const Checked& check) {
    Bytes records;
    for (const auto& [position, record] : check.stored) records += record;
    return records;
  };
  int tabbedSets = 0;
  for (int round = 0; round < 600; ++round) {
    const auto source = static_cast<Source>(round % 3);
    const SoundSet sound = maker.make(source);
    const Bytes bytes = sound.bytes();
    SCOPED_TRACE(::testing::PrintToString(bytes));
    const Checked clean = checked(source, bytes);
    // A tab in a message is that message's own warning, and the set's only finding.
    std::vector<std::size_t> warned;
    for (const Finding& finding : clean.findings)
      if (finding.kind == K::controlByte && finding.column >= datacore::cardMessageField.first)
        warned.push_back(finding.line);
    EXPECT_EQ(warned, sound.tabbedMessages) << shown(source, clean.findings);
    EXPECT_EQ(warned.size(), clean.findings.size()) << shown(source, clean.findings);
    tabbedSets += sound.tabbedMessages.size() >= 2;
    ASSERT_EQ(storedByABuild(source, bytes), sound.meant);
    ASSERT_EQ(said(clean), sound.meant);

    for (int m = 0; m < 3; ++m) {
      SoundSet spoilt = sound;
      if (spoilt.data.empty()) break;
      const Mistake& mistake = all[random() % all.size()];
      const std::size_t damage = mistake.make(spoilt, random() % spoilt.data.size(), random);
      if (damage == 0) continue;
      const Bytes spoiltBytes = spoilt.bytes();
      SCOPED_TRACE(std::string(mistake.what) + " at line " + std::to_string(damage) + ": " +
                   ::testing::PrintToString(spoiltBytes));
      const Checked check = checked(source, spoiltBytes);
      const Bytes built = storedByABuild(source, spoiltBytes);
      ASSERT_EQ(said(check), built);
      for (const Finding& finding : check.findings)
        EXPECT_TRUE(claimHolds(source, finding, built)) << findingLine(sourceFileName(source), finding);
      if (built != sound.meant) {
        EXPECT_TRUE(foundAt(check.findings, damage)) << shown(source, check.findings);
      }
    }
  }
  // Enough card lists with messages of tabs that a file-wide count of them shows.
  EXPECT_GT(tabbedSets, 20);
}

}  // namespace
}  // namespace datainit::cases

namespace datainit::cases {
namespace {

// The number fields of a source's data lines.
std::vector<FieldLayout> numberFields(Source source) {
  switch (source) {
    case Source::map:
      return {datacore::mapGroupField, datacore::mapValueField};
    case Source::group:
      return {datacore::groupValueField};
    case Source::card:
      return {datacore::cardTypeField, datacore::cardP1Field, datacore::cardP2Field, datacore::cardP3Field};
  }
  return {};
}

// $1F written as other languages write it, in as many columns: 0x1F where a
// blank stands before the '$' in the field, else 1Fh.
bool hexWrittenOtherwise(Bytes& line, Source source) {
  for (const FieldLayout& field : numberFields(source)) {
    if (line.size() < field.last()) continue;
    const std::size_t dollar = line.find('$', field.first - 1);
    if (dollar == Bytes::npos || dollar > field.last() - 1) continue;
    // Letters alone after the '$' with an 'h' read as a word: a title that lost its ';' as well.
    const std::string_view digits = std::string_view(line).substr(dollar + 1, field.last() - 1 - dollar);
    if (dollar > field.first - 1 && line[dollar - 1] == ' ') {
      line.replace(dollar - 1, 2, "0x");
    } else if (digits.find_first_of("0123456789") == std::string_view::npos) {
      continue;
    } else {
      line.erase(dollar, 1);
      line.insert(field.last() - 1, "h");
    }
    return true;
  }
  return false;
}

// One mistake whose fix is safe: the bytes of the sound set after it, or ""
// where it cannot stand in the set.
using SafelyMended = std::function<Bytes(const SoundSet& set, std::mt19937& random)>;

std::vector<std::pair<const char*, SafelyMended>> safelyMended() {
  return {
      // In a file of two data lines or more, whose line ends tell what they are throughout.
      {"LF line ends throughout",
       [](const SoundSet& set, std::mt19937&) {
         return set.data.size() < 2 ? "" : lineFeedsFor(set.bytes());
       }},
      {"CR CR LF line ends throughout",
       [](const SoundSet& set, std::mt19937&) {
         return set.data.size() < 2 ? "" : doubledEnds(set.bytes());
       }},
      // Saved as UTF-8 by an editor, which keeps each character where it shows it.
      {"saved as UTF-8",
       [](const SoundSet& set, std::mt19937&) -> Bytes {
         const bool short_ = std::all_of(set.lines.begin(), set.lines.end(),
                                         [](const Bytes& line) { return line.size() <= 200; });
         const std::optional<std::string> utf8 = datacore::utf8FromCp932(set.bytes());
         return short_ && utf8 && *utf8 != set.bytes() ? *utf8 : "";
       }},
      {"a UTF-8 byte order mark",
       [](const SoundSet& set, std::mt19937&) { return "\xEF\xBB\xBF" + set.bytes(); }},
      {"a line ended by LF alone",
       [](const SoundSet& set, std::mt19937& random) -> Bytes {
         if (set.data.empty()) return "";
         SoundSet spoilt = set;
         const std::size_t at = spoilt.data[random() % spoilt.data.size()];
         if (at + 1 >= spoilt.lines.size()) return "";
         spoilt.lines[at] += "\n" + spoilt.lines[at + 1];
         spoilt.lines.erase(spoilt.lines.begin() + static_cast<std::ptrdiff_t>(at) + 1);
         return spoilt.bytes();
       }},
      {"a note marked '#'",
       [](const SoundSet& set, std::mt19937& random) -> Bytes {
         SoundSet spoilt = set;
         spoilt.lines.insert(
             spoilt.lines.begin() + 1 + static_cast<std::ptrdiff_t>(random() % (set.lines.size() - 1)),
             "# " + sj("メモ"));
         return spoilt.bytes();
       }},
      {"hexadecimal written 0x1F or 1Fh",
       [](const SoundSet& set, std::mt19937&) -> Bytes {
         SoundSet spoilt = set;
         for (const std::size_t d : spoilt.data)
           if (hexWrittenOtherwise(spoilt.lines[d], set.source)) return spoilt.bytes();
         return "";
       }},
      // Saved by an editor that turns runs of blanks into tabs, at the stops most editors use. Where
      // the tabs stand only in names, or leave a line two readings, the check has no fix to prove.
      {"tabs for blanks",
       [](const SoundSet& set, std::mt19937& random) -> Bytes {
         // An editor that turns runs of blanks into tabs turns those inside a name or message
         // too, and a tab there may be meant (its own C205): such a set is no mistake the fix
         // can take back, only the tabs where fields and gaps stand.
         const datacore::FieldLayout text = set.source == Source::map     ? datacore::mapNameField
                                            : set.source == Source::group ? datacore::groupNameField
                                                                          : datacore::cardMessageField;
         for (const std::size_t index : set.data) {
           const std::string_view line = set.lines[index];
           if (line.size() < text.first) continue;
           std::string_view held = line.substr(text.first - 1, text.width);
           held = held.substr(0, held.find_last_not_of(' ') + 1);
           if (held.find("  ") != std::string_view::npos) return "";
         }
         const Bytes tabbed = retabbed(set.bytes(), random() % 2 == 0 ? 8 : 4);
         const std::vector<Finding> found = checkBytes(set.source, tabbed);
         const bool fixed = std::any_of(found.begin(), found.end(), [](const Finding& f) {
           return f.kind == K::tabsForBlanks && f.fix.has_value();
         });
         return fixed ? tabbed : "";
       }},
      {"the end line left out",
       [](const SoundSet& set, std::mt19937&) -> Bytes {
         if (set.source != Source::card || set.lines.back() != "//") return "";
         SoundSet spoilt = set;
         spoilt.lines.pop_back();
         return spoilt.bytes();
       }},
  };
}

// The diff of the bytes applied by patch -p1 to a copy of `before`: the bytes it gives.
Bytes patched(const Bytes& before, const Bytes& diff) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("mend-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       std::to_string(reinterpret_cast<std::uintptr_t>(&before)));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "card.dtf", std::ios::binary) << before;
  std::ofstream(folder / "fix.diff", std::ios::binary) << diff;
  const std::string command =
      "cd '" + folder.string() + "' && patch -p1 --quiet --no-backup-if-mismatch < fix.diff";
  const int status = std::system(command.c_str());
  std::ifstream in(folder / "card.dtf", std::ios::binary);
  Bytes after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(folder);
  return status == 0 ? after : "patch failed";
}

// A sound set is mended to nothing; after one mistake whose fix is safe, the
// mended set builds byte for byte as the sound one, and mends no more; after
// any of the natural mistakes, a mend mends no more the second time, and the
// diff of the mend, applied by patch, gives the mended bytes.
TEST(SourceCheck, MendsGeneratedSetsWithSafeFixesToTheSoundBuild) {
  std::mt19937 random(23);
  SetMaker maker(random);
  const auto safe = safelyMended();
  const std::vector<Mistake> natural = mistakes();
  const auto storedByABuild = [](Source source, const Bytes& bytes) {
    Bytes files[] = {mapFile(), groupFile(), cardFile()};
    files[static_cast<int>(source)] = bytes;
    return build(files[0], files[1], files[2]).at(source);
  };
  int mended = 0, patchedRounds = 0;
  for (int round = 0; round < 600; ++round) {
    const auto source = static_cast<Source>(round % 3);
    const SoundSet sound = maker.make(source);
    const Bytes bytes = sound.bytes();
    EXPECT_EQ(mendSource(source, bytes, FixesWanted::suggestedToo).bytes, bytes);

    const auto& [what, make] = safe[random() % safe.size()];
    const Bytes spoilt = make(sound, random);
    if (!spoilt.empty()) {
      SCOPED_TRACE(std::string(what) + ": " + ::testing::PrintToString(spoilt));
      const SourceMend mend = mendSource(source, spoilt, FixesWanted::safe);
      // A mistake past what a build reads (a note after the last data line) needs no fix.
      if (storedByABuild(source, spoilt) != sound.meant) {
        EXPECT_GT(mend.applied, 0u);
      }
      EXPECT_EQ(storedByABuild(source, mend.bytes), sound.meant);
      EXPECT_EQ(mendSource(source, mend.bytes, FixesWanted::safe).applied, 0u);
      ++mended;
    }

    SoundSet other = sound;
    if (other.data.empty()) continue;
    const Mistake& mistake = natural[random() % natural.size()];
    if (mistake.make(other, random() % other.data.size(), random) == 0) continue;
    const Bytes otherBytes = other.bytes();
    SCOPED_TRACE(std::string(mistake.what) + ": " + ::testing::PrintToString(otherBytes));
    for (const FixesWanted wanted : {FixesWanted::safe, FixesWanted::suggestedToo}) {
      const SourceMend mend = mendSource(source, otherBytes, wanted);
      EXPECT_EQ(mendSource(source, mend.bytes, wanted).applied, 0u);
      if (round % 20 == 0 && mend.bytes != otherBytes) {
        EXPECT_EQ(patched(otherBytes, unifiedDiff("card.dtf", otherBytes, mend.bytes)), mend.bytes);
        ++patchedRounds;
      }
    }
  }
  EXPECT_GT(mended, 300);
  EXPECT_GT(patchedRounds, 5);
}

}  // namespace
}  // namespace datainit::cases
