/*
 * Runs the server binary as a child with its stdout on a pipe and its stderr in a temporary file.
 * The constructor reads the pipe until the first line gives the port; Log and WaitForLog read the
 * file. Stop ends and reaps the child and keeps its wait status, with stopped_ guarding against a
 * second kill.
 */
#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace kite::server::testing {

namespace {
constexpr int kStartTimeoutMs = 10000;
constexpr double kStopTimeoutSeconds = 5.0;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& extraArgs) {
  char pattern[] = "/tmp/kite-server-log-XXXXXX";
  int logFd = mkstemp(pattern);
  if (logFd < 0) return;
  logPath_ = pattern;
  int out[2];
  if (pipe(out) != 0) {
    close(logFd);
    return;
  }
  std::vector<std::string> args = {KITE_SERVER_BINARY, "--host", "127.0.0.1", "--port", "0"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(logFd, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    close(logFd);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // With the parent's write end closed, read gives 0 as soon as the child exits; left open, a
  // failed start would wait out the whole deadline.
  close(out[1]);
  close(logFd);
  // The first line names the port: "kite-server listening on 127.0.0.1 port N".
  std::string line;
  double deadline = Seconds() + kStartTimeoutMs / 1000.0;
  while (line.find('\n') == std::string::npos && Seconds() < deadline) {
    pollfd fd{out[0], POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) continue;
    char buffer[256];
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  // The newline is required so that a port cut between two reads is not taken: "port 41" could be
  // the start of "port 41873". The 5 skips "port " and atoi stops at the line's end.
  size_t at = line.rfind("port ");
  if (line.find('\n') != std::string::npos && at != std::string::npos)
    port_ = static_cast<uint16_t>(std::atoi(line.c_str() + at + 5));
}

ServerProcess::~ServerProcess() {
  Stop();
  if (!logPath_.empty()) unlink(logPath_.c_str());
}

int ServerProcess::Stop() {
  // pid_ keeps its value after the child is reaped, so stopped_ is what turns later calls away.
  if (stopped_ || pid_ <= 0) return status_;
  stopped_ = true;
  kill(pid_, SIGTERM);
  double deadline = Seconds() + kStopTimeoutSeconds;
  while (waitpid(pid_, &status_, WNOHANG) == 0) {
    if (Seconds() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

bool ServerProcess::CleanExit(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

bool ServerProcess::Running() { return pid_ > 0 && !stopped_ && waitpid(pid_, nullptr, WNOHANG) == 0; }

std::string ServerProcess::Log() const {
  std::ifstream file(logPath_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Text logged before the call counts too. The file is read anew on each pass, and with seconds at
// 0 the answer is false without a look.
bool ServerProcess::WaitForLog(const std::string& text, double seconds) const {
  double deadline = Seconds() + seconds;
  while (Seconds() < deadline) {
    if (Log().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace kite::server::testing
