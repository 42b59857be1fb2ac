/*
 * Feeds short sources held in memory to nextDataLine and CardList and compares the lines they give
 * with written-out lists. dataLinesOf() asks for a fixed number of lines, as a map or group source
 * is read, while cardListOf() goes on until a line that is no card, as a card list is read. Both
 * copy the lines into strings inside the run, so the checks can be made after it has ended.
 */
#include "run/data_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "datacore/card_data.h"
#include "run/run_failure.h"
#include "testing/fault_host.h"
#include "testing/run_harness.h"
#include "testing/test_place.h"

namespace datacore {
namespace {

using namespace datacore::testing;

// The first `count` data lines of a source holding `bytes`.
std::vector<std::string> dataLinesOf(const std::string& bytes, int count) {
  std::vector<std::string> lines;
  const auto ended = testing::runReading("map.dtf", bytes, [&](TextFile& source) {
    // The count has to come from the caller: past the end nextDataLine goes on giving empty lines,
    // so nothing in the lines themselves would stop the loop.
    for (int i = 0; i < count; ++i) lines.emplace_back(nextDataLine(source, inTest).view());
  });
  // No value means that the run was not ended by a failure while reading.
  EXPECT_FALSE(ended.has_value());
  return lines;
}

// A source and the lines a walk over it gives.
struct SourceCase {
  const char* what;
  std::string bytes;
  // For nextDataLine these are the plain lines; for CardList each has its role in front, and the
  // last is the line that ended the list.
  std::vector<std::string> lines;
};

TEST(NextDataLineTest, PassesOverCommentLinesWhereverTheyStand) {
  // The empty strings at the end of a list are reads past the end of the text. In the first case
  // the third call passes over "; tail", finds nothing more and gives the empty line, and so does
  // the fourth.
  const SourceCase cases[] = {
      {"comments before, between and after", "; head\r\na\r\n;x\r\n;\r\nb\r\n; tail\r\n", {"a", "b", "", ""}},
      {"an empty line is a data line", "a\r\n\r\nb", {"a", "", "b", ""}},
      {"a ';' past column 1 is data", " ;x\r\n;y\r\n", {" ;x", "", ""}},
      {"only comments", "; a\r\n; b\r\n", {"", "", ""}},
      {"nothing", "", {"", ""}},
      {"the text ends at 0x1A",
       "a\r\n\x1A"
       "b\r\n",
       {"a", "", ""}},
      {"a comment line cut at 0x1A is still one",
       "a\r\n;x\x1A"
       "b",
       {"a", "", ""}},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The length of the expected list is also the number of lines asked for.
    EXPECT_EQ(dataLinesOf(c.bytes, static_cast<int>(c.lines.size())), c.lines);
  }
}

TEST(NextDataLineTest, AFailingReadStopsTheRunAtTheCallersPlace) {
  MemoryHost memory;
  memory.files["map.dtf"].bytes = "; head\r\n";
  FaultHost host(memory);
  host.arm(Fault{.operation = HostCall::read, .name = "map.dtf", .code = 162});
  // Differs from the place given to openForReading, so the message shows that the failure is
  // reported where nextDataLine was called.
  const Location caller{0x0ABC, 0x0DEF};
  const auto ended = runOn(host, [&] {
    TextFile source;
    source.openForReading("map.dtf", inTest);
    nextDataLine(source, caller);
  });
  EXPECT_EQ(ended, 162);
  EXPECT_EQ(memory.output, "Runtime error 162 at 0ABC:0DEF.\r\n");
}

// CardLineRole by name, in its order.
std::string roleName(CardLineRole role) {
  static const char* const names[] = {"card", "end line", "end of text", "over the count"};
  // The role's value is the index, so the names must keep the enum's order, and a new role needs a
  // name here or the index runs past the array.
  return names[static_cast<int>(role)];
}

// The card list of `bytes` up to its first line that is no card: each line
// with its role, and the cards counted.
std::pair<std::vector<std::string>, int> cardListOf(const std::string& bytes) {
  std::vector<std::string> lines;
  // No walk can count -1 cards, so a run that stops before the count is taken shows up in the
  // comparison.
  int cards = -1;
  testing::runReading("card.dtf", bytes, [&](TextFile& source) {
    CardList list(source);
    for (;;) {
      const CardListLine line = list.next(inTest);
      lines.push_back(roleName(line.role) + ": " + std::string(line.text.view()));
      // The line is stored before the loop ends, so the result includes the one that closed the
      // list.
      if (line.role != CardLineRole::card) break;
    }
    cards = list.cards();
  });
  return {lines, cards};
}

TEST(CardListTest, GivesEachDataLineItsRole) {
  // An empty line is a card while it stands in the text: "one\r\n\r\n" gives "one", an empty card,
  // and only then the end of the text, on the read that goes past it.
  const SourceCase cases[] = {
      {"ends at its end line",
       "; head\r\none\r\n;x\r\ntwo\r\n//\r\nafter\r\n",
       {"card: one", "card: two", "end line: //"}},
      {"an end line may carry more", "one\r\n// the end", {"card: one", "end line: // the end"}},
      {"no end line", "one\r\ntwo\r\n", {"card: one", "card: two", "end of text: "}},
      {"no end line, no last line end", "one\r\ntwo", {"card: one", "card: two", "end of text: "}},
      {"an empty line in the text is a card", "one\r\n\r\n//", {"card: one", "card: ", "end line: //"}},
      {"an empty last line is a card too", "one\r\n\r\n", {"card: one", "card: ", "end of text: "}},
      {"the text ends at 0x1A", "one\r\n\x1A//\r\n", {"card: one", "end of text: "}},
      {"'//' only in columns 1-2", " //\r\n/ /\r\n//", {"card:  //", "card: / /", "end line: //"}},
      {"a commented end line is a comment", ";//\r\n//", {"end line: //"}},
      {"an empty source", "", {"end of text: "}},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [lines, cards] = cardListOf(c.bytes);
    EXPECT_EQ(lines, c.lines);
    // The last line is never a card: "one", "two" and "//" are three lines and two cards.
    EXPECT_EQ(cards, static_cast<int>(c.lines.size()) - 1);
  }
}

TEST(CardListTest, HoldsAsManyCardsAsTheHeaderCanCount) {
  std::string full;
  for (int i = 0; i < maxCardCount; ++i) full += "c\r\n";
  struct Case {
    std::string after;
    std::string lastLine;
  };
  // With the list full, next() still looks for the end line and the end of the text before the
  // count, so only a further card is over the count. That card is not added, which is why the
  // count is the same in all three cases.
  const Case cases[] = {
      {"over\r\n//\r\n", "over the count: over"},
      {"//\r\n", "end line: //"},  // a full list may still end properly
      {"", "end of text: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastLine);
    const auto [lines, cards] = cardListOf(full + c.after);
    // The full list plus the line that ended it; the test stops here if the size is wrong, because
    // the next checks index into the lines.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(maxCardCount) + 1);
    EXPECT_EQ(lines[maxCardCount - 1], "card: c");
    EXPECT_EQ(lines.back(), c.lastLine);
    EXPECT_EQ(cards, maxCardCount);
  }
}

}  // namespace
}  // namespace datacore
