// datainit as a user runs it: the built program in a directory of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "testing/console_checks.h"
#include "testing/dat_bytes.h"
#include "testing/fixed_texts.h"
#include "testing/shift_jis.h"
#include "testing/whole_file.h"
#include "tests/tool_runner.h"

namespace wholetool {
namespace {

using Bytes = std::string;

Bytes sj(std::string_view utf8) { return datacore::testing::shiftJisFromUtf8(utf8); }
using datacore::testing::builderConsoleUpTo;
using datacore::testing::Card;
using datacore::testing::cardDat;
using datacore::testing::Group;
using datacore::testing::groupDat;
using datacore::testing::mapDat;
using datacore::testing::Place;
using datacore::testing::stoppedWith;

// The expected files are put together byte by byte (testing/dat_bytes.h).

// What tests/fixtures/builder/*.dtf are meant to build, record by record.
std::vector<Place> fixturePlaces() {
  std::vector<Place> places = {
      {1, sj("東京駅"), 10},
      {1, sj("ソフト表参道"), 17},  // second bytes 0x5C; notes after column 24
      {2, sj("ｶﾅｻﾞﾜ"), 24},
      {2, sj("大阪城公園前ｱ") + "\x95", 31},  // 表 in columns 20-21 leaves its first byte
      {10, sj("名古屋"), 15},                 // $A, $F
      {-9, sj("札幌"), -5},
      {0, sj("空き地"), 0},  // blank numbers
      {0, sj("福岡"), 0},    // "5 " and "7 " are malformed
      {3, sj("  仙台"), 66},
      {3, sj("ソソソソソソソ"), 73},
      {4, sj("京都　"), 87},  // the ideographic space is no blank
      {5, sj("神戸"), 0},     // the line ends inside the name
      {5, sj("代表"), 45},
      {6, sj("北海道札幌市中"), 0},  // the name runs over the value columns
  };
  const std::vector<std::pair<const char*, int>> ordinary = {
      {"横浜", 98}, {"川崎", 5},  {"千葉", 12},   {"埼玉", 19}, {"静岡", 26}, {"浜松", 33},   {"岐阜", 40},
      {"金沢", 47}, {"富山", 54}, {"新潟", 61},   {"長野", 68}, {"甲府", 75}, {"宇都宮", 82}, {"前橋", 89},
      {"水戸", 96}, {"福島", 3},  {"仙台港", 10}, {"盛岡", 17}, {"秋田", 24}, {"山形", 31},   {"青森", 38},
      {"函館", 45}, {"旭川", 52}, {"釧路", 59},   {"帯広", 66}, {"奈良", 73}, {"和歌山", 80}, {"大津", 87},
      {"津", 94},   {"姫路", 1},  {"岡山", 8},    {"広島", 15}, {"山口", 22}, {"松江", 29},   {"鳥取", 36},
      {"高松", 43}, {"徳島", 50}};
  int group = 12;  // the groups run 6 to 13 round from position 14 on
  for (const auto& [name, value] : ordinary) {
    places.push_back({group, sj(name), value});
    group = group == 13 ? 6 : group + 1;
  }
  return places;
}

std::vector<Group> fixtureGroups() {
  return {{sj("関東ソ表"), 1}, {sj("ｶﾝｻｲ"), 14},   {sj("九州沖縄地方ｱ") + "\x95", 33},
          {sj("東海"), 12},    {sj("北陸"), -3},   {sj("  中部"), 0},
          {sj("甲信越"), 79},  {sj("中国"), 92},   {sj("四国"), 6},
          {sj("東北"), 19},    {sj("北海道"), 32}, {sj("山陰"), 45},
          {sj("代表"), 58}};
}

std::vector<Card> fixtureCards() {
  Bytes longA;
  for (int i = 0; i < 31; ++i) longA += sj("あ");
  const Card blank{0, 0, 0, 0, ""};
  return {{1, 100, 0, 0, sj("スタートへ進む")},
          {2, -3, 0, 0, sj("ソフト表示で３マス戻る")},
          {3, 0, 0, 20000, sj("ﾊﾝｶｸｶﾀｶﾅのメッセージ")},
          {15, 4095, -999, 999999, sj("十六進の値")},
          {-9, 0, 0, -99999, sj("負の値")},
          {4, 12, 0, 0, sj("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十ソ表")},
          {5, 1, 1, 1, longA + sj("ｱ") + "\x95"},  // 表 in columns 87-88 leaves its first byte
          {6, 2, 3, 0, sj("空白付き")},
          {7, 0, 0, 500000, sj("  先頭に空白")},
          blank,  // "/"
          blank,  // the empty line
          blank,  // " //"
          {8, 9999, -999, 1, ""},
          {9, 1, 1, 1, sj("表")},
          {5, 15, -15, 15000, sj("北へ")},
          {6, 16, -16, 16000, sj("南へ")},
          {7, 17, -17, 17000, sj("東へ")},
          {8, 18, -18, 18000, sj("西へ")},
          {9, 19, -19, 19000, sj("ｽｺﾞﾛｸ")},
          {0, 20, -20, 20000, sj("休み")},
          {1, 21, -21, 21000, sj("一回休み")},
          {2, 22, -22, 22000, sj("二回休み")},
          {3, 23, -23, 23000, sj("表彰")},
          {4, 24, -24, 24000, sj("終点")}};
}

// The outputs in the order the run writes them, and what a complete run of the
// fixture set makes of each.
const std::vector<std::string> outputs = {"player.dat", "map.dat", "group.dat", "master.dat", "card.dat"};

const std::map<std::string, Bytes>& builtFiles() {
  static const std::map<std::string, Bytes> files = {{"player.dat", datacore::testing::initialPlayerDat()},
                                                     {"map.dat", mapDat(fixturePlaces())},
                                                     {"group.dat", groupDat(fixtureGroups())},
                                                     {"master.dat", datacore::testing::initialMasterDat()},
                                                     {"card.dat", cardDat(fixtureCards())}};
  return files;
}

Bytes fixture(const std::string& name) {
  return datacore::testing::wholeFile(std::filesystem::path(FIXTURES_DIR) / "builder" / name);
}

// The fixture sources, and old data files that a run must rewrite or leave alone.
void putFixtureSet(const ScratchDir& dir) {
  for (const char* source : {"map.dtf", "group.dtf", "card.dtf"}) dir.put(source, fixture(source));
  for (const std::string& output : outputs) dir.put(output, "old " + output + Bytes(3000, 'x'));
}

TEST(Datainit, BuildsTheFixtureSetToTheExactBytes) {
  ScratchDir dir;
  putFixtureSet(dir);
  ASSERT_EQ(fixture("map.dtf").substr(0, 1), ";") << "fixtures missing";
  const ToolRun run = runTool(datainitPath(), dir, "y\r\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output, builderConsoleUpTo(4) + "all data initialized.\r\n");
  for (const auto& [name, bytes] : builtFiles()) EXPECT_EQ(dir.read(name), bytes) << name;
  // The old files were longer: each output is cut to its own size.
  EXPECT_EQ(dir.read("player.dat").size(), 1875u);
  EXPECT_EQ(dir.read("master.dat").size(), 65u);
  EXPECT_EQ(dir.read("map.dat").size(), 1173u);
  EXPECT_EQ(dir.read("group.dat").size(), 247u);
  EXPECT_EQ(dir.read("card.dat").size(), 25u * 80);
  for (const char* source : {"map.dtf", "group.dtf", "card.dtf"})
    EXPECT_EQ(dir.read(source), fixture(source));
}

// Input that ends before any answer, through the real system, counts as N.
TEST(Datainit, InputThatEndsBeforeAnAnswerChangesNoFile) {
  ScratchDir dir;
  putFixtureSet(dir);
  const std::string before = dir.snapshot();
  const ToolRun run = runTool(datainitPath(), dir, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, datacore::testing::builderDialogue());
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(dir.snapshot(), before);
}

// What the system refuses stops the run at its step with the number the refusal
// maps to, one case for each kind of refusal (the memory host's table in
// datainit/builder_steps_test.cc holds each step's rules): the outputs of the
// steps before are rewritten, its own and later ones as they were.
TEST(Datainit, WhatTheSystemRefusesReachesTheExitCode) {
  struct Case {
    const char* situation;
    std::function<void(const ScratchDir&)> arrange;
    std::size_t failingStep;
    std::string beforeMessage;  // after the progress line of the failing step
    int exitCode;
    std::string note;  // on standard error: the file, what failed and why
  };
  const std::string writeError = "write error\r\n";
  const std::string denied = "access denied, no ordinary file, or a file another run holds";
  const auto readOnly = [](const char* name) {
    return [name](const ScratchDir& d) { d.makeReadOnly(name); };
  };
  const Case cases[] = {
      // The create's own failure is what the note gives for the 103 after it.
      {"map.dat read-only", readOnly("map.dat"), 1, writeError, 103,
       "datainit: map.dat: cannot create: " + denied + " (Runtime error 103)"},
      {"map.dtf is a folder",
       [](const ScratchDir& d) {
         std::filesystem::remove(d.path() / "map.dtf");
         std::filesystem::create_directory(d.path() / "map.dtf");
       },
       1, "", 5, "datainit: map.dtf: cannot open: " + denied + " (Runtime error 005)"},
      {"card.dtf missing", [](const ScratchDir& d) { std::filesystem::remove(d.path() / "card.dtf"); }, 4, "",
       2, "datainit: card.dtf: cannot open: a file to be read is missing (Runtime error 002)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    ScratchDir dir;
    putFixtureSet(dir);
    c.arrange(dir);
    const ToolRun run = runTool(datainitPath(), dir, "y\r\n", RunOptions{.withoutPrivileges = true});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.errors, c.note + ownEnd());
    // Standard output holds exactly what it always has.
    EXPECT_TRUE(stoppedWith(run.output, builderConsoleUpTo(c.failingStep) + c.beforeMessage, c.exitCode));

    for (std::size_t i = 0; i < outputs.size(); ++i) {
      const Bytes expected =
          i < c.failingStep ? builtFiles().at(outputs[i]) : "old " + outputs[i] + Bytes(3000, 'x');
      EXPECT_EQ(dir.read(outputs[i]), expected) << outputs[i];
    }
  }
}

// Runs datainit on the fixture set with the console that `options` make: it ends
// with `exitCode`, before the first step creates anything (the handover of the
// banner on the device, of the first 128 bytes on a pipe or a closed output, or
// the read of the answer).
void expectAConsoleFailure(const RunOptions& options, const char* input, int exitCode,
                           const std::string& note = "") {
  ScratchDir dir;
  putFixtureSet(dir);
  const std::string before = dir.snapshot();
  const ToolRun run = runTool(datainitPath(), dir, input, options);
  EXPECT_EQ(run.exitCode, exitCode);
  EXPECT_EQ(run.errors, note.empty() ? "" : note + ownEnd());
  EXPECT_EQ(dir.snapshot(), before);
}

TEST(Datainit, AFailingConsoleEndsTheRunWithItsNumberNotASignal) {
  struct Case {
    const char* situation;
    RunOptions options;
    const char* input;
    int exitCode;
    std::string note;
  };
  const Case cases[] = {
      {"a full device", RunOptions{.outputDevice = "/dev/full"}, "y\r\n", 101,
       "datainit: standard output: cannot write: the disk is full, or a file is as large as the system "
       "allows "
       "(Runtime error 101)"},
      {"a pipe nobody reads", RunOptions{.outputClosed = true}, "y\r\n", 109,
       "datainit: standard output: cannot write: the pipe the console goes to was closed (Runtime error "
       "109)"},
      // The last handover at the normal end fails as any other: no success over
      // a console that lost its end.
      {"a pipe nobody reads, answer N", RunOptions{.outputClosed = true}, "n\r\n", 109,
       "datainit: standard output: cannot write: the pipe the console goes to was closed (Runtime error "
       "109)"},
      {"no standard output at all", RunOptions{.noOutput = true}, "y\r\n", 6,
       "datainit: standard output: cannot write: invalid handle (standard output closed, say) (Runtime error "
       "006)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    expectAConsoleFailure(c.options, c.input, c.exitCode, c.note);
  }
}

TEST(Datainit, NoStandardInputAtAllEndsTheRunWith6) {
  if (const char* why = wineCannotShow(WineLimit::noStandardInput)) GTEST_SKIP() << why;
  expectAConsoleFailure(RunOptions{.noInput = true}, "", 6,
                        "datainit: standard input: cannot read: invalid handle (standard output closed, say) "
                        "(Runtime error 006)");
}

TEST(DatainitOnATerminal, ShowsThePromptBeforeAnyAnswerAndBuildsOnYEnter) {
  ScratchDir dir;
  putFixtureSet(dir);
  TerminalSession session(datainitPath(), dir);
  ASSERT_TRUE(session.waitFor(onScreen("よろしいですか？ (Y/N) >"))) << session.screen();
  session.type("y\r");
  EXPECT_EQ(session.wait(), 0) << session.screen();
  EXPECT_NE(session.screen().find("all data initialized."), std::string::npos) << session.screen();
  for (const auto& [name, bytes] : builtFiles()) EXPECT_EQ(dir.read(name), bytes) << name;
}

TEST(DatainitOnATerminal, CtrlCAtThePromptEndsWith255AndTouchesNoFile) {
  ScratchDir dir;
  putFixtureSet(dir);
  EXPECT_TRUE(
      ctrlCAtThePromptEndsWith255AndTouchesNoFile(datainitPath(), dir, onScreen("よろしいですか？ (Y/N) >")));
}

}  // namespace
}  // namespace wholetool
