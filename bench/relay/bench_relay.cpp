// The latency kite-server adds to a remote call, against a baseline measured in the same run:
//
//   relay     a call sent by one client until the other client has it, through a real
//             kite-server process on the loopback (client to server to client)
//   baseline  the same packet sent to a raw ENet echo host on the same loopback until it is
//             back (client to host to client: the same two hops, no service logic)
//
// Samples of the two alternate so both see the same machine. The median and 99th percentile
// of each are printed with their ratios; nothing here asserts: the figures are for reading.
//
//   bench_relay [--samples N]
#include <enet/enet.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "server_process.h"
#include "test_client.h"

namespace {

using namespace kite::wire;
using kite::server::testing::ServerProcess;
using kite::server::testing::TestClient;
using Clock = std::chrono::steady_clock;

// A raw ENet host in a child process of its own, as kite-server is, that sends every packet
// straight back; serviced like kite-server's loop. It is stopped by its pid.
class EchoHost {
 public:
  EchoHost() {
    int ports[2];
    if (pipe(ports) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ports[0]);
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      Serve(ports[1]);
      _exit(0);
    }
    close(ports[1]);
    pollfd ready{ports[0], POLLIN, 0};
    if (poll(&ready, 1, 5000) == 1 && read(ports[0], &port_, sizeof port_) != sizeof port_) port_ = 0;
    close(ports[0]);
  }
  ~EchoHost() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  uint16_t port() const { return port_; }

 private:
  static void Serve(int portPipe) {
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    ENetHost* host = enet_host_create(&address, 4, kChannelCount, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    if (write(portPipe, &bound.port, sizeof bound.port) != sizeof bound.port) return;
    close(portPipe);
    ENetEvent event;
    for (;;) {
      for (enet_uint32 wait = 2; enet_host_service(host, &event, wait) > 0; wait = 0) {
        if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
        ENetPacket* echo = enet_packet_create(event.packet->data, event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
        enet_peer_send(event.peer, event.channelID, echo);
        enet_packet_destroy(event.packet);
      }
      enet_host_flush(host);
    }
  }

  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Percentile(std::vector<double> samples, double p) {
  std::sort(samples.begin(), samples.end());
  size_t at = std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())));
  return samples[at];
}

}  // namespace

int main(int argc, char** argv) {
  size_t samples = 2000;
  for (int k = 1; k + 1 < argc; ++k)
    if (std::strcmp(argv[k], "--samples") == 0) samples = std::max<size_t>(10, std::strtoul(argv[k + 1], nullptr, 10));

  enet_initialize();
  ServerProcess server({"--messages-per-second", "100000", "--message-burst", "100000"});
  if (server.port() == 0) {
    std::fprintf(stderr, "bench_relay: kite-server did not start\n");
    return 1;
  }
  TestClient sender(server.port()), receiver(server.port());
  if (!sender.Greet("Sender") || !receiver.Greet("Receiver") || !sender.Create("Bench") || !receiver.Join("Bench")) {
    std::fprintf(stderr, "bench_relay: could not set up the room\n");
    return 1;
  }
  EchoHost echo;
  TestClient echoClient(echo.port());
  if (!echoClient.connected()) {
    std::fprintf(stderr, "bench_relay: the echo host did not start\n");
    return 1;
  }

  RpcT rpc;
  rpc.view = kMatchViewId;
  rpc.call = CallId("SendEmoji_Other");
  rpc.target = Target::Others;
  rpc.args = Args(IntValue(3));
  Bytes call = Encode(std::move(rpc));

  std::vector<double> relay, baseline;
  for (size_t k = 0; k < samples + samples / 10; ++k) {
    bool warm = k >= samples / 10;
    Clock::time_point start = Clock::now();
    sender.SendBytes(call);
    if (!receiver.WaitForCall("SendEmoji_Other")) {
      std::fprintf(stderr, "bench_relay: a relayed call was lost; the server's log:\n%s", server.Log().c_str());
      return 1;
    }
    if (warm) relay.push_back(Microseconds(Clock::now() - start));

    start = Clock::now();
    echoClient.SendBytes(call);
    if (!echoClient.WaitFor<RpcT>()) {
      std::fprintf(stderr, "bench_relay: an echo was lost\n");
      return 1;
    }
    if (warm) baseline.push_back(Microseconds(Clock::now() - start));
    sender.Poll();  // acknowledges the server, outside the timed part
  }

  double relayMedian = Percentile(relay, 0.5), relayP99 = Percentile(relay, 0.99);
  double echoMedian = Percentile(baseline, 0.5), echoP99 = Percentile(baseline, 0.99);
  std::printf("relay through kite-server: median %.1f us, p99 %.1f us (%zu samples)\n", relayMedian, relayP99,
              relay.size());
  std::printf("raw ENet echo (baseline):  median %.1f us, p99 %.1f us\n", echoMedian, echoP99);
  std::printf("ratio relay/baseline:      median %.2f, p99 %.2f\n", relayMedian / echoMedian, relayP99 / echoP99);
  return 0;
}
