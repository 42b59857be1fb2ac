// Build, restore, build again with the real tools: generated content comes back
// as the same records, and an exporter-made dtf file restores to itself.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "datacore/digits.h"
#include "testing/dat_bytes.h"
#include "testing/dtf_lines.h"
#include "testing/line_pieces.h"
#include "testing/random_text.h"
#include "tests/tool_runner.h"

namespace wholetool {
namespace {

using namespace datacore::testing;

struct TextFiles {
  std::string map, group, card;
};

struct DatFiles {
  std::string map, group, card;
};

// A number field's text and the value the builder reads from it.
struct Field {
  std::string text;
  std::int64_t value;
};

Field hexadecimalField(std::mt19937& random, std::size_t width) {
  const auto count = static_cast<std::size_t>(randomNumber(random, 1, static_cast<int>(width) - 1));
  std::string text = "$";
  std::int64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // One of the 16 upper-case digits or the 6 lower-case letters.
    const int pick = randomNumber(random, 0, 21);
    const char digit =
        pick < 16 ? datacore::hexDigit(static_cast<unsigned>(pick))
                  : static_cast<char>(std::tolower(datacore::hexDigit(static_cast<unsigned>(pick - 6))));
    text += digit;
    value = value * 16 + (digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10);
  }
  return {rightAligned(text, width), value};
}

// What `width` columns can hold: decimal from `low` to `high` (with leading
// blanks or zeros, or a plus sign), or "$" and hexadecimal digits.
Field numberField(std::mt19937& random, std::size_t width, std::int32_t low, std::int32_t high) {
  if (randomNumber(random, 0, 4) == 0) return hexadecimalField(random, width);
  const std::int32_t value = randomNumber(random, low, high);
  std::string digits = std::to_string(value);
  if (value >= 0 && digits.size() < width && randomNumber(random, 0, 3) == 0)
    digits = randomNumber(random, 0, 1) ? std::string(width - digits.size(), '0') + digits : "+" + digits;
  return {rightAligned(digits, width), value};
}

std::string label(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", number % 100);
  return text;
}

// A comment line now and then, anywhere among the data lines.
std::string maybeComment(std::mt19937& random) {
  return randomNumber(random, 0, 7) == 0 ? "; a note\r\n" : "";
}

// Text files as a person might write them, and the dat files they build to.
struct Generated {
  TextFiles text;
  DatFiles dat;
  int cards;
};

Generated generate(std::mt19937& random) {
  Generated g;
  g.text.map = "; the map\r\n";
  for (int i = 0; i < 51; ++i) {
    const Field group = numberField(random, 2, -9, 99);
    const std::string name(randomStoredText(random, 14).view());
    const Field value = numberField(random, 2, -9, 99);
    g.text.map += maybeComment(random) + mapDataLine(label(i), group.text, name, value.text) +
                  (randomNumber(random, 0, 3) == 0 ? "notes" : "") + "\r\n";
    g.dat.map += mapRecord({.group = static_cast<int>(group.value), .name = name, .value = value.value});
  }
  for (int k = 1; k <= 13; ++k) {
    const std::string name(randomStoredText(random, 14).view());
    const Field value = numberField(random, 2, -9, 99);
    g.text.group += maybeComment(random) + groupDataLine(label(k), name, value.text) + "\r\n";
    g.dat.group += groupRecord({.name = name, .value = value.value});
  }
  g.cards = randomNumber(random, 0, 45);
  g.dat.card = cardRecord({.type = g.cards});  // the header
  for (int k = 1; k <= g.cards; ++k) {
    const Field type = numberField(random, 2, -9, 99);
    const Field p1 = numberField(random, 4, -999, 9999);
    const Field p2 = numberField(random, 4, -999, 9999);
    const Field p3 = numberField(random, 6, -99999, 999999);
    const std::string message(randomStoredText(random, 64).view());
    g.text.card +=
        maybeComment(random) + cardDataLine(label(k), type.text, p1.text, p2.text, p3.text, message) + "\r\n";
    g.dat.card += cardRecord({static_cast<int>(type.value), static_cast<int>(p1.value),
                              static_cast<int>(p2.value), p3.value, message});
  }
  g.text.card += "//\r\nlines after the end line are never read\r\n";
  return g;
}

const std::string answerYes = "y\r\n";

// The three files a run of `tool`, answered Y, makes of the three it is given:
// map, group and card with the ending `from`, those it makes with `to`.
template <class Made, class Given>
Made madeBy(const std::string& tool, const Given& given, const std::string& from, const std::string& to) {
  ScratchDir dir;
  dir.put("map" + from, given.map);
  dir.put("group" + from, given.group);
  dir.put("card" + from, given.card);
  const ToolRun run = runTool(tool, dir, answerYes);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  if (run.exitCode != 0) return {};
  return {dir.read("map" + to), dir.read("group" + to), dir.read("card" + to)};
}

DatFiles build(const TextFiles& text) { return madeBy<DatFiles>(datainitPath(), text, ".dtf", ".dat"); }

TextFiles restore(const DatFiles& dat) { return madeBy<TextFiles>(datarestorePath(), dat, ".dat", ".dtf"); }

// The records the dat files hold, whatever lies after a text's content.
DatFiles significant(const DatFiles& dat) {
  return {significantBytes(dat.map, 23, 1, 14), significantBytes(dat.group, 19, 0, 14),
          significantBytes(dat.card, 80, 10, 64)};
}

void expectSameRecords(const DatFiles& actual, const DatFiles& expected, const char* what) {
  const DatFiles a = significant(actual), e = significant(expected);
  EXPECT_EQ(a.map, e.map) << what << ": map.dat";
  EXPECT_EQ(a.group, e.group) << what << ": group.dat";
  EXPECT_EQ(a.card, e.card) << what << ": card.dat";
}

TEST(DatarestoreRoundTrip, GeneratedContentSurvivesBuildRestoreBuild) {
  std::mt19937 random(5150);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const Generated g = generate(random);
    const DatFiles first = build(g.text);
    expectSameRecords(first, g.dat, "first build");
    const TextFiles restored = restore(first);
    const DatFiles second = build(restored);
    expectSameRecords(second, first, "rebuild");
    // The exporter's own layout is a fixed point of build and restore.
    const TextFiles again = restore(second);
    EXPECT_EQ(again.map, restored.map);
    EXPECT_EQ(again.group, restored.group);
    EXPECT_EQ(again.card, restored.card);
  }
}

TEST(DatarestoreRoundTrip, TheExamplesComeBackByteForByte) {
  const TextFiles examples{exampleFile("map.dtf"), exampleFile("group.dtf"), exampleFile("card.dtf")};
  ASSERT_FALSE(examples.map.empty());
  ASSERT_FALSE(examples.card.empty());
  const TextFiles restored = restore(build(examples));
  EXPECT_EQ(restored.map, examples.map);
  EXPECT_EQ(restored.group, examples.group);
  EXPECT_EQ(restored.card, examples.card);
}

}  // namespace
}  // namespace wholetool
