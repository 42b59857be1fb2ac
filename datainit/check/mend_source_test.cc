/*
 * Proves two things of mending a source in memory: a mistake with one reading is mended to exactly
 * the bytes of the source it means, and one with several readings is reported but given no fix.
 * The rows pair mistaken bytes with sound ones, written with the builders of rule_cases.h and the
 * small ones here. mendSource takes each mistake through its rounds, and builtFrom then compares
 * what a build makes of the mended and of the sound bytes. The second test calls fixesOf itself,
 * since it needs the fixes and findings of one check and no mended bytes.
 */
#include "datainit/check/mend_source.h"

#include <gtest/gtest.h>

#include <string>

#include "datainit/check/rule_cases.h"

namespace datainit {
namespace {

using namespace cases;

// A card line by its fields, each as written in its columns.
Bytes card(const Bytes& type, const Bytes& p1, const Bytes& p2, const Bytes& p3, const Bytes& message) {
  // The label is 03 because cardsWith writes cards 01 and 02 before it. Nothing is padded here, so
  // each field must come at its full width: 2 columns for the type, 4 each for p1 and p2, 6 for
  // p3. A row can break a field on purpose by giving it another width.
  return "03 " + type + " " + p1 + " " + p2 + " " + p3 + " " + message;
}

// The file with `line` put in after its first line.
Bytes withSecondLine(Bytes file, const Bytes& line) {
  // The file must hold a CR LF: without one, npos + 2 wraps to 1 and the line would go in after
  // the first byte.
  return file.insert(file.find("\r\n") + 2, line + "\r\n");
}

// The file with the CR LF after its `n`th line (from 1) an LF alone.
Bytes joinedAfterLine(Bytes file, int n) {
  std::size_t at = 0;
  for (int i = 1; i < n; ++i) at = file.find("\r\n", at) + 2;
  return file.erase(file.find("\r\n", at), 1);
}

// One kind of fix: a source with the mistake, the sound source it means (the
// bytes the fix gives), and how sure the fix is.
struct FixCase {
  const char* what;
  Source source;
  // Must differ from `sound`; the test stops at a row where the two are the same.
  Bytes mistake;
  Bytes sound;
  // Also picks the fixes the row is mended with, and whether the row is tried again with the safe
  // ones alone.
  FixSafety safety;
};

TEST(FixKinds, EachFixGivesTheSoundSourceWhoseBuildIsTheSoundBuild) {
  // The mistaken and the sound line stand in the same surroundings, so they differ only by the
  // mistake. In the C203 row 63 bytes of m are followed by a two-byte character that would take
  // columns 64 and 65; the cut falls before it and leaves 63. In the UTF-16 row substr(8) drops
  // the heading of mapWith, 6 characters and CR LF, so that a Japanese heading can take its place:
  // utf16 widens ASCII alone, and the heading goes through utf16le.
  const FixCase cases[] = {
      {"LF line ends throughout (C113)", Source::map, lineFeedsFor(mapFile()), mapFile(), FixSafety::safe},
      {"CR CR LF line ends throughout (C115)", Source::card, doubledEnds(cardFile()), cardFile(),
       FixSafety::safe},
      {"a lone LF that splits two cards (C101)", Source::card, joinedAfterLine(cardFile(), 3), cardFile(),
       FixSafety::safe},
      {"0x1F for $1F (C302)", Source::card, cardsWith(card("01", "0x1F", "   2", "     3", "go") + "\r\n"),
       cardsWith(card("01", " $1F", "   2", "     3", "go") + "\r\n"), FixSafety::safe},
      {"1Fh for $1F (C302)", Source::card, cardsWith(card("01", "   2", "   3", "   1Fh", "go") + "\r\n"),
       cardsWith(card("01", "   2", "   3", "   $1F", "go") + "\r\n"), FixSafety::safe},

      {"full-width digits (C302)", Source::card,
       cardsWith(card("01", "   2", "   3", "  " + sj("１２"), "go") + "\r\n"),
       cardsWith(card("01", "   2", "   3", "    12", "go") + "\r\n"), FixSafety::safe},
      {"a full-width sign and digit (C302)", Source::card,
       cardsWith(card("01", "\x81\x7C\x82\x50" /* －１ */, "   3", "     4", "go") + "\r\n"),
       cardsWith(card("01", "  -1", "   3", "     4", "go") + "\r\n"), FixSafety::safe},
      {"a blank typed before the p1, which moves the fields after it (C308)", Source::card,
       cardsWith("03 01     2    3      4 go\r\n"),
       cardsWith(card("01", "   2", "   3", "     4", "go") + "\r\n"), FixSafety::safe},
      {"two blanks typed before a place's group (C308)", Source::map, mapWith("05   01 Alpha          10 "),
       mapWith("05 01 Alpha          10 "), FixSafety::safe},
      {"a line one column short (C308)", Source::map, mapWith("5 01 Alpha          10 "),
       mapWith("5  01 Alpha          10 "), FixSafety::safe},
      {"a card put in with the labels left as they were (C306)", Source::card,
       cardsWith("02  1    2    3      4 put in\r\n03  1    2    3      4 third\r\n04  1    2    3      4 "
                 "fourth\r\n"),
       cardsWith("03  1    2    3      4 put in\r\n04  1    2    3      4 third\r\n05  1    2    3      4 "
                 "fourth\r\n"),
       FixSafety::safe},
      {"two map lines swapped (C306)", Source::map,
       mapFile({{3, "04 04 Alpha          10 "}, {4, "03 03 Beta           20 "}}),
       mapFile({{3, "03 04 Alpha          10 "}, {4, "04 03 Beta           20 "}}), FixSafety::safe},
      // In a Shift_JIS file: a file whose only text is UTF-8 is a file saved as UTF-8 (C201).
      {"a message appended from a UTF-8 shell (C206)", Source::card,
       cardFile({{2, card("01", "   2", "   3", "     4", "新宿駅前")}}),
       cardFile({{2, card("01", "   2", "   3", "     4", sj("新宿駅前"))}}), FixSafety::safe},
      {"a name from a UTF-8 tool, padded in its columns (C206)", Source::map,
       mapFile({{5, "05 01 " + padded("新宿駅", 14) + " 10 "}}),
       mapFile({{5, "05 01 " + padded(sj("新宿駅"), 14) + " 10 "}}), FixSafety::safe},
      // Aligned as an editor shows the characters: 東京駅 and 8 blanks take the name's 14 columns.
      {"a file saved as UTF-8 by an editor that aligns its characters (C201)", Source::map,
       mapWith("05 01 東京駅" + Bytes(8, ' ') + " 10 "),
       mapWith("05 01 " + padded(sj("東京駅"), 14) + " 10 "), FixSafety::safe},
      // Padded by bytes, as printf pads: the name stands in its columns as bytes.
      {"a file saved as UTF-8 by a tool that pads bytes (C201)", Source::map,
       mapWith("05 01 " + padded("東京駅", 14) + " 10 "),
       mapWith("05 01 " + padded(sj("東京駅"), 14) + " 10 "), FixSafety::safe},
      {"a file saved as UTF-16 with a byte order mark (C112)", Source::map,
       "\xFF\xFE" + utf16le(u";  場所\r\n") + utf16(mapWith("05 01 Alpha          10 ").substr(8), true),
       ";  " + sj("場所") + "\r\n" + mapWith("05 01 Alpha          10 ").substr(8), FixSafety::safe},
      {"a file saved as UTF-16 big-endian without one (C112)", Source::group, utf16(groupWith(13), false),
       groupWith(13), FixSafety::safe},
      {"a card list an editor saved with tabs every 8 columns (C116)", Source::card, retabbed(cardFile(), 8),
       cardFile(), FixSafety::safe},
      {"a card list an editor saved with tabs every 4 columns (C116)", Source::card, retabbed(cardFile(), 4),
       cardFile(), FixSafety::safe},
      {"a card list saved with tabs every 8 columns, a tab in a message its own (C116)", Source::card,
       retabbed(cardFile({{2, cardLine(3, "go\tfar  on")}}), 8), cardFile({{2, cardLine(3, "go\tfar  on")}}),
       FixSafety::safe},
      {"'#' in column 1 for ';' (C110)", Source::map, withSecondLine(mapFile(), "# Tokyo first"),
       withSecondLine(mapFile(), "; Tokyo first"), FixSafety::safe},
      {"a UTF-8 byte order mark before Shift_JIS text (C117)", Source::map, "\xEF\xBB\xBF" + mapFile(),
       mapFile(), FixSafety::safe},
      {"no end line (C108)", Source::card, cardFile({}, 5, false), cardFile(), FixSafety::safe},
      {"no end line, nor a line end on the last card (C108)", Source::card, cardsWith(cardLine(3), ""),
       cardsWith(cardLine(3), "\r\n//\r\n"), FixSafety::safe},
      {"full-width blanks at the end of a message (C209)", Source::card,
       cardsWith(card("01", "   2", "   3", "     4", "go\x81\x40\x81\x40") + "\r\n"),
       cardsWith(card("01", "   2", "   3", "     4", "go    ") + "\r\n"), FixSafety::suggested},
      {"a full-width blank at the end of a name (C209)", Source::group, groupWith(13, "North\x81\x40"),
       groupWith(13, "North  "), FixSafety::suggested},
      {"a message past its 64 columns, cut there (C204)", Source::card,
       cardsWith(card("01", "   2", "   3", "     4", std::string(64, 'm') + "more") + "\r\n"),
       cardsWith(card("01", "   2", "   3", "     4", std::string(64, 'm')) + "\r\n"), FixSafety::suggested},
      {"a message that ends inside a character past its columns, cut before it (C203)", Source::card,
       cardsWith(card("01", "   2", "   3", "     4", std::string(63, 'm') + sj("東京")) + "\r\n"),
       cardsWith(card("01", "   2", "   3", "     4", std::string(63, 'm')) + "\r\n"), FixSafety::suggested},
      {"cards after the end line, moved before it (C111)", Source::card,
       cardsWith("", "//\r\n" + card("01", "   2", "   3", "     4", "go") + "\r\n; a note\r\n"),
       cardsWith(card("01", "   2", "   3", "     4", "go") + "\r\n", "//\r\n; a note\r\n"),
       FixSafety::suggested},
      {"a card after the end line, the last line without its line end (C111)", Source::card,
       cardsWith("", "//\r\n" + card("01", "   2", "   3", "     4", "go")),
       cardsWith(card("01", "   2", "   3", "     4", "go") + "\r\n", "//\r\n"), FixSafety::suggested},
      {"a blank before a message (C209)", Source::card,
       cardsWith(card("01", "   2", "   3", "     4", " go") + "\r\n"),
       cardsWith(card("01", "   2", "   3", "     4", "go") + "\r\n"), FixSafety::suggested},
      {"a blank before a name (C209)", Source::map, mapWith("05 01  Alpha         10 "),
       mapWith("05 01 Alpha          10 "), FixSafety::suggested},
  };
  for (const FixCase& c : cases) {
    SCOPED_TRACE(c.what);
    // An ASSERT leaves the whole test, so the rows after a failing one are not run.
    ASSERT_NE(c.mistake, c.sound);
    // Each row gets the narrowest permission that should do: a safe row would fail here if its fix
    // were marked as suggested.
    const FixesWanted wanted = c.safety == FixSafety::safe ? FixesWanted::safe : FixesWanted::suggestedToo;
    const SourceMend mend = mendSource(c.source, c.mistake, wanted);
    EXPECT_EQ(mend.bytes, c.sound);
    EXPECT_GT(mend.applied, 0u);
    // The EXPECT on the bytes does not stop the row, so where they differ this still tells whether
    // the difference reaches what a build stores.
    EXPECT_EQ(builtFrom(c.source, mend.bytes), builtFrom(c.source, c.sound));
    // The sound source has nothing left to mend.
    EXPECT_EQ(mendSource(c.source, c.sound, FixesWanted::suggestedToo).applied, 0u);
    // A suggested fix is applied only where it is asked for.
    if (c.safety == FixSafety::suggested) {
      // The bytes must come back untouched, so a suggested row may not hold a second mistake with
      // a safe fix.
      EXPECT_EQ(mendSource(c.source, c.mistake, FixesWanted::safe).bytes, c.mistake);
    }
  }
}

// Where a mistake has more than one reading, the check mends nothing.
TEST(FixKinds, AMistakeOfMoreThanOneReadingHasNoFix) {
  // The 12345 of the first row overruns the four columns of p1 by one, so its 5 stands where the
  // blank before p2 belongs. The p2 there is given three characters wide, not four, which keeps p3
  // and the message in their own columns (5 + 1 + 3 = 4 + 1 + 4) and leaves the wide number as the
  // one mistake.
  const struct {
    const char* what;
    Source source;
    Bytes bytes;
  } cases[] = {
      {"a number too wide for its columns (C303)", Source::card,
       cardsWith(card("01", "12345", "  3", "     4", "go") + "\r\n")},
      {"text in a number column (C302)", Source::card,
       cardsWith(card("01", "  ab", "   3", "     4", "go") + "\r\n")},
      {"'//' in column 1 of a map line (C110)", Source::map, mapWith("// 01 Alpha          10 ")},
      // Full-width digits that run on past the field's two columns may mean more than they hold.
      {"full-width digits past their field's columns (C302)", Source::map,
       mapWith("05 01 Alpha          " + sj("１７"))},
      // "03\t1" is type 1 to a tab stop of 4 and p1 1 to one of 8; the other
      // lines read alike at either.
      {"tabs for blanks with a line of two readings (C116)", Source::card,
       retabbed(cardsWith("03\t1\r\n04  1    2    3      4 fourth\r\n"), 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t findings = 0;
    // With suggested fixes wanted too, an empty result means the check offered no fix of either
    // safety. Label fixes are covered as well, since fixesOf hands those back when there are no
    // others.
    EXPECT_EQ(fixesOf(c.source, c.bytes, FixesWanted::suggestedToo, &findings).size(), 0u);
    // Without this a mistake the check had simply not noticed would pass as one it declines to
    // mend.
    EXPECT_GT(findings, 0u);
  }
}

}  // namespace
}  // namespace datainit
