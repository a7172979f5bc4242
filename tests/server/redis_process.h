// A real redis-server on a free loopback port, with nothing saved to disk, stopped by its pid
// when the object goes (also when a test fails). It can be stopped and started again on the
// same port, as an outage would.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace kite::server::testing {

class RedisProcess {
 public:
  // Starts Redis and waits (bounded) until it answers PING; port() is 0 when that failed.
  RedisProcess();
  ~RedisProcess();
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;

  uint16_t port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Stops it (SIGTERM, then SIGKILL after a bounded wait); its data is gone.
  void Stop();
  // Starts it again on the same port; false when it does not answer in time.
  bool Start();
  bool Running() const { return pid_ > 0; }

 private:
  bool Launch(uint16_t port);

  pid_t pid_ = -1;
  uint16_t port_ = 0;
  std::string logPath_;
};

// A loopback TCP port nobody listens on at the moment of asking.
uint16_t FreeTcpPort();

}  // namespace kite::server::testing
