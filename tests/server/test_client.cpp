/*
 * Drives one ENet connection on the caller's thread: packets arrive only while Service runs,
 * mostly through PumpUntil. Service decodes them into inbox_, where waits mark an entry taken but
 * leave it in place, so Count still sees it. Requests send a message and then pump until a
 * matching answer or the time limit. Once stalled, Service returns at once and nothing more is
 * received.
 */
#include "test_client.h"

#include <enet/enet.h>

#include <chrono>

namespace kite::server::testing {

using namespace kite::wire;

namespace {
double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TestClient::TestClient(uint16_t port) {
  enet_initialize();
  host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  if (!host_) return;
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
  // enet_host_connect only begins the handshake; the result comes as an event, where a failed
  // attempt shows as a disconnect.
  if (peer_) PumpUntil([&] { return connected_ || disconnected_; });
}

TestClient::~TestClient() {
  // A stalled client cannot service the goodbye, so it skips this and is reset below, which tells
  // the server nothing.
  if (peer_ && connected_ && !disconnected_ && !stalled_) {
    enet_peer_disconnect(peer_, 0);
    PumpUntil([&] { return disconnected_; }, 1.0);
  }
  if (peer_ && !disconnected_) enet_peer_reset(peer_);
  if (host_) enet_host_destroy(host_);
  enet_deinitialize();
}

void TestClient::Service(uint32_t waitMs) {
  if (!host_ || stalled_) return;
  ENetEvent event;
  // Only the first call may wait; the later ones take what is already there, so a burst is drained
  // in one go.
  for (uint32_t wait = waitMs; enet_host_service(host_, &event, wait) > 0; wait = 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: connected_ = true; break;
      case ENET_EVENT_TYPE_DISCONNECT: disconnected_ = true; break;
      case ENET_EVENT_TYPE_RECEIVE:
        // The bytes are kept even when the packet does not decode, while arrived_ counts decoded
        // packets.
        raw_.append(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
        if (std::optional<PacketT> packet = Decode({event.packet->data, event.packet->dataLength}))
          inbox_.push_back({std::move(*packet), arrived_++});
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
}

bool TestClient::PumpUntil(const std::function<bool()>& done, double seconds) {
  double deadline = Seconds() + seconds;
  // done is asked before the clock, so a condition that already holds succeeds even with no time
  // left.
  while (!done()) {
    if (Seconds() >= deadline) return false;
    Service(2);
  }
  return true;
}

void TestClient::SendBytes(const Bytes& bytes, uint8_t channel, bool reliable) {
  if (!connected()) return;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  // ENet takes over the packet when the send succeeds; on failure it is still ours to destroy.
  if (enet_peer_send(peer_, channel, packet) != 0) enet_packet_destroy(packet);
  enet_host_flush(host_);
}

bool TestClient::Greet(const std::string& nickname, const std::string& game, uint32_t protocol,
                       const std::string& app) {
  HelloT hello;
  hello.app = app;
  hello.game_version = game;
  hello.protocol = protocol;
  hello.nickname = nickname;
  Send(std::move(hello));
  // Stops on a refusal too, without waiting out the limit. Count takes nothing, so the test can
  // still fetch the Welcome or Refused.
  bool answered = PumpUntil([&] { return Count<WelcomeT>() > 0 || Count<RefusedT>() > 0; });
  return answered && Count<WelcomeT>() > 0;
}

std::optional<RoomJoinedT> TestClient::Create(const std::string& name, uint8_t maxPlayers, bool visible,
                                              Properties properties, std::vector<uint16_t> lobbyKeys) {
  CreateRoomT create;
  create.name = name;
  create.max_players = maxPlayers;
  create.visible = visible;
  create.properties = std::move(properties);
  create.lobby_keys = std::move(lobbyKeys);
  Send(std::move(create));
  return AwaitJoin();
}

std::optional<RoomJoinedT> TestClient::Join(const std::string& name, Properties own) {
  JoinRoomT join;
  join.name = name;
  join.player_properties = std::move(own);
  Send(std::move(join));
  return AwaitJoin();
}

std::optional<RoomJoinedT> TestClient::JoinRandom() {
  Send(JoinRandomRoomT{});
  return AwaitJoin();
}

std::optional<RoomJoinedT> TestClient::AwaitJoin() {
  // An OperationFailed or Redirect left untaken from an earlier request ends this wait at once, so
  // take it before asking again.
  PumpUntil([&] { return Waiting<RoomJoinedT>() || Waiting<OperationFailedT>() || Waiting<RedirectT>(); });
  if (!Waiting<RoomJoinedT>()) return std::nullopt;
  std::optional<RoomJoinedT> joined = WaitFor<RoomJoinedT>();
  actor = joined->actor;
  return joined;
}

std::optional<OperationFailedT> TestClient::Failure() { return WaitFor<OperationFailedT>(); }

bool TestClient::JoinLobby() {
  Send(JoinLobbyT{});
  return WaitFor<LobbyJoinedT>().has_value();
}

void TestClient::SetRoomFlags(std::optional<bool> open, std::optional<bool> visible) {
  SetRoomFlagsT flags;
  flags.change_open = open.has_value();
  flags.open = open.value_or(false);
  flags.change_visible = visible.has_value();
  flags.visible = visible.value_or(false);
  Send(flags);
}

int32_t TestClient::Instantiate() {
  InstantiateT make;
  make.request = nextRequest_++;
  make.template_id = TemplateId("player_Prefeb");
  make.position = MakeVec3(1, 2, 3);
  make.rotation = MakeQuat(0, 0, 0, 1);
  // make is moved from by the Send below, so the number is copied first. Together with the owner
  // it tells this answer from the kites of other members.
  uint32_t request = make.request;
  Send(std::move(make));
  std::optional<InstantiatedT> made =
      WaitFor<InstantiatedT>([&](const InstantiatedT& m) { return m.owner == actor && m.request == request; });
  return made ? made->view : 0;
}

void TestClient::Call(int32_t view, const std::string& call, Values args) {
  // The target comes from FindCall's entry, so the name must be one it knows.
  Call(view, call, FindCall(call)->target, std::move(args));
}

void TestClient::Call(int32_t view, const std::string& call, Target target, Values args) {
  RpcT rpc;
  rpc.view = view;
  rpc.call = CallId(call);
  rpc.target = target;
  rpc.args = std::move(args);
  Send(std::move(rpc));
}

std::optional<RpcEventT> TestClient::WaitForCall(const std::string& call, double seconds) {
  uint16_t id = CallId(call);
  return WaitFor<RpcEventT>([&](const RpcEventT& e) { return e.call == id; }, seconds);
}

}  // namespace kite::server::testing
