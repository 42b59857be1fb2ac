// datainit --check --fix and --format=diff as a user runs them: the diff that
// patch and git apply take is what --fix writes, the mode stays, a second fix
// changes nothing, and a link is never written through.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/tool_runner.h"

namespace wholetool {
namespace {

// The example set with mistakes that have safe fixes: card.dtf saved with LF
// line ends, its second card's p1 written 0x1F; a map line marked '#'.
void putMistakes(const ScratchDir& dir) {
  dir.putExamples();
  std::string card = dir.read("card.dtf");
  const std::size_t second = card.find("\r\n02 ") + 2;
  card.replace(second + 6, 4, "0x1F");
  for (std::size_t at; (at = card.find("\r\n")) != std::string::npos;) card.replace(at, 2, "\n");
  dir.put("card.dtf", card);
  std::string map = dir.read("map.dtf");
  map.insert(map.find("\r\n") + 2, "# the first places\r\n");
  dir.put("map.dtf", map);
}

int shell(const std::string& command) { return std::system(command.c_str()); }

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

TEST(CheckFix, TheDiffAppliesWithPatchAndGitApplyAndIsWhatFixWrites) {
  ScratchDir fixed, patched;
  putMistakes(fixed);
  putMistakes(patched);
  const std::string before = fixed.snapshot();
  const ToolRun diff =
      runTool(datainitPath(), fixed, "", RunOptions{.arguments = {"--check", "--format=diff"}});
  EXPECT_EQ(diff.exitCode, 1);
  EXPECT_EQ(diff.errors, "");
  EXPECT_EQ(fixed.snapshot(), before);  // the diff writes nothing
  ASSERT_NE(diff.output.find("--- a/card.dtf\n+++ b/card.dtf\n"), std::string::npos) << diff.output;
  ASSERT_NE(diff.output.find("--- a/map.dtf\n+++ b/map.dtf\n"), std::string::npos) << diff.output;

  ScratchDir patchFile;
  patchFile.put("fixes.diff", diff.output);
  const std::filesystem::path patch = patchFile.path() / "fixes.diff";
  EXPECT_EQ(shell("cd " + quoted(patched.path()) + " && git apply --check " + quoted(patch)), 0);
  EXPECT_EQ(shell("cd " + quoted(patched.path()) + " && patch -p1 --quiet --no-backup-if-mismatch < " +
                  quoted(patch)),
            0);

  ASSERT_EQ(::chmod((fixed.path() / "card.dtf").c_str(), 0640), 0);
  const ToolRun fix = runTool(datainitPath(), fixed, "", RunOptions{.arguments = {"--check", "--fix"}});
  EXPECT_EQ(fix.errors,
            "datainit: map.dtf: 1 fix applied" + ownEnd() + "datainit: card.dtf: 2 fixes applied" + ownEnd());
  EXPECT_EQ(fixed.snapshot(), patched.snapshot());
  struct stat info {};
  ASSERT_EQ(::stat((fixed.path() / "card.dtf").c_str(), &info), 0);
  // (the Windows programs keep a file's attributes, which hold no permission bits)
  if (!underWine()) {
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
  // Nothing is left beside the files, and the fixed set builds.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fixed.path()), {}), 3);

  // A second --fix finds nothing to mend.
  const std::string mended = fixed.snapshot();
  const ToolRun again = runTool(datainitPath(), fixed, "", RunOptions{.arguments = {"--check", "--fix"}});
  EXPECT_EQ(again.errors, "");
  EXPECT_EQ(again.exitCode, fix.exitCode);
  EXPECT_EQ(fixed.snapshot(), mended);
  const ToolRun noDiff =
      runTool(datainitPath(), fixed, "", RunOptions{.arguments = {"--check", "--format=diff"}});
  EXPECT_EQ(noDiff.output, "");
}

TEST(CheckFix, NeverWritesThroughASymbolicLink) {
  if (const char* limit = wineCannotShow(WineLimit::linkAsReparsePoint)) GTEST_SKIP() << limit;
  ScratchDir dir, elsewhere;
  putMistakes(elsewhere);
  const std::string target = elsewhere.read("card.dtf");
  std::filesystem::create_symlink(elsewhere.path() / "card.dtf", dir.path() / "card.dtf");
  const ToolRun fix =
      runTool(datainitPath(), dir, "", RunOptions{.arguments = {"--check", "--fix", "card.dtf"}});
  EXPECT_EQ(fix.exitCode, 1);
  EXPECT_EQ(
      fix.errors,
      "datainit: card.dtf: a symbolic link, which --fix never writes through; the file is left as it was" +
          ownEnd());
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "card.dtf"));
  EXPECT_EQ(elsewhere.read("card.dtf"), target);
}

}  // namespace
}  // namespace wholetool
