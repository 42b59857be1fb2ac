/*
 * Holds the adapter to worked samples: literal map, group and card bytes go in, and the field,
 * source kind or findings that come back are compared with values written out by hand. The field
 * test runs a table of byte offsets through one loop, while the others call the function under
 * test directly. No state passes between the tests, so each can run alone.
 */
#include "datainit/server/check_adapter.h"

#include <gtest/gtest.h>

namespace datainit::server {
namespace {

TEST(CheckAdapterTest, TellsTheFieldAndWhatABuildStoresFromIt) {
  const std::string cards =
      "; type p1   p2 p3(long) message\r\n"
      "01 01  100    0      0 go on\r\n"
      "02  2   -3    0 $FFFFF \x83\x5E\r\n"  // タ
      "//\r\n"
      "03 01    5    5      5 after the end\r\n";
  const std::string groups = ";- name\r\n01 Kanto          12\r\n02               \r\n";
  const std::string places = ";\r\n;\r\n00 01 Ueno           17\r\n";
  const struct {
    SourceKind kind;
    const std::string& bytes;
    std::uint64_t offset;
    std::optional<StoredField> stored;
  } cases[] = {
      {SourceKind::card, cards, 33 + 7, StoredField{"p1", 7, 10, false, 100, {}, 1}},
      {SourceKind::card, cards, 33 + 23, StoredField{"message", 24, 87, true, 0, "go on", 1}},
      {SourceKind::card, cards, 63 + 3, StoredField{"type", 4, 5, false, 2, {}, 2}},
      {SourceKind::card, cards, 63 + 16, StoredField{"p3", 17, 22, false, 0xFFFFF, {}, 2}},
      {SourceKind::card, cards, 63 + 23, StoredField{"message", 24, 87, true, 0, "\x83\x5E", 2}},
      {SourceKind::card, cards, 63 + 2, std::nullopt},   // the blank between two fields
      {SourceKind::card, cards, 0, std::nullopt},        // a comment
      {SourceKind::card, cards, 94 + 10, std::nullopt},  // after the end line, never read
      {SourceKind::group, groups, 9 + 5, StoredField{"name", 4, 17, true, 0, "Kanto", 1}},
      {SourceKind::group, groups, 9 + 18, StoredField{"value", 19, 20, false, 12, {}, 1}},
      {SourceKind::group, groups, 30 + 5, StoredField{"name", 4, 17, true, 0, "", 2}},
      {SourceKind::map, places, 6 + 4, StoredField{"group", 4, 5, false, 1, {}, 0}},
      {SourceKind::map, places, 6 + 21, StoredField{"initial value", 22, 23, false, 17, {}, 0}},
  };
  for (const auto& c : cases) {
    const std::optional<StoredField> found = storedFieldAt(c.kind, c.bytes, c.offset);
    SCOPED_TRACE(c.offset);
    // Both sides must agree on whether there is a field before either is read; a case that expects
    // nothing then skips the comparisons, having no value to look into.
    ASSERT_EQ(found.has_value(), c.stored.has_value());
    if (!found) continue;
    EXPECT_EQ(found->name, c.stored->name);
    EXPECT_EQ(found->first, c.stored->first);
    EXPECT_EQ(found->last, c.stored->last);
    EXPECT_EQ(found->text, c.stored->text);
    EXPECT_EQ(found->value, c.stored->value);
    EXPECT_EQ(found->stored, c.stored->stored);
    EXPECT_EQ(found->record, c.stored->record);
  }
}

TEST(CheckAdapterTest, NamesTheSourceByTheFileName) {
  EXPECT_EQ(sourceKindOfName("file:///games/set/MAP.DTF"), SourceKind::map);
  EXPECT_EQ(sourceKindOfName("C:\\games\\group.dtf"), SourceKind::group);
  EXPECT_EQ(sourceKindOfName("card.dtf"), SourceKind::card);
  // Near names give nothing: this one has an extra letter before the dot, the next goes on after
  // the extension.
  EXPECT_EQ(sourceKindOfName("file:///games/cards.dtf"), std::nullopt);
  EXPECT_EQ(sourceKindOfName("file:///games/card.dtf.bak"), std::nullopt);
}

TEST(CheckAdapterTest, GivesTheCheckFindingsWithTheirBytes) {
  const CheckedSource checked = checkBytes(SourceKind::group, "01 Kanto          12\r\n");
  ASSERT_FALSE(checked.findings.empty());
  EXPECT_EQ(checked.findings[0].code, "C106");  // 12 lines short
  const CheckedSource tabbed = checkBytes(SourceKind::card, "01 01  100    0      0 go\ton\r\n//\r\n");
  ASSERT_EQ(tabbed.findings.size(), 1u);
  EXPECT_EQ(tabbed.findings[0].code, "C205");
  EXPECT_EQ(tabbed.findings[0].line, 1u);
  // The numbers and blanks fill columns 1 to 23 and `go` stands in 24 and 25, so the tab is the
  // one byte at 26.
  EXPECT_EQ(tabbed.findings[0].column, 26u);
  EXPECT_EQ(tabbed.findings[0].length, 1u);
  EXPECT_EQ(tabbed.findings[0].severity, ServedSeverity::warning);
  EXPECT_NE(tabbed.findings[0].message.find("[09]"), std::string::npos) << tabbed.findings[0].message;
  // A C303 whose number a build stores as meant is served as the warning it is.
  const CheckedSource asMeant = checkBytes(SourceKind::card, "01  1+1000    3      4 go\r\n//\r\n");
  // The plus sign stands in column 6, between the type in 4 to 5 and p1 in 7 to 10.
  ASSERT_EQ(asMeant.findings.size(), 1u);
  EXPECT_EQ(asMeant.findings[0].code, "C303");
  EXPECT_EQ(asMeant.findings[0].severity, ServedSeverity::warning);
}

}  // namespace
}  // namespace datainit::server
