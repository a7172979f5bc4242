// The latency kite-server adds to a remote call, against a baseline measured in the same run:
// the relay probe of relay_probe.h (a call through a real kite-server process on the loopback
// against the same packet echoed by a raw ENet host). The median and 99th percentile of each
// are printed with their ratios; nothing here asserts: the figures are for reading.
//
//   bench_relay [--samples N]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "relay_probe.h"
#include "server_process.h"

int main(int argc, char** argv) {
  using kite::bench::Percentile;
  size_t samples = 2000;
  for (int k = 1; k + 1 < argc; ++k)
    if (std::strcmp(argv[k], "--samples") == 0) samples = std::max<size_t>(10, std::strtoul(argv[k + 1], nullptr, 10));

  enet_initialize();
  kite::server::testing::ServerProcess server({"--messages-per-second", "100000", "--message-burst", "100000"});
  if (server.port() == 0) {
    std::fprintf(stderr, "bench_relay: kite-server did not start\n");
    return 1;
  }
  kite::bench::EchoHost echo;
  kite::bench::RelayProbe probe(server.port(), echo.port(), "Bench");
  if (!probe.ready()) {
    std::fprintf(stderr, "bench_relay: %s\n", probe.error().c_str());
    return 1;
  }

  std::vector<double> relay, baseline;
  for (size_t k = 0; k < samples + samples / 10; ++k) {
    double relayUs = 0, echoUs = 0;
    if (!probe.Sample(relayUs, echoUs)) {
      std::fprintf(stderr, "bench_relay: %s lost; the server's log:\n%s", probe.lost(), server.Log().c_str());
      return 1;
    }
    if (k < samples / 10) continue;  // warming up
    relay.push_back(relayUs);
    baseline.push_back(echoUs);
  }

  double relayMedian = Percentile(relay, 0.5), relayP99 = Percentile(relay, 0.99);
  double echoMedian = Percentile(baseline, 0.5), echoP99 = Percentile(baseline, 0.99);
  std::printf("relay through kite-server: median %.1f us, p99 %.1f us (%zu samples)\n", relayMedian, relayP99,
              relay.size());
  std::printf("raw ENet echo (baseline):  median %.1f us, p99 %.1f us\n", echoMedian, echoP99);
  std::printf("ratio relay/baseline:      median %.2f, p99 %.2f\n", relayMedian / echoMedian, relayP99 / echoP99);
  return 0;
}
