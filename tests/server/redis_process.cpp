/*
 * Owns a redis-server child from fork to reaping. Construction makes a log file and tries free
 * ports through Launch, which forks and then polls until the child answers or exits. pid_ is
 * positive while there is a child to signal and reap, and -1 otherwise; port_ outlives Stop, so
 * Start can launch on the same port.
 */
#include "redis_process.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "server/cluster/redis_connection.h"

namespace kite::server::testing {

namespace {
constexpr double kStartTimeoutSeconds = 10.0;
constexpr double kStopTimeoutSeconds = 5.0;
constexpr int kPortAttempts = 5;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool Answers(uint16_t port) {
  std::string error;
  auto redis = cluster::RedisConnection::Connect("127.0.0.1", port, 0.5, error);
  if (!redis) return false;
  std::optional<cluster::RedisReply> pong = redis->Command({"PING"});
  return pong && pong->text == "PONG";
}
}  // namespace

// Binds to port 0, so the kernel picks a free port, and reads the choice back with getsockname.
// The socket is closed before returning, which frees the port for the caller; a failing step gives
// 0.
uint16_t FreeTcpPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

RedisProcess::RedisProcess() {
  char pattern[] = "/tmp/kite-redis-log-XXXXXX";
  int fd = mkstemp(pattern);
  if (fd < 0) return;
  close(fd);
  logPath_ = pattern;
  // Another process may take the port between asking and binding: try a few.
  for (int attempt = 0; attempt < kPortAttempts && port_ == 0; ++attempt) {
    uint16_t port = FreeTcpPort();
    if (port != 0 && Launch(port)) port_ = port;
  }
}

RedisProcess::~RedisProcess() {
  Stop();
  if (!logPath_.empty()) unlink(logPath_.c_str());
}

bool RedisProcess::Launch(uint16_t port) {
  std::vector<std::string> args = {"redis-server", "--port", std::to_string(port), "--bind", "127.0.0.1",
                                   "--save", "", "--appendonly", "no", "--logfile", logPath_};
  pid_ = fork();
  if (pid_ == 0) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
    // and flush a second time.
    _exit(127);
  }
  if (pid_ < 0) return false;
  double deadline = Seconds() + kStartTimeoutSeconds;
  while (Seconds() < deadline) {
    if (waitpid(pid_, nullptr, WNOHANG) != 0) {  // it exited: the port was taken, or no redis-server
      // waitpid has already reaped the child, so its pid must be forgotten: Stop would otherwise
      // signal a number the system may have reused.
      pid_ = -1;
      return false;
    }
    if (Answers(port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The child runs but did not answer in time; it is ended here so that a further attempt does not
  // leave it behind.
  Stop();
  return false;
}

void RedisProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  double deadline = Seconds() + kStopTimeoutSeconds;
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (Seconds() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
}

bool RedisProcess::Start() {
  if (pid_ > 0) return true;
  return port_ != 0 && Launch(port_);
}

}  // namespace kite::server::testing
