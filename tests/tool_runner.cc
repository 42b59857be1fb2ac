/*
 * Starts a tool as a child process in a scratch directory, feeds it input and collects its output
 * and exit code. The directory, pipes or terminal, and environment are prepared before the fork;
 * the child then changes directory, wires its descriptors, applies signals and limits, and turns
 * into the tool. StartedTool lets two threads gather output until finish() reaps the child, while
 * a ConsoleSession has no thread and reads only inside its own waiting calls. Whether Linux or
 * Windows programs run is decided by one environment variable, which the path, line-end and
 * screen-text helpers consult through underWine().
 */
#include "tests/tool_runner.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <linux/capability.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string_view>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "testing/shift_jis.h"
#include "testing/whole_file.h"

namespace wholetool {
namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "datatools-XXXXXX").string();
  // mkdtemp replaces the six X in place, so it needs a writable string, and the finished name is
  // read back from that same string.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// The error_code overload keeps a failed removal from throwing out of a destructor. Files made
// read-only do not stand in the way: deleting a file needs write permission on its directory, not
// on the file.
ScratchDir::~ScratchDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScratchDir::put(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open also fails here, because write() leaves its failed state
  // standing.
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string ScratchDir::read(const std::string& name) const {
  return datacore::testing::wholeFile(path_ / name);
}

void ScratchDir::putExamples() const {
  for (const char* name : {"map.dtf", "group.dtf", "card.dtf"}) put(name, exampleFile(name));
}

bool ScratchDir::has(const std::string& name) const { return fs::exists(path_ / name); }

// Only the file's own write bits go. The directory stays writable, so a tool may still delete or
// replace the file even though it cannot open it for writing.
void ScratchDir::makeReadOnly(const std::string& name) const {
  fs::permissions(path_ / name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

std::string ScratchDir::snapshot() const {
  // directory_iterator gives entries in no fixed order; the sorted map makes two snapshots of
  // equal directories equal strings.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(path_))
    files[entry.path().filename().string()] = read(entry.path().filename().string());
  std::string all;
  // The byte count marks where each file's contents end, so bytes cannot pass for the next file's
  // name. A file a holding "xy" and a file b holding nothing give "a\n2\nxyb\n0\n".
  for (const auto& [name, bytes] : files) all += name + "\n" + std::to_string(bytes.size()) + "\n" + bytes;
  return all;
}

namespace {

// In the child, before exec: root keeps uid 0 but loses every capability, now
// and across exec, so permission bits bind as for any user.
void dropPrivileges() {
  // The bounding set goes first, since dropping from it needs a capability that the capset below
  // takes away. Without this step a uid 0 process would get its capabilities back at exec. Numbers
  // the kernel does not know merely fail, and so do all of these calls for an ordinary user, whom
  // permission bits bind already.
  for (int cap = 0; cap <= 63; ++cap) ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 of the interface splits the 64 capability bits over two structures. Left at zero,
  // they empty the effective, permitted and inheritable sets; pid 0 in the header means the caller
  // itself.
  __user_cap_data_struct data[2] = {};
  ::syscall(SYS_capset, &header, data);
}

// Reads the descriptor to its end, handing each piece to `take` as it comes.
template <typename Take>
void drain(int fd, Take take) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      take(std::string_view(buffer, static_cast<std::size_t>(got)));
    } else if (got < 0 && errno == EINTR) {
      // A signal that interrupts the read is not the end of the output.
      continue;
    } else {
      // Zero means that every writing end is closed; any other error ends the reading as well.
      return;
    }
  }
}

// What starts a Windows program: this build's Wine session.
constexpr char wineSession[] = WINE_SESSION;

// The folder of the Windows programs under test, or empty for this build's own.
std::string windowsBuild() {
  const char* folder = std::getenv("DATATOOLS_WINDOWS_BUILD");
  // An unset variable and an empty one mean the same: the Linux programs are under test.
  return folder == nullptr ? std::string() : folder;
}

// The environment of the test with the locale of the options, made before the
// fork.
std::vector<std::string> environmentFor(const RunOptions& options) {
  std::vector<std::string> added = options.environment;
  added.push_back("LC_ALL=" + options.locale);
  // The Wine session keeps a locale of its own unless the test's speaks UTF-8.
  added.push_back("DATATOOLS_TEST_LOCALE=" + options.locale);
  if (options.console) added.push_back("DATATOOLS_CONSOLE=" + *options.console);
  const auto replaced = [&](std::string_view variable) {
    // The tools' own variable comes from the options alone.
    if (variable.starts_with("DATATOOLS_CONSOLE=")) return true;
    // Both sides are compared up to and including the equals sign, so for LC_ALL=C the first seven
    // characters must match: an inherited LC_ALL=en_US is replaced, while LC_ALLX=1 stays.
    for (const std::string& own : added)
      if (variable.substr(0, own.find('=') + 1) == own.substr(0, own.find('=') + 1)) return true;
    return false;
  };
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (!replaced(*variable)) environment.emplace_back(*variable);
  // The added variables are not compared with one another, so a name given in options.environment
  // should not be one that is added above, such as LC_ALL.
  environment.insert(environment.end(), added.begin(), added.end());
  return environment;
}

// In the child: becomes the tool with its arguments, a Windows program through
// the runner.
[[noreturn]] void execTool(const std::string& tool, const RunOptions& options,
                           const std::vector<std::string>& environment) {
  // The arrays only point into strings owned by the caller, which must stay alive until execve has
  // copied them. It does not change them, hence the const_cast.
  std::vector<char*> argv;
  // For a Windows program the Wine session becomes argv[0], the file that is executed, and the
  // tool's path its first argument.
  if (tool.ends_with(".exe")) argv.push_back(const_cast<char*>(wineSession));
  argv.push_back(const_cast<char*>(tool.c_str()));
  for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  ::execve(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // The shell's convention: a tool ended by SIGKILL, signal 9, gives 137, and one ended by SIGINT,
  // signal 2, gives 130.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// In the child, before exec: the signal dispositions and limits a user's shell
// would give, changed as the options say.
void setUpChild(const RunOptions& options) {
  std::signal(SIGXFSZ, SIG_DFL);
  std::signal(SIGPIPE, SIG_DFL);
  // Default and ignored dispositions both survive exec. SIGINT is therefore set either way;
  // otherwise a test program itself started with SIGINT ignored would pass that on to the tool.
  std::signal(SIGINT, options.interruptIgnored ? SIG_IGN : SIG_DFL);
  // Zero means no limit. The hard limit is lowered together with the soft one, so an unprivileged
  // tool cannot raise it again.
  if (options.fileSizeLimit > 0) {
    const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                       static_cast<rlim_t>(options.fileSizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (options.withoutPrivileges) dropPrivileges();
  // Limits survive exec, so this one binds the tool, but it already holds for the allocations
  // execTool makes in this process.
  if (options.memoryLimit > 0) {
    const rlimit limit{static_cast<rlim_t>(options.memoryLimit), static_cast<rlim_t>(options.memoryLimit)};
    ::setrlimit(RLIMIT_AS, &limit);
  }
}

}  // namespace

// State shared by the test's thread and the two reader threads. outputLock guards run.output and
// outputEnded while the tool runs; run.errors has no lock and may be read only after finish() has
// joined its thread. The object lives on the heap because the threads keep references to it.
struct StartedTool::Running {
  pid_t pid = -1;
  int out = -1, err = -1;
  fs::path inputPath;
  std::string outputFile;
  int killAfterMs = 0;
  // Not owned: finish() may read the output file through it, so the ScratchDir must outlive the
  // StartedTool.
  const ScratchDir* dir = nullptr;
  ToolRun run;
  std::thread outputs, errors;
  // The output so far, for waitForOutput while the tool runs.
  std::mutex outputLock;
  std::condition_variable outputCame;
  bool outputEnded = false;
};

StartedTool::StartedTool(const std::string& tool, const ScratchDir& dir, const std::string& input,
                         const RunOptions& options)
    : running_(new Running) {
  Running& r = *running_;
  r.dir = &dir;
  r.outputFile = options.outputFile;
  r.killAfterMs = options.killAfterMs;
  // The input goes through a file, so that any amount of it is there at once.
  static int started = 0;
  // The file lies beside the scratch directory, not in it, so snapshot() does not see it. The
  // counter keeps two tools in one directory apart: datatools-AbCdEf.1.in and
  // datatools-AbCdEf.2.in.
  r.inputPath =
      dir.path().parent_path() / (dir.path().filename().string() + "." + std::to_string(++started) + ".in");
  { std::ofstream(r.inputPath, std::ios::binary) << input; }
  // The inner block has closed the stream by now, so all input is on disk before the child opens
  // the file.
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
  const std::vector<std::string> environment = environmentFor(options);
  r.pid = ::fork();
  if (r.pid == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    const int in = ::open(r.inputPath.c_str(), O_RDONLY);
    ::dup2(in, 0);
    // The child closes the only reading end before the tool starts, so the tool's first write
    // meets a broken pipe: SIGPIPE, or EPIPE if the tool ignores that signal.
    if (options.outputClosed) {
      int gone[2];
      if (::pipe(gone) != 0) ::_exit(127);
      ::close(gone[0]);
      ::dup2(gone[1], 1);
      ::close(gone[1]);
    } else if (!options.outputDevice.empty()) {
      // Without O_CREAT a missing device is not created as a plain file; the child ends with 127
      // instead.
      const int device = ::open(options.outputDevice.c_str(), O_WRONLY | O_APPEND);
      if (device < 0) ::_exit(127);
      ::dup2(device, 1);
    } else if (options.outputFile.empty()) {
      ::dup2(out[1], 1);
    } else {
      // A relative name lands in the scratch directory because chdir came first, and finish()
      // reads it from there. The open also precedes setUpChild, so dropped privileges do not
      // affect it.
      const int file = ::open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(file, 1);
    }
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    // These closes come after the redirections, which would otherwise fill the descriptors again.
    if (options.noInput) ::close(0);
    if (options.noOutput) ::close(1);
    setUpChild(options);
    execTool(tool, options, environment);
  }
  ::close(out[1]);
  ::close(err[1]);
  // The parent has just given up its writing ends. If it kept them, the readers would never see
  // the end of the output.
  r.out = out[0];
  r.err = err[0];
  // Each pipe has its own reader, so a tool that fills one of them is not held up while the other
  // is being read.
  r.outputs = std::thread([&r] {
    drain(r.out, [&r](std::string_view bytes) {
      const std::lock_guard<std::mutex> hold(r.outputLock);
      r.run.output += bytes;
      r.outputCame.notify_all();
    });
    // The flag is set under the lock so that waitForOutput cannot check it, miss the change and
    // then sleep through the notification.
    const std::lock_guard<std::mutex> hold(r.outputLock);
    r.outputEnded = true;
    r.outputCame.notify_all();
  });
  r.errors = std::thread([&r] { drain(r.err, [&r](std::string_view bytes) { r.run.errors += bytes; }); });
}

bool StartedTool::waitForOutput(const std::string& text, int timeoutMs) {
  Running& r = *running_;
  std::unique_lock<std::mutex> hold(r.outputLock);
  // The wait also ends when the output does, so the text is looked for once more to tell the two
  // cases apart; the lock is still held then. Output sent to a file or device never reaches this
  // buffer, and such a wait ends in false.
  return r.outputCame.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&r, &text] {
    return r.run.output.find(text) != std::string::npos || r.outputEnded;
  }) && r.run.output.find(text) != std::string::npos;
}

void StartedTool::signal(int number) {
  if (running_->pid > 0) ::kill(running_->pid, number);
}

// The first call reaps the tool, joins the readers and removes the input file; setting pid to -1
// makes later calls just return the stored result.
ToolRun StartedTool::finish() {
  Running& r = *running_;
  if (r.pid > 0) {
    int status = 0;
    if (r.killAfterMs > 0) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(r.killAfterMs);
      // Polling with WNOHANG lets the deadline be checked about every 5 ms. A tool past it is
      // killed and reaped in the blocking call, whose status gives 137. With killAfterMs at 0 the
      // wait has no limit.
      while (::waitpid(r.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          ::kill(r.pid, SIGKILL);
          ::waitpid(r.pid, &status, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    } else {
      ::waitpid(r.pid, &status, 0);
    }
    // Joining comes before the result is used: bytes may still be in the pipes after the tool has
    // ended, and afterwards run can be read without the lock.
    r.outputs.join();
    r.errors.join();
    ::close(r.out);
    ::close(r.err);
    r.pid = -1;
    fs::remove(r.inputPath);
    r.run.exitCode = exitCodeOf(status);
    if (!r.outputFile.empty()) r.run.output = r.dir->read(r.outputFile);
  }
  return r.run;
}

StartedTool::~StartedTool() {
  // An unfinished tool is killed and then finished, since destroying a thread that has not been
  // joined would terminate the test program.
  if (running_->pid > 0) {
    signal(SIGKILL);
    finish();
  }
  delete running_;
}

RunOptions inJapanese(RunOptions options) {
  // Both statics are set up once, in this order, because the locale is written into the folder.
  // The folder lasts until the test program ends, so every later call shares it.
  static const ScratchDir locales;
  static const bool made = [] {
    const std::string command =
        "localedef -i ja_JP -f UTF-8 '" + (locales.path() / "ja_JP.UTF-8").string() + "' >/dev/null 2>&1";
    // localedef warns (and exits 1) over the source's small faults, yet writes the locale.
    static_cast<void>(std::system(command.c_str()));
    // The compiled file decides, not localedef's exit code.
    return std::filesystem::exists(locales.path() / "ja_JP.UTF-8" / "LC_CTYPE");
  }();
  if (!made) throw std::runtime_error("localedef cannot make ja_JP.UTF-8");
  options.locale = "ja_JP.UTF-8";
  options.environment.push_back("LANG=ja_JP.UTF-8");
  options.environment.push_back("LOCPATH=" + locales.path().string());
  return options;
}

ToolRun runTool(const std::string& tool, const ScratchDir& dir, const std::string& input,
                const RunOptions& options) {
  return StartedTool(tool, dir, input, options).finish();
}

TerminalSession::TerminalSession(const std::string& tool, const ScratchDir& dir, const RunOptions& options) {
  int master = -1;
  const std::vector<std::string> environment = environmentFor(options);
  // The child gets a session of its own with the new terminal as controlling terminal, which is
  // what lets a typed Ctrl-C reach it as SIGINT.
  pid_ = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    setUpChild(options);
    execTool(tool, options, environment);
  }
  // One descriptor serves both directions; the destructor compares the two members so as not to
  // close it twice.
  input_ = output_ = master;
}

::testing::AssertionResult ctrlCAtThePromptEndsWith255AndTouchesNoFile(const std::string& tool,
                                                                       const ScratchDir& dir,
                                                                       const std::string& prompt,
                                                                       const RunOptions& options) {
  const std::string before = dir.snapshot();
  TerminalSession session(tool, dir, options);
  if (!session.waitFor(prompt)) return ::testing::AssertionFailure() << "no prompt: " << session.screen();
  session.type("\x03");
  const int exitCode = session.wait();
  // The tool must handle the interrupt and exit by itself: a tool simply killed by SIGINT would
  // show here as 130.
  if (exitCode != 255)
    return ::testing::AssertionFailure() << "exit code " << exitCode << ": " << session.screen();
  if (session.screen().find("Runtime error") != std::string::npos)
    return ::testing::AssertionFailure() << "a failure message: " << session.screen();
  // The line of the prompt and the ^C the terminal echoed is ended, so that the
  // shell's next prompt stands on a line of its own.
  const std::string afterPrompt = session.screen().substr(session.screen().rfind(prompt) + prompt.size());
  if (!underWine() && afterPrompt.find('\n') == std::string::npos)
    return ::testing::AssertionFailure() << "the prompt's line is not ended: " << session.screen();
  if (const std::string after = dir.snapshot(); after != before)
    return ::testing::AssertionFailure() << "files changed from\n" << before << "\nto\n" << after;
  return ::testing::AssertionSuccess();
}

PipeSession::PipeSession(const std::string& tool, const ScratchDir& dir, const RunOptions& options) {
  int in[2], out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
  const std::vector<std::string> environment = environmentFor(options);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    // The copies on 0 and 1 remain. If the child also kept in[1], it would hold its own input open
    // and endInput() would never bring it to an end.
    for (const int end : {in[0], in[1], out[0], out[1]}) ::close(end);
    setUpChild(options);
    execTool(tool, options, environment);
  }
  ::close(in[0]);
  ::close(out[1]);
  input_ = in[1];
  output_ = out[0];
}

void PipeSession::endInput() {
  if (input_ >= 0) ::close(input_);
  // The -1 makes a second call harmless and keeps the destructor from closing the descriptor
  // again.
  input_ = -1;
}

ConsoleSession::~ConsoleSession() {
  // wait(0) makes one short pass, which reaps a tool that has already ended; -1 means it still
  // runs and has to be killed.
  if (pid_ > 0 && wait(0) == -1) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (input_ >= 0 && input_ != output_) ::close(input_);
  if (output_ >= 0) ::close(output_);
}

void ConsoleSession::readAvailable(int timeoutMs) {
  pollfd watch{output_, POLLIN, 0};
  // poll also returns when the other side has hung up; the read then gives no bytes and the screen
  // stays as it is. One call takes at most 4096 bytes, so callers loop.
  if (::poll(&watch, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  const ssize_t got = ::read(output_, buffer, sizeof buffer);
  if (got > 0) screen_.append(buffer, static_cast<std::size_t>(got));
}

bool ConsoleSession::waitFor(const std::string& text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The whole screen since the start is searched, so text that appeared earlier satisfies the wait
  // at once. To wait for a repeated prompt, look for something new.
  while (screen_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    readAvailable(50);
  }
  return true;
}

void ConsoleSession::type(const std::string& keys) {
  // Wine's console takes a terminal out of its line mode only when the program
  // first reads: keys typed before that the terminal would edit and echo itself.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  termios mode{};
  // A cleared ICANON shows that the program has begun to read. Pipes skip the loop through isatty,
  // and after five seconds the keys are sent regardless. Reading meanwhile serves as the pause and
  // keeps the screen up to date.
  while (underWine() && ::isatty(input_) && ::tcgetattr(input_, &mode) == 0 && (mode.c_lflag & ICANON) != 0 &&
         std::chrono::steady_clock::now() < deadline)
    readAvailable(10);
  if (::write(input_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    throw std::runtime_error("cannot type on the console");
}

int ConsoleSession::wait(int timeoutMs) {
  if (pid_ <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Reading while waiting keeps a tool from blocking for ever on a full pipe or terminal.
    readAvailable(10);
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // Picks up what the tool wrote between the last read and its end.
      readAvailable(10);
      pid_ = -1;
      return exitCodeOf(status);
    }
    // pid_ is kept on a timeout, so the caller can wait again or leave the killing to the
    // destructor. Once the tool is reaped, further calls give -1.
    if (std::chrono::steady_clock::now() > deadline) return -1;
  }
}

std::string exampleFile(const std::string& name) {
  return datacore::testing::wholeFile(fs::path(EXAMPLES_DIR) / name);
}

std::string datainitPath() {
  return underWine() ? windowsBuild() + "/datainit/datainit.exe" : linuxDatainitPath();
}
std::string datarestorePath() {
  return underWine() ? windowsBuild() + "/datarestore/datarestore.exe" : linuxDatarestorePath();
}
std::string linuxDatainitPath() { return LINUX_DATAINIT_PATH; }
std::string linuxDatarestorePath() { return LINUX_DATARESTORE_PATH; }

std::string ownEnd() { return underWine() ? "\r\n" : "\n"; }

bool underWine() { return !windowsBuild().empty(); }

const char* wineCannotShow(WineLimit limit) {
  if (!underWine()) return nullptr;
  // There is no default case; the return at the end serves only values outside the enumeration.
  switch (limit) {
    case WineLimit::noStandardInput:
      return "Wine reuses the closed descriptor 0 for a file of its own, which the program then gets "
             "as its standard input (its read fails with 1, where Windows has no handle there: 6)";
    case WineLimit::readOnlyFileSystem:
      return "Wine reports a read-only file system as access denied (5), where Windows reports a "
             "write-protected medium (150)";
    case WineLimit::fileSizeLimit:
      return "Wine leaves SIGXFSZ at its default, so a file-size limit kills the Wine process; Windows "
             "has no such limit";
    case WineLimit::fifo:
      return "a FIFO has no Windows counterpart: Wine opens it as a pipe";
    case WineLimit::linuxLocks:
      return "the Windows programs under Wine neither take nor see the advisory locks of Linux "
             "processes: Wine keeps its own share modes in the wineserver";
    case WineLimit::ignoredInterrupt:
      return "Wine's console turns Ctrl-C into a console control event whatever the Unix signal's "
             "disposition";
    case WineLimit::linkedOutput:
      return "the Windows programs create their files as Windows does, through a symbolic link in "
             "the file's place; only the Linux programs refuse one";
    case WineLimit::linkAsReparsePoint:
      return "Wine shows the Windows programs a Linux symbolic link as the file it points at, not as a "
             "reparse point";
    case WineLimit::localeOnPipes:
      return "the Windows programs write their own words to a pipe or a file in code page 932: "
             "following a UTF-8 locale there is the Linux programs' rule";
    case WineLimit::localeEncoding:
      return "the Windows programs write code page 932 to any console, and Wine's console shows it in "
             "the terminal's encoding whatever the locale";
  }
  return "unknown limit";
}

std::string onScreen(const std::string& utf8) {
  return underWine() ? utf8 : datacore::testing::shiftJisFromUtf8(utf8);
}

}  // namespace wholetool
