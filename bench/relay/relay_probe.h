// The relay latency probe the network benchmarks share: a call relayed through kite-server
// against the same packet echoed by a raw ENet host, timed alternately so both see the same
// machine.
//
//   relay     a call sent by one client until the other client has it, through a real
//             kite-server process on the loopback (client to server to client)
//   baseline  the same packet sent to a raw ENet echo host on the same loopback until it is
//             back (client to host to client: the same two hops, no service logic)
#pragma once

#include <enet/enet.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "test_client.h"

namespace kite::bench {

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
  EchoHost(const EchoHost&) = delete;
  EchoHost& operator=(const EchoHost&) = delete;
  uint16_t port() const { return port_; }

 private:
  static void Serve(int portPipe) {
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    // Room for a probe per server of a multi-server load, and those of earlier steps going.
    ENetHost* host = enet_host_create(&address, kEchoPeers, wire::kChannelCount, 0, 0);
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

  static constexpr size_t kEchoPeers = 64;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

// The value at fraction `p` (0..1) of the sorted samples; 0 when there are none.
inline double Percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  size_t at = std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())));
  return samples[at];
}

// A sender and a receiver in a hidden room of their own on the server (no random join of a
// loaded lobby finds it; a shared lobby may place it on another of its processes), and a
// client of the echo host.
class RelayProbe {
 public:
  RelayProbe(uint16_t serverPort, uint16_t echoPort, const std::string& room)
      : sender_(Enter(serverPort, "Sender", room, true)),
        receiver_(Enter(serverPort, "Receiver", room, false)), echo_(echoPort) {
    if (!sender_ || !receiver_)
      error_ = "could not set up the probe's room";
    else if (!echo_.connected())
      error_ = "the echo host did not answer";
    wire::RpcT rpc;
    rpc.view = wire::kMatchViewId;
    rpc.call = wire::CallId("SendEmoji_Other");
    rpc.target = wire::Target::Others;
    rpc.args = wire::Args(wire::IntValue(3));
    call_ = wire::Encode(std::move(rpc));
  }
  bool ready() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const char* lost() const { return lost_; }  // what the last failed Sample waited for in vain

  // Times one relayed call and one echo, in microseconds; false when either did not come
  // back within the client's wait (lost() tells which).
  bool Sample(double& relayUs, double& echoUs) {
    auto start = Clock::now();
    sender_->SendBytes(call_);
    lost_ = "relayed call";
    if (!AwaitRelayed()) return false;
    relayUs = Microseconds(Clock::now() - start);
    start = Clock::now();
    echo_.SendBytes(call_);
    lost_ = "echo";
    if (!echo_.WaitFor<wire::RpcT>()) return false;
    lost_ = nullptr;
    echoUs = Microseconds(Clock::now() - start);
    sender_->Poll();  // acknowledges the server, outside the timed part
    return true;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

  // The receiver waits in short slices with the sender serviced between them: a call the
  // loaded server's socket dropped comes again only when the sender's ENet resends it.
  bool AwaitRelayed() {
    auto deadline = Clock::now() + std::chrono::duration<double>(server::testing::kWaitSeconds);
    while (Clock::now() < deadline) {
      if (receiver_->WaitForCall("SendEmoji_Other", kSliceSeconds)) return true;
      sender_->Poll();
    }
    return false;
  }
  static constexpr double kSliceSeconds = 0.002;

  // A client of `port` in `room` (made there when `create`), or null; a redirect of a shared
  // lobby is followed to the process that hosts the room, with its ticket, and `port` becomes
  // that process's (so the receiver asks the room's own process).
  static std::unique_ptr<server::testing::TestClient> Enter(uint16_t& port, const std::string& nickname,
                                                            const std::string& room, bool create) {
    auto client = std::make_unique<server::testing::TestClient>(port);
    auto ask = [&](const std::string& ticket) {
      if (create) {
        wire::CreateRoomT make;
        make.name = room;
        make.max_players = 2;
        make.visible = false;
        make.ticket = ticket;
        client->Send(std::move(make));
      } else {
        wire::JoinRoomT join;
        join.name = room;
        join.ticket = ticket;
        client->Send(std::move(join));
      }
    };
    if (!client->Greet(nickname)) return nullptr;
    ask("");
    client->PumpUntil([&] {
      return client->Count<wire::RoomJoinedT>() + client->Count<wire::OperationFailedT>() +
                 client->Count<wire::RedirectT>() > 0;
    });
    if (std::optional<wire::RedirectT> redirect = client->WaitFor<wire::RedirectT>(nullptr, 0)) {
      port = redirect->port;
      client = std::make_unique<server::testing::TestClient>(port);
      if (!client->Greet(nickname)) return nullptr;
      ask(redirect->ticket);
    }
    return client->WaitFor<wire::RoomJoinedT>() ? std::move(client) : nullptr;
  }

  std::unique_ptr<server::testing::TestClient> sender_, receiver_;
  server::testing::TestClient echo_;
  wire::Bytes call_;
  std::string error_;
  const char* lost_ = nullptr;
};

}  // namespace kite::bench
