#pragma once
// Runs the built tools as a user runs them: in a directory of their own, with
// standard input from a pipe or a pseudo-terminal, and their output, standard
// error and exit code taken as they come.
//
// The tools under test are the Linux programs of this build, or, when
// DATATOOLS_WINDOWS_BUILD names a Windows build's folder (the wine test preset,
// tests/wine.cmake), its Windows programs, each started through this build's
// Wine session; the Linux programs are then the reference they are compared with.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wholetool {

// A fresh temporary directory, removed again at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void put(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  // Copies the example dtf files of examples/ in, over any there.
  void putExamples() const;
  bool has(const std::string& name) const;
  // Takes the write bits away (they bind when the tool runs without root's
  // capabilities, see RunOptions).
  void makeReadOnly(const std::string& name) const;
  // Every file's name and bytes, to tell what a run changed.
  std::string snapshot() const;

 private:
  std::filesystem::path path_;
};

struct ToolRun {
  int exitCode = -1;  // the exit code, or 128 + the signal that ended the tool
  std::string output;
  std::string errors;  // what the tool wrote to standard error
};

struct RunOptions {
  // Drops the capabilities that let root pass permission bits, so that a
  // read-only file is read-only for the tool too.
  bool withoutPrivileges = false;
  // Standard output goes to this file in the directory instead of a pipe.
  std::string outputFile = {};
  // Standard output is this existing file or device instead (for example
  // /dev/full), added at its end as the shell's >> adds; what the tool writes
  // there is not read back.
  std::string outputDevice = {};
  // Standard output is a pipe whose reading end is already closed.
  bool outputClosed = false;
  // The tool starts with no standard input or no standard output at all.
  bool noInput = false;
  bool noOutput = false;
  // A limit on the size of the files the tool writes (RLIMIT_FSIZE), with SIGXFSZ
  // at its default, as a user's shell leaves it.
  long fileSizeLimit = 0;
  // A limit on the tool's address space in bytes (RLIMIT_AS, as ulimit -v sets it).
  long memoryLimit = 0;
  // The tool starts with SIGINT ignored, as a background job of a script does.
  bool interruptIgnored = false;
  // A tool still running after this long is killed (exit code 137), so that a
  // run that waits for ever fails its test instead of hanging it.
  int killAfterMs = 0;
  // The arguments after the program's name.
  std::vector<std::string> arguments = {};
  // The locale the tool runs in (LC_ALL): C, in which a terminal gets the
  // console's bytes as they are, unless a test asks for another.
  std::string locale = "C";
  // DATATOOLS_CONSOLE, or unset.
  std::optional<std::string> console = std::nullopt;
  // Further variables of the tool's environment, NAME=value, in place of any of
  // that name the test has.
  std::vector<std::string> environment = {};
};

// The options in the Japanese locale ja_JP.UTF-8 (LC_ALL and LANG), which
// localedef makes once for the test program in a folder of its own (LOCPATH),
// so that no test needs it installed on the machine. Throws when it cannot be
// made.
RunOptions inJapanese(RunOptions options = {});

// The tool run in `dir` with `input` on standard input (then its end).
ToolRun runTool(const std::string& tool, const ScratchDir& dir, const std::string& input,
                const RunOptions& options = {});

// A tool started in the background, to be signalled, or raced against another
// run in the same directory; its output is collected while it runs.
class StartedTool {
 public:
  StartedTool(const std::string& tool, const ScratchDir& dir, const std::string& input,
              const RunOptions& options = {});
  ~StartedTool();
  StartedTool(const StartedTool&) = delete;
  StartedTool& operator=(const StartedTool&) = delete;

  // Waits until the tool's output shows `text`; false if the tool ends without
  // it or the timeout passes.
  bool waitForOutput(const std::string& text, int timeoutMs = 10000);
  void signal(int number);
  // Waits for the tool to end.
  ToolRun finish();

 private:
  struct Running;
  Running* running_;
};

// A running tool whose console the test holds: what the tool writes is read as
// it comes, and keys are sent while it runs.
class ConsoleSession {
 public:
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;
  virtual ~ConsoleSession();

  // Waits until the screen shows `text`; false after the timeout.
  bool waitFor(const std::string& text, int timeoutMs = 5000);
  // Types bytes as the keyboard would (Enter is "\r", Ctrl-C is "\x03").
  void type(const std::string& keys);
  // Waits for the tool to end and gives its exit code (-1 after the timeout).
  int wait(int timeoutMs = 5000);
  const std::string& screen() const { return screen_; }

 protected:
  ConsoleSession() = default;
  void readAvailable(int timeoutMs);

  int input_ = -1;   // the tool's standard input, written here
  int output_ = -1;  // the tool's standard output, read here
  int pid_ = -1;
  std::string screen_;
};

// A session on a pseudo-terminal: the tool's standard input and output are the
// terminal, as when a person runs it.
class TerminalSession : public ConsoleSession {
 public:
  TerminalSession(const std::string& tool, const ScratchDir& dir, const RunOptions& options = {});
};

// Ctrl-C typed on the terminal of a run of `tool` in `dir` once its screen
// shows `prompt`: holds when the run ends with 255 and no failure message,
// the prompt's line ended (by the Linux programs), and leaves every file of
// `dir` as it was.
::testing::AssertionResult ctrlCAtThePromptEndsWith255AndTouchesNoFile(const std::string& tool,
                                                                       const ScratchDir& dir,
                                                                       const std::string& prompt,
                                                                       const RunOptions& options = {});

// A session on two pipes, as in `datainit | iconv ...` with the keyboard's lines
// piped in: the screen is what the tool has handed over to its output pipe.
class PipeSession : public ConsoleSession {
 public:
  PipeSession(const std::string& tool, const ScratchDir& dir, const RunOptions& options = {});
  // Ends the tool's standard input.
  void endInput();
};

// An example dtf file of examples/, by name.
std::string exampleFile(const std::string& name);

// The paths of the tools under test.
std::string datainitPath();
std::string datarestorePath();

// The Linux programs of this build, whatever the tools under test are.
std::string linuxDatainitPath();
std::string linuxDatarestorePath();

// Whether the tools under test are the Windows programs, run under Wine.
bool underWine();

// The line end of the tools' own lines (the help, the check, standard error):
// LF, or CR LF for the Windows programs. The dialogue keeps CR LF everywhere.
std::string ownEnd();

// What a run under Wine cannot show. A test that needs one skips itself there,
// with the reason that wineCannotShow gives.
enum class WineLimit {
  noStandardInput,     // a tool started with standard input closed
  readOnlyFileSystem,  // a file system mounted read-only
  fileSizeLimit,       // a limit on the size of the files a process writes
  fifo,                // a FIFO in place of a file
  ignoredInterrupt,    // SIGINT ignored when the tool starts
  localeEncoding,      // the locale choosing what a terminal gets of the console
  linuxLocks,          // a lock a Linux process holds on a file
  linkedOutput,        // a symbolic link in place of a file to be written
  localeOnPipes,       // the locale choosing what a pipe or a file gets of the tools' own words
  linkAsReparsePoint,  // a symbolic link seen by a Windows program as the link it is
};

// The reason, under Wine; nullptr where the tools run natively.
const char* wineCannotShow(WineLimit limit);

// The tools' text as a TerminalSession's screen shows it, from its UTF-8 form:
// the Shift_JIS bytes the tool writes, or under Wine, whose console hands the
// terminal the text in the terminal's UTF-8, the UTF-8 itself.
std::string onScreen(const std::string& utf8);

}  // namespace wholetool
