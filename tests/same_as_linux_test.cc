// The Windows programs under Wine against the Linux programs of the same tree:
// in the same situation both write the same bytes, on the console and in every
// file, and end with the same number. Where the tools under test are the Linux
// programs themselves there is nothing to compare.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/tool_runner.h"

namespace wholetool {
namespace {

namespace fs = std::filesystem;

// What a run leaves behind.
struct Outcome {
  int exitCode;
  std::string output, errors, files;
};

enum class Tool { builder, exporter };

struct Situation {
  const char* what;
  Tool tool;
  std::function<void(const ScratchDir&)> arrange;
  const char* input = "y\r\n";
};

// The example dtf files; for the exporter, the dat files the Linux builder makes
// of them in their place.
void putExamples(const ScratchDir& dir, Tool tool) {
  dir.putExamples();
  if (tool == Tool::builder) return;
  ASSERT_EQ(runTool(linuxDatainitPath(), dir, "y\r\n").exitCode, 0);
  for (const char* name : {"map.dtf", "group.dtf", "card.dtf"}) fs::remove(dir.path() / name);
}

Outcome outcomeOf(const std::string& tool, const Situation& situation) {
  ScratchDir dir;
  putExamples(dir, situation.tool);
  if (situation.arrange) situation.arrange(dir);
  const ToolRun run = runTool(tool, dir, situation.input, RunOptions{.withoutPrivileges = true});
  return {run.exitCode, run.output, run.errors, dir.snapshot()};
}

const auto removing = [](const char* name) {
  return [=](const ScratchDir& dir) { fs::remove(dir.path() / name); };
};
const auto aFolderAt = [](const char* name) {
  return [=](const ScratchDir& dir) {
    fs::remove(dir.path() / name);
    fs::create_directory(dir.path() / name);
  };
};
const auto readOnly = [](const char* name) {
  return [=](const ScratchDir& dir) {
    if (!dir.has(name)) dir.put(name, "old");
    dir.makeReadOnly(name);
  };
};
const auto cutTo = [](const char* name, std::uintmax_t size) {
  return [=](const ScratchDir& dir) { fs::resize_file(dir.path() / name, size); };
};

TEST(SameAsLinux, EverySituationWritesTheSameBytesAndEndsWithTheSameNumber) {
  if (!underWine()) GTEST_SKIP() << "the tools under test are the Linux programs themselves";
  const Situation situations[] = {
      {"the examples built", Tool::builder, {}},
      {"answer N", Tool::builder, {}, "n\r\n"},
      {"the input ends before an answer", Tool::builder, {}, ""},
      {"a typed Ctrl-Z", Tool::builder, {}, "\x1Ay\r\n"},
      {"an answer that is neither, then Y", Tool::builder, {}, "x\r\ny\r\n"},
      {"group.dtf missing", Tool::builder, removing("group.dtf")},
      {"card.dtf missing", Tool::builder, removing("card.dtf")},
      {"map.dtf a folder", Tool::builder, aFolderAt("map.dtf")},
      {"map.dat a folder", Tool::builder, aFolderAt("map.dat")},
      {"player.dat read-only", Tool::builder, readOnly("player.dat")},
      {"card.dat read-only", Tool::builder, readOnly("card.dat")},
      {"the built examples restored", Tool::exporter, {}},
      {"answer N", Tool::exporter, {}, "n\r\n"},
      {"map.dat missing", Tool::exporter, removing("map.dat")},
      {"card.dat missing", Tool::exporter, removing("card.dat")},
      {"group.dat a folder", Tool::exporter, aFolderAt("group.dat")},
      {"map.dat read-only", Tool::exporter, readOnly("map.dat")},
      {"group.dtf a folder", Tool::exporter, aFolderAt("group.dtf")},
      {"card.dtf read-only", Tool::exporter, readOnly("card.dtf")},
      {"map.dat short", Tool::exporter, cutTo("map.dat", 50 * 23)},
      {"group.dat short", Tool::exporter, cutTo("group.dat", 10)},
      {"card.dat empty", Tool::exporter, cutTo("card.dat", 0)},
  };
  for (const Situation& s : situations) {
    SCOPED_TRACE(std::string(s.tool == Tool::builder ? "datainit: " : "datarestore: ") + s.what);
    const bool builder = s.tool == Tool::builder;
    const Outcome reference = outcomeOf(builder ? linuxDatainitPath() : linuxDatarestorePath(), s);
    const Outcome tested = outcomeOf(builder ? datainitPath() : datarestorePath(), s);
    EXPECT_EQ(tested.exitCode, reference.exitCode);
    EXPECT_EQ(tested.output, reference.output);
    // The note on standard error ends in each system's own line end.
    std::string errors = tested.errors;
    if (errors.ends_with("\r\n")) errors.erase(errors.size() - 2, 1);
    EXPECT_EQ(errors, reference.errors);
    EXPECT_TRUE(tested.files == reference.files) << "the files differ";
  }
}

}  // namespace
}  // namespace wholetool
