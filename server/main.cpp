// kite-server: the lobby, rooms, relay and string-fight arbiter of online play.
#include <csignal>
#include <cstdio>
#include <iostream>

#include "server/network_loop.h"

namespace {
// The one process-wide value: a signal handler can reach nothing else.
std::atomic<bool> stopRequested{false};
void RequestStop(int) { stopRequested.store(true); }
}  // namespace

int main(int argc, char** argv) {
  using namespace kite::server;
  std::string error;
  std::optional<Settings> settings = ParseArguments({argv + 1, argv + argc}, error);
  if (!settings) {
    (error.empty() ? std::cout : std::cerr) << (error.empty() ? "" : "kite-server: " + error + "\n") << Usage();
    return error.empty() ? 0 : 2;
  }
  Server server(settings->limits, [](const std::string& line) { std::cerr << "kite-server: " << line << std::endl; });
  std::unique_ptr<NetworkLoop> loop = NetworkLoop::Open(*settings, server, error);
  if (!loop) {
    std::cerr << "kite-server: " << error << "\n";
    return 1;
  }
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  // Tests read the port from this first line.
  std::cout << "kite-server listening on " << settings->host << " port " << loop->port() << std::endl;
  loop->Run(stopRequested);
  const Stats& stats = server.stats();
  std::cerr << "kite-server: stopped after " << stats.received << " messages, " << stats.refused << " refused, "
            << stats.disconnectedForRefusals << " clients disconnected for refusals\n";
  return 0;
}
