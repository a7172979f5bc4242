// What kite-server's logic spends on one message of the bulk traffic, without sockets, against
// a baseline measured in the same run: the least any relay must do with the same packet
// (verify it, then copy it for sending). Two clients in a room of two, each with its kite;
// one sends, the server checks and relays, the relayed packet is taken as the network loop
// would. Per kind of message the time per message of each and their ratio are printed.
//
//   bench_message_path [--messages N]
//
// Under valgrind --tool=callgrind --toggle-collect='*Relay*' the instruction counts of the
// two loops (RelayThroughServer, RelayBaseline) are repeatable on a busy machine: divide by
// the messages printed.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "server/server.h"

namespace {

using namespace kite;
using namespace kite::wire;

// Chosen: a tenth of a pose period between messages, so no limit of the server's is reached.
constexpr double kSecondsPerMessage = 0.005;

struct Match {
  std::unique_ptr<server::Server> server;
  server::PeerId a = 1, b = 2;
  int32_t kiteA = 0;
  double now = 0;

  Match() {
    Limits limits;
    limits.messagesPerSecond = 1e9;
    limits.messageBurst = 1e9;
    server = std::make_unique<server::Server>(limits, [](const std::string&) {});
    for (server::PeerId peer : {a, b}) {
      server->Connect(peer, "bench", now);
      HelloT hello;
      hello.app = kApplicationId;
      hello.game_version = "1.0";
      hello.protocol = kProtocolVersion;
      hello.nickname = "Bench";
      Send(peer, Encode(std::move(hello)));
    }
    CreateRoomT create;
    create.name = "Bench";
    create.max_players = 2;
    create.visible = false;
    Send(a, Encode(std::move(create)));
    JoinRoomT join;
    join.name = "Bench";
    Send(b, Encode(std::move(join)));
    InstantiateT make;
    make.template_id = TemplateId("player_Prefeb");
    make.position = MakeVec3(0, 0, 0);
    make.rotation = MakeQuat(0, 0, 0, 1);
    Send(a, Encode(std::move(make)));
    kiteA = kFirstInstantiatedViewId;
    server->TakeOutgoing();
  }

  void Send(server::PeerId peer, const Bytes& bytes, uint8_t channel = kReliableChannel) {
    server->Receive(peer, channel, bytes, now);
  }
};

Bytes PosePacket(int32_t view) {
  PoseT pose;
  pose.view = view;
  pose.sequence = 7;
  pose.position = MakeVec3(1, 20, 30);
  pose.rotation = MakeQuat(0, 0, 0, 1);
  pose.anchor = MakeVec3(0, 1, 0);
  return Encode(std::move(pose));
}

// The drumming hand's call at rest: the same value again is always a legal step.
Bytes CallPacket(int32_t view) {
  RpcT rpc;
  rpc.view = view;
  rpc.call = CallId("SendKhech_Dhil_Data");
  rpc.target = Target::Others;
  rpc.args = Args(FloatValue(kRestSpeed), StringValue("Dhil"));
  return Encode(std::move(rpc));
}

// Answers the bytes relayed, so that the work cannot be optimised away.
__attribute__((noinline)) size_t RelayThroughServer(Match& match, const Bytes& packet, uint8_t channel, size_t n) {
  size_t relayed = 0;
  for (size_t k = 0; k < n; ++k) {
    match.now += kSecondsPerMessage;
    match.Send(match.a, packet, channel);
    for (const server::Outgoing& out : match.server->TakeOutgoing()) relayed += out.packet->size();
  }
  return relayed;
}

__attribute__((noinline)) size_t RelayBaseline(const Bytes& packet, size_t n) {
  size_t relayed = 0;
  for (size_t k = 0; k < n; ++k) {
    flatbuffers::Verifier verifier(packet.data(), packet.size());
    if (!VerifyPacketBuffer(verifier)) continue;
    auto copy = std::make_shared<const Bytes>(packet);
    relayed += copy->size();
  }
  return relayed;
}

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

int main(int argc, char** argv) {
  size_t messages = 200000;
  for (int k = 1; k + 1 < argc; ++k)
    if (std::strcmp(argv[k], "--messages") == 0)
      messages = std::max<size_t>(100, std::strtoul(argv[k + 1], nullptr, 10));

  struct Kind {
    const char* name;
    Bytes packet;
    uint8_t channel;
  };
  Match match;
  const Kind kinds[] = {{"pose", PosePacket(match.kiteA), kPoseChannel},
                        {"call", CallPacket(match.kiteA), kReliableChannel}};
  std::printf("one message through kite-server's logic against verify-and-copy of the same packet, %zu messages\n",
              messages);
  std::printf("%6s %14s %14s %7s\n", "kind", "server ns/msg", "baseline ns/msg", "ratio");
  for (const Kind& kind : kinds) {
    // Alternated three times; the fastest of each stands, as the least disturbed by the machine.
    double server = 1e9, baseline = 1e9;
    for (int round = 0; round < 3; ++round) {
      double start = Seconds();
      size_t relayed = RelayThroughServer(match, kind.packet, kind.channel, messages);
      server = std::min(server, (Seconds() - start) * 1e9 / static_cast<double>(messages));
      start = Seconds();
      size_t copied = RelayBaseline(kind.packet, messages);
      baseline = std::min(baseline, (Seconds() - start) * 1e9 / static_cast<double>(messages));
      if (relayed == 0 || copied == 0) {
        std::fprintf(stderr, "bench_message_path: the server relayed no %s\n", kind.name);
        return 1;
      }
    }
    std::printf("%6s %14.1f %14.1f %7.2f\n", kind.name, server, baseline, server / baseline);
  }
  return 0;
}
