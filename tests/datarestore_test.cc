// datarestore as a user runs it: dat files written here byte by byte, the
// exact dtf files and console it must give back, and the failures of the system
// reaching the process's exit code.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "testing/console_checks.h"
#include "testing/export_samples.h"
#include "tests/tool_runner.h"

namespace wholetool {
namespace {

using namespace datacore::testing;

const char* const datFiles[] = {"map.dat", "group.dat", "card.dat"};
const char* const dtfFiles[] = {"map.dtf", "group.dtf", "card.dtf"};

// The sample dat files of a complete export (testing/export_samples.h).
void putDatFiles(const ScratchDir& dir) {
  for (int step = 0; step < 3; ++step) dir.put(datFiles[step], sampleDat(step));
}

TEST(Datarestore, WritesTheThreeDtfFilesExactly) {
  ScratchDir dir;
  putDatFiles(dir);
  const ToolRun run = runTool(datarestorePath(), dir, "y\r\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, exporterConsoleUpTo(2) + "all data initialized.\r\n");
  EXPECT_EQ(run.errors, "");
  for (int step = 0; step < 3; ++step) EXPECT_EQ(dir.read(dtfFiles[step]), sampleDtf(step)) << dtfFiles[step];
}

// What the system refuses stops the run at its step with the number the refusal
// maps to, one case for each kind of refusal (the memory host's tables in
// datarestore/restore_steps_test.cc hold each step's rules): the
// dtf files of the steps before are complete, the rest of the folder as it was.
// The exporter opens its dat files for reading and writing, so one that may not
// be written stops the run at its open although nothing is written to it.
TEST(Datarestore, WhatTheSystemRefusesReachesTheExitCode) {
  struct Case {
    const char* situation;
    std::function<void(const ScratchDir&)> arrange;
    int step;
    const char* beforeMessage;  // after the progress line of the step
    int exitCode;
    std::string note;         // on standard error: the file, what failed and why
    bool stepWrites = false;  // the step's dtf file was created anew before the stop
  };
  const std::string denied = "access denied, no ordinary file, or a file another run holds";
  namespace fs = std::filesystem;
  const auto folderInPlaceOf = [](const char* name) {
    return [name](const ScratchDir& dir) {
      fs::remove(dir.path() / name);
      fs::create_directory(dir.path() / name);
    };
  };
  const auto readOnly = [](const char* name) {
    return [name](const ScratchDir& dir) { dir.makeReadOnly(name); };
  };
  const auto cut = [](const char* name, std::size_t size) {
    return [name, size](const ScratchDir& dir) { dir.put(name, dir.read(name).substr(0, size)); };
  };
  const Case cases[] = {
      {"map.dat missing", [](const ScratchDir& dir) { fs::remove(dir.path() / "map.dat"); }, 0, "", 2,
       "datarestore: map.dat: cannot open: a file to be read is missing (Runtime error 002)"},
      {"map.dat read-only", readOnly("map.dat"), 0, "", 5,
       "datarestore: map.dat: cannot open: " + denied + " (Runtime error 005)"},
      {"map.dat is a folder", folderInPlaceOf("map.dat"), 0, "", 5,
       "datarestore: map.dat: cannot open: " + denied + " (Runtime error 005)"},
      {"map.dtf read-only", readOnly("map.dtf"), 0, "write error\r\n", 103,
       "datarestore: map.dtf: cannot create: " + denied + " (Runtime error 103)"},
      {"group.dtf is a folder", folderInPlaceOf("group.dtf"), 1, "write error\r\n", 103,
       "datarestore: group.dtf: cannot create: " + denied + " (Runtime error 103)"},
      {"card.dat ends before its counted cards", cut("card.dat", 3 * 80), 2, "", 100,
       "datarestore: card.dat: cannot read: a dat file ends before its last record (Runtime error 100)",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    ScratchDir dir;
    putDatFiles(dir);
    for (const char* dtf : dtfFiles) dir.put(dtf, std::string("old ") + dtf);
    c.arrange(dir);
    std::map<std::string, std::string> before;  // every file, not the folders
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.is_regular_file())
        before[entry.path().filename().string()] = dir.read(entry.path().filename().string());
    const ToolRun run = runTool(datarestorePath(), dir, "y\r\n", RunOptions{.withoutPrivileges = true});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(stoppedWith(
        run.output, exporterConsoleUpTo(static_cast<std::size_t>(c.step)) + c.beforeMessage, c.exitCode));
    EXPECT_EQ(run.errors, c.note + ownEnd());
    for (const auto& [name, bytes] : before) {
      int step = 0;
      while (step < 3 && name != dtfFiles[step]) ++step;
      if (step < c.step) {
        EXPECT_EQ(dir.read(name), sampleDtf(step)) << name << " of an earlier step";
      } else if (step == c.step && c.stepWrites) {
        EXPECT_NE(dir.read(name), bytes) << name << " of the step was not created anew";
      } else {
        EXPECT_EQ(dir.read(name), bytes) << name;
      }
    }
  }
}

}  // namespace
}  // namespace wholetool
