#include "tests/tool_runner.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <linux/capability.h>
#include <map>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace wholetool {
namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "datatools-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScratchDir::put(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string ScratchDir::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) throw std::runtime_error("no file " + name);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool ScratchDir::has(const std::string& name) const { return fs::exists(path_ / name); }

void ScratchDir::makeReadOnly(const std::string& name) const {
  fs::permissions(path_ / name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

std::string ScratchDir::snapshot() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(path_))
    files[entry.path().filename().string()] = read(entry.path().filename().string());
  std::string all;
  for (const auto& [name, bytes] : files) all += name + "\n" + std::to_string(bytes.size()) + "\n" + bytes;
  return all;
}

namespace {

// In the child, before exec: root keeps uid 0 but loses every capability, now
// and across exec, so permission bits bind as for any user.
void dropPrivileges() {
  for (int cap = 0; cap <= 63; ++cap) ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  ::syscall(SYS_capset, &header, data);
}

std::string drain(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return bytes;
    }
  }
}

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ToolRun runTool(const std::string& tool, const ScratchDir& dir, const std::string& input,
                const RunOptions& options) {
  // The input goes through a file, so that any amount of it is there at once.
  const fs::path inputPath = dir.path().parent_path() / (dir.path().filename().string() + ".in");
  { std::ofstream(inputPath, std::ios::binary) << input; }
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    const int in = ::open(inputPath.c_str(), O_RDONLY);
    ::dup2(in, 0);
    if (options.outputClosed) {
      int gone[2];
      if (::pipe(gone) != 0) ::_exit(127);
      ::close(gone[0]);
      ::dup2(gone[1], 1);
      ::close(gone[1]);
    } else if (!options.outputDevice.empty()) {
      const int device = ::open(options.outputDevice.c_str(), O_WRONLY);
      if (device < 0) ::_exit(127);
      ::dup2(device, 1);
    } else if (options.outputFile.empty()) {
      ::dup2(out[1], 1);
    } else {
      const int file = ::open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(file, 1);
    }
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    if (options.noInput) ::close(0);
    if (options.noOutput) ::close(1);
    if (options.withoutPrivileges) dropPrivileges();
    std::vector<char*> argv = {const_cast<char*>(tool.c_str())};
    for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  ToolRun run;
  std::thread errors([&] { run.errors = drain(err[0]); });
  run.output = drain(out[0]);
  errors.join();
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  fs::remove(inputPath);
  run.exitCode = exitCodeOf(status);
  if (!options.outputFile.empty()) run.output = dir.read(options.outputFile);
  return run;
}

TerminalSession::TerminalSession(const std::string& tool, const ScratchDir& dir) {
  int master = -1;
  pid_ = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    ::execl(tool.c_str(), tool.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  input_ = output_ = master;
}

PipeSession::PipeSession(const std::string& tool, const ScratchDir& dir) {
  int in[2], out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    for (const int end : {in[0], in[1], out[0], out[1]}) ::close(end);
    ::execl(tool.c_str(), tool.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  input_ = in[1];
  output_ = out[0];
}

void PipeSession::endInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

ConsoleSession::~ConsoleSession() {
  if (pid_ > 0 && wait(0) == -1) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (input_ >= 0 && input_ != output_) ::close(input_);
  if (output_ >= 0) ::close(output_);
}

void ConsoleSession::readAvailable(int timeoutMs) {
  pollfd watch{output_, POLLIN, 0};
  if (::poll(&watch, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  const ssize_t got = ::read(output_, buffer, sizeof buffer);
  if (got > 0) screen_.append(buffer, static_cast<std::size_t>(got));
}

bool ConsoleSession::waitFor(const std::string& text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (screen_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    readAvailable(50);
  }
  return true;
}

void ConsoleSession::type(const std::string& keys) {
  if (::write(input_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    throw std::runtime_error("cannot type on the terminal");
}

int ConsoleSession::wait(int timeoutMs) {
  if (pid_ <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    readAvailable(10);
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      readAvailable(10);
      pid_ = -1;
      return exitCodeOf(status);
    }
    if (std::chrono::steady_clock::now() > deadline) return -1;
  }
}

std::string datainitPath() { return DATAINIT_PATH; }
std::string datarestorePath() { return DATARESTORE_PATH; }

}  // namespace wholetool
