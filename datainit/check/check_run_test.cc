#include "datainit/check/check_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "datacore/io_error.h"
#include "run/run.h"
#include "testing/console_checks.h"
#include "testing/fault_host.h"
#include "testing/fault_sweep.h"
#include "testing/json_checks.h"
#include "testing/run_harness.h"

namespace datainit {
namespace {

using datacore::HostCall;
using namespace datacore::testing;

std::string lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\r\n";
  return text;
}

// Sources a build stores as written; `mistake` goes in place of the second place.
void putSources(MemoryHost& host, const std::string& mistake = "01 01 Beta           20 ") {
  host.files["map.dtf"].bytes = ";\r\n" + lines(1, "00 01 Alpha          10 ") + lines(1, mistake) +
                                lines(49, "02 02 Gamma          30 ");
  host.files["group.dtf"].bytes = lines(13, "01 North          05 ");
  host.files["card.dtf"].bytes = "; cards\r\n01  1    2    3      4 first\r\n//\r\n";
}

struct CheckRun {
  int exitCode;
  std::string output;
  std::vector<std::string> log;
};

CheckRun checkRunOn(MemoryHost& host) {
  const int exitCode = datacore::testing::runToEnd(host, [] { datacore::finishRun(runSourceCheck()); });
  return {exitCode, host.output, host.log};
}

TEST(CheckRun, ReportsEachFindingThenASummaryAndOnlyReads) {
  MemoryHost clean;
  putSources(clean);
  const CheckRun passed = checkRunOn(clean);
  EXPECT_EQ(passed.exitCode, 0);
  EXPECT_EQ(passed.output,
            "datainit --check: map.dtf, group.dtf and card.dtf check clean: a build stores what their lines "
            "say\n");

  MemoryHost faulty;
  putSources(faulty, "01 01 Beta           2x ");
  faulty.files["card.dtf"].bytes = "01  1    2    3      4 first\r\n";
  const CheckRun found = checkRunOn(faulty);
  EXPECT_EQ(found.exitCode, 1);
  EXPECT_EQ(found.output,
            "map.dtf:3:22: error: the initial value (columns 22-23) '2x' does not read as a number: a build "
            "stores 0 [32 78] [C302]\n"
            "card.dtf:2:1: warning: the card list has no end line (// in column 1): a build ends it here, "
            "after 1 card [C108]\n"
            "datainit --check: 2 findings (map.dtf 1, group.dtf 0, card.dtf 1); nothing was written\n");

  for (const CheckRun& run : {passed, found})
    // Each source read twice: for its encoding, then for the check.
    EXPECT_EQ(run.log, (std::vector<std::string>{"open map.dtf r", "close map.dtf", "open map.dtf r",
                                                 "close map.dtf", "open group.dtf r", "close group.dtf",
                                                 "open group.dtf r", "close group.dtf", "open card.dtf r",
                                                 "close card.dtf", "open card.dtf r", "close card.dtf"}));
}

// A source that cannot be read stops the check with the failure alone on
// standard output, and the note on standard error names the file; a console
// that fails is named, not a source.
TEST(CheckRun, NamesTheSourceItCannotReadOnStandardError) {
  struct Case {
    const char* what;
    std::function<void(MemoryHost&)> spoil;
    std::string output;
    std::string note;
    int exitCode;
  };
  const Case cases[] = {
      {"a missing file", [](MemoryHost& host) { host.files.erase("card.dtf"); },
       "Runtime error 002 at 2006:0068.\r\n",
       "card.dtf: cannot open: a file to be read is missing (Runtime error 002)\n", 2},
      {"a folder", [](MemoryHost& host) { host.files["group.dtf"].directory = true; },
       "Runtime error 005 at 2006:005E.\r\n",
       "group.dtf: cannot open: access denied, no ordinary file, or a file another run holds (Runtime error "
       "005)\n",
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryHost host;
    putSources(host);
    c.spoil(host);
    const CheckRun run = checkRunOn(host);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(host.errors, c.note);
  }
  // A finding that cannot be written stops the run with the console's failure.
  MemoryHost host;
  putSources(host, "01 01 Beta           2x ");
  datacore::testing::FaultHost faulty(host);
  faulty.arm({.operation = HostCall::write, .name = "<stdout>", .code = datacore::io::shortWrite});
  host.outputIsDevice = true;
  const int exitCode = datacore::testing::runToEnd(faulty, [] { datacore::finishRun(runSourceCheck()); });
  EXPECT_EQ(exitCode, 101);
  EXPECT_EQ(host.errors,
            "standard output: cannot write: the disk is full, or a file is as large as the system allows "
            "(Runtime error 101)\n");
  EXPECT_NE(host.output.find("\nRuntime error 101 at "), std::string::npos) << host.output;
}

CheckRequest inFormat(CheckFormat format) {
  CheckRequest request;
  request.format = format;
  return request;
}

// In the documents' forms a failure ends the document, which says so and keeps
// the findings before it; the failure message goes to standard error with the
// note, and the exit code is the failure's.
TEST(CheckRun, EndsItsDocumentWithTheFailureThatStopsIt) {
  const std::string missing = "card.dtf: cannot open: a file to be read is missing (Runtime error 002)";
  struct Case {
    CheckFormat format;
    std::string ending;  // how the document ends
  };
  const Case cases[] = {
      {CheckFormat::json,
       "\n],\n\"failure\": {\"file\": \"card.dtf\", \"exitCode\": 2, \"location\": \"2006:0068\", "
       "\"message\": \"" +
           missing +
           "\"},\n\"summary\": {\"findings\": 1, \"errors\": 1, \"warnings\": 0, \"files\": [{\"file\": "
           "\"map.dtf\", \"findings\": 1}, {\"file\": \"group.dtf\", \"findings\": 0}, {\"file\": "
           "\"card.dtf\", "
           "\"findings\": 0}]}}\n"},
      {CheckFormat::sarif,
       "\n],\n\"invocations\": [{\"executionSuccessful\": false, \"exitCode\": 2, "
       "\"toolExecutionNotifications\": "
       "[{\"level\": \"error\", \"message\": {\"text\": \"" +
           missing +
           "\"}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": \"card.dtf\", "
           "\"uriBaseId\": \"%SRCROOT%\"}}}]}]}]}]}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    MemoryHost host;
    putSources(host, "01 01 Beta           2x ");
    host.files.erase("card.dtf");
    const int exitCode = runToEnd(host, [&] { datacore::finishRun(runSourceCheck(inFormat(c.format))); });
    EXPECT_EQ(exitCode, 2);
    EXPECT_TRUE(isWholeJsonDocument(host.output)) << host.output;
    EXPECT_TRUE(host.output.ends_with(c.ending)) << host.output;
    EXPECT_NE(host.output.find("'2x'"), std::string::npos) << host.output;
    EXPECT_EQ(host.errors, "Runtime error 002 at 2006:0068.\r\n" + missing + "\n");
  }
  // A failure before any finding gives the document's head too.
  MemoryHost first;
  putSources(first);
  first.files["map.dtf"].directory = true;
  EXPECT_EQ(runToEnd(first, [] { datacore::finishRun(runSourceCheck(inFormat(CheckFormat::json))); }), 5);
  EXPECT_TRUE(first.output.starts_with("{\"tool\": ")) << first.output;
  EXPECT_TRUE(isWholeJsonDocument(first.output)) << first.output;
}

// Wherever the check fails, but on standard output itself, the document is
// whole and says how it ended, the failure in the middle of the second file
// after a finding of the first among them.
TEST(CheckRun, KeepsItsDocumentWholeWhereverItFails) {
  for (const CheckFormat format : {CheckFormat::json, CheckFormat::sarif}) {
    SCOPED_TRACE(static_cast<int>(format));
    int inTheSecondFile = 0;
    const std::vector<FaultedRun> runs = faultEveryCall(
        [](MemoryHost& host) {
          putSources(host, "01 01 Beta           2x ");
          host.files["group.dtf"].bytes += lines(300, "; " + std::string(60, '-'));
        },
        [format] { datacore::finishRun(runSourceCheck(inFormat(format))); }, everyFaultClass());
    for (const FaultedRun& run : runs) {
      if (run.call.name == "<stdout>") continue;
      SCOPED_TRACE(run.call.name + " " + std::to_string(run.nth) + " " + run.fault->name);
      EXPECT_TRUE(isWholeJsonDocument(run.output)) << run.output;
      const std::string said =
          format == CheckFormat::json ? "\"failure\": {" : "\"executionSuccessful\": false";
      if (run.exitCode <= 1) {  // a short read, which ends no run
        EXPECT_EQ(run.output.find(said), std::string::npos) << run.output;
        continue;
      }
      EXPECT_NE(run.output.find(said), std::string::npos) << run.output;
      EXPECT_NE(run.output.find("\"exitCode\": " + std::to_string(run.exitCode) + ","), std::string::npos)
          << run.output;
      EXPECT_TRUE(run.errors.starts_with("Runtime error ")) << run.errors;
      if (run.call.name == "group.dtf" && run.call.operation == HostCall::read && run.nth > 1 &&
          run.output.find("'2x'") != std::string::npos)
        ++inTheSecondFile;
    }
    EXPECT_GT(inTheSecondFile, 0);
  }
}

// Whichever read of a source fails, before or after a finding of that source
// was written, the note on standard error names the source.
TEST(CheckRun, NamesTheSourceWhoseReadFailsAfterAFindingInIt) {
  int afterAFinding = 0;
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    MemoryHost host;
    putSources(host, "01 01 Beta           2x ");
    // Notes after the data lines, read in blocks of their own after the finding.
    host.files["map.dtf"].bytes += lines(300, "; " + std::string(60, '-'));
    datacore::testing::FaultHost faulty(host);
    faulty.arm({.operation = HostCall::read, .name = "map.dtf", .nth = nth});
    const int exitCode = datacore::testing::runToEnd(faulty, [] { datacore::finishRun(runSourceCheck()); });
    if (faulty.fired() == 0) break;
    EXPECT_EQ(exitCode, datacore::io::generalFailure);
    EXPECT_TRUE(host.errors.starts_with("map.dtf: cannot read: ")) << host.errors;
    const std::size_t failure = host.output.find("Runtime error 162 at ");
    EXPECT_NE(failure, std::string::npos) << host.output;
    if (host.output.find("map.dtf:3:22: ") < failure) ++afterAFinding;
  }
  EXPECT_GT(afterAFinding, 0);
}

CheckRequest filesNamed(std::vector<std::string> files) {
  CheckRequest request;
  request.files = std::move(files);
  return request;
}

// Files named on the command line are checked in their order, under their
// names, and only they are read.
TEST(CheckRun, ChecksTheFilesNamedAndOnlyThem) {
  MemoryHost host;
  putSources(host);
  host.files["game/card.dtf"].bytes = "01  1    2    3      4 first\r\n";
  host.files["map.dtf"].bytes = "";  // no longer clean, but not named
  const int exitCode = datacore::testing::runToEnd(host, [] {
    datacore::finishRun(runSourceCheck(filesNamed({"game/card.dtf", "group.dtf"})));
  });
  EXPECT_EQ(exitCode, 0);  // a warning alone fails nothing
  EXPECT_EQ(
      host.output,
      "game/card.dtf:2:1: warning: the card list has no end line (// in column 1): a build ends it here, "
      "after 1 card [C108]\n"
      "datainit --check: 1 finding (game/card.dtf 1, group.dtf 0); nothing was written\n");
  EXPECT_EQ(host.log,
            (std::vector<std::string>{"open game/card.dtf r", "close game/card.dtf", "open game/card.dtf r",
                                      "close game/card.dtf", "open group.dtf r", "close group.dtf",
                                      "open group.dtf r", "close group.dtf"}));
  MemoryHost one;
  putSources(one);
  datacore::testing::runToEnd(one, [] { datacore::finishRun(runSourceCheck(filesNamed({"group.dtf"}))); });
  EXPECT_EQ(one.output, "datainit --check: group.dtf checks clean: a build stores what its lines say\n");
}

// A finding in every file, and the console a terminal, so that each console
// line is a host call of its own.
void prepareFindings(MemoryHost& host) {
  putSources(host, "01 01 Beta           2x ");
  host.files["group.dtf"].bytes += "extra line\r\n";
  host.files["card.dtf"].bytes = "01  1    2    3      4 first\r\n";
  host.outputIsDevice = true;
}

// The place at which a faulted check stopped, named from the outside.
std::string placeOf(const FaultedRun& run) {
  // The console lines are told apart by what the line that stopped says: its
  // file, or the summary. (A long line takes more than one write.)
  if (run.call.name != "<stdout>") return describe(run.call);
  std::string before = run.output.substr(0, run.output.find("Runtime error"));
  if (before.ends_with("\n")) before.resize(before.size() - 1);
  const std::size_t lineStart = before.rfind("\n");
  const std::string line = lineStart == std::string::npos ? before : before.substr(lineStart + 1);
  return "the line of " + line.substr(0, line.find(':'));
}

void checkToTheEnd() { datacore::finishRun(runSourceCheck()); }

// Open, read and close of each source, a finding line of each, the summary:
// 13 places.
TEST(CheckRun, EveryPlaceAtWhichItCanStopHasALocationOfItsOwn) {
  EXPECT_TRUE(everyPlaceHasALocationOfItsOwn(prepareFindings, checkToTheEnd, placeOf, 13, 13));
}

TEST(CheckRun, EveryPlaceKeepsTheLocationItWasReleasedWith) {
  EXPECT_TRUE(locationsAreThePromisedOnes("check", prepareFindings, checkToTheEnd, placeOf,
                                          {"the summary of a clean check",          // the test below holds it
                                           "memory running out",                    // RealConditions holds it
                                           "the last block of standard output"}));  // the next test's
}

// An interrupt anywhere ends the check with 255 and no failure message, its
// sources as they were.
TEST(CheckRun, AnInterruptAtEveryCallEndsItWith255) {
  expectEveryInterruptEndsTheRun("check", prepareFindings, checkToTheEnd,
                                 {.exitCode = nullptr, .inputs = {"map.dtf", "group.dtf", "card.dtf"}});
}

// A clean check's summary is its only console line, so the sweep over a check
// with findings never meets it. On a terminal the line is written at once.
TEST(CheckRun, TheSummaryOfACleanCheckKeepsItsReleasedLocation) {
  MemoryHost host;
  putSources(host);
  host.outputIsDevice = true;
  FaultHost faulty(host);
  faulty.arm({.operation = HostCall::write, .name = "<stdout>", .code = datacore::io::driveNotReady});
  EXPECT_EQ(runToEnd(faulty, checkToTheEnd), datacore::io::driveNotReady);
  const auto promised = promisedLocations(releasedLocationsFile(), "check")["the summary of a clean check"];
  EXPECT_EQ(promised.size(), 1u);
  EXPECT_EQ(std::set<std::string>{failureLocation(host.output).value_or("")}, promised) << host.output;
}

// Every form of the report ends the run with the failure of its last block:
// none leaves a document cut short behind exit 0 or 1.
TEST(CheckRun, TheLastBlockOfEveryFormIsCheckedAsEveryOther) {
  const struct {
    CheckFormat format;
    void (*prepare)(MemoryHost&);
  } forms[] = {
      {CheckFormat::gcc, prepareFindings},
      // (a finding more: with prepareFindings' alone, the document ends with a whole block)
      {CheckFormat::json,
       [](MemoryHost& host) {
         prepareFindings(host);
         host.files["group.dtf"].bytes += "more\r\n";
       }},
      {CheckFormat::sarif, prepareFindings},
      {CheckFormat::github, prepareFindings},
      {CheckFormat::sarif, [](MemoryHost& host) { putSources(host); }},  // clean
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(static_cast<int>(form.format));
    expectTheLastOutputBlockIsChecked("check", form.prepare, [&] {
      CheckRequest request;
      request.format = form.format;
      datacore::finishRun(runSourceCheck(request));
    });
  }
}

// The JSON document's promises, from the check's own findings: a place of no
// group keeps what a build stores for it, every byte of a finding stands in
// `bytes` where the compilers' form shows 16 and "...", and the summary counts
// errors and warnings each as what they are.
TEST(CheckRun, TheJsonDocumentKeepsWhatABuildStoresAndEveryByte) {
  const auto runIn = [](CheckFormat format) {
    MemoryHost host;
    putSources(host, "01 14 Beta           20 ");
    host.files["card.dtf"].bytes = "; cards\r\n01  1    2    3      4 " + std::string(64, 'm') +
                                   std::string(16, 'x') + "\r\n02  1    2    3      4 " +
                                   std::string(64, 'm') + std::string(17, 'y') + "\r\n";
    const int exitCode = runToEnd(host, [&] { datacore::finishRun(runSourceCheck(inFormat(format))); });
    EXPECT_EQ(exitCode, 1);
    return host.output;
  };
  const std::string json = runIn(CheckFormat::json);
  EXPECT_TRUE(isWholeJsonDocument(json)) << json;
  EXPECT_NE(
      json.find("\"code\": \"C307\", \"message\": \"the place's group 14 is none of the groups 1 to 13 "),
      std::string::npos)
      << json;
  EXPECT_NE(json.find("\"bytes\": \"31 34\", \"stored\": {\"file\": \"map.dat\", \"record\": 1, \"bytes\": "
                      "\"0E 04 42 65 74 61"),
            std::string::npos)
      << json;
  const std::string x16 = "78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78";
  EXPECT_NE(json.find("\"bytes\": \"" + x16 + "\""), std::string::npos) << json;
  const std::string gcc = runIn(CheckFormat::gcc);
  EXPECT_NE(gcc.find("[" + x16 + "] [C204]"), std::string::npos) << gcc;
  EXPECT_NE(gcc.find("[79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 ...] [C204]"), std::string::npos)
      << gcc;
  EXPECT_NE(json.find("\"bytes\": \"79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79\""), std::string::npos)
      << json;
  // C307 and two C204 are errors, the card list without its end line a warning.
  EXPECT_NE(json.find("\"summary\": {\"findings\": 4, \"errors\": 3, \"warnings\": 1,"), std::string::npos)
      << json;
}

}  // namespace
}  // namespace datainit
