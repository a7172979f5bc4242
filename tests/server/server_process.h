// A real kite-server process on a free loopback port, stopped by its pid when the object goes
// (also when a test fails). Its log goes to a file the test can read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kite::server::testing {

class ServerProcess {
 public:
  // Starts the server with `--host 127.0.0.1 --port 0` and `extraArgs`, and waits (bounded)
  // for the port on its first line of output. port() is 0 when that failed.
  explicit ServerProcess(const std::vector<std::string>& extraArgs = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }  // the server's process id (its CPU time is read from /proc)
  // Stops the server (SIGTERM, then SIGKILL after a bounded wait) and answers its wait status;
  // later calls answer the same. Exited with 0 is a clean stop.
  int Stop();
  static bool CleanExit(int status);
  bool Running();
  // Everything the server logged so far.
  std::string Log() const;
  // Waits until the log holds `text`, at most `seconds` of wall-clock time.
  bool WaitForLog(const std::string& text, double seconds = 5.0) const;

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool stopped_ = false;
  uint16_t port_ = 0;
  std::string logPath_;
};

}  // namespace kite::server::testing
