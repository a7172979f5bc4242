// The kite service's logic: clients, lobbies, rooms, relay and the fight arbiter, with no
// sockets. The network loop feeds it connections, packets and the time, and sends what it
// queues; tests drive it the same way by advancing a number.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "server/account_directory.h"
#include "server/cluster/room_directory.h"
#include "server/lobby_view.h"
#include "server/rate_limit.h"
#include "server/room.h"
#include "wire/validate.h"

namespace kite::server {

struct Outgoing {
  PeerId peer;
  uint8_t channel;  // wire::kReliableChannel or wire::kPoseChannel
  bool reliable;
  std::shared_ptr<const wire::Bytes> packet;  // shared by every receiver of a broadcast
};

struct Stats {
  uint64_t received = 0;
  uint64_t refused = 0;
  uint64_t disconnectedForRefusals = 0;
  std::map<std::string, uint64_t> refusedByMessage;  // body name -> count
};

class Server {
 public:
  using Log = std::function<void(const std::string& line)>;

  Server(wire::Limits limits, Log log);

  // The account service to check sign-ins with and to give decided fights' cuts to; either
  // may be null (no accounts). Both must outlive the server's use; call before the first
  // connection.
  void UseAccounts(AccountDirectory* directory, CutRecorder* cuts);
  // The account service's address every Welcome names ("" names none).
  void AnnounceAccounts(std::string url) { accountsUrl_ = std::move(url); }
  // The room directory shared with other processes (null: this process's rooms are the whole
  // lobby). Must outlive the server's use; call before the first connection.
  void UseRoomDirectory(cluster::RoomDirectory* rooms);

  // A transport connection opened; `address` is only for the log.
  void Connect(PeerId peer, const std::string& address, double now);
  // One packet from a connected peer.
  void Receive(PeerId peer, uint8_t channel, std::span<const uint8_t> packet, double now);
  // The transport connection is gone (closed, timed out, or dropped on our request). A member
  // that did not say `goodbye` keeps its seat for the hold time (its resume may come).
  void Disconnect(PeerId peer, double now, bool goodbye = false);
  // Runs what is due by `now`: handshake time-outs, fight decisions and seats held too long.
  void Tick(double now);

  // What to send, in order; and the peers to disconnect once their messages are out.
  std::vector<Outgoing> TakeOutgoing();
  // The same into `into` (emptied first), trading buffers so neither side allocates each turn.
  void TakeOutgoing(std::vector<Outgoing>& into);
  std::vector<PeerId> TakeDisconnects();

  const Stats& stats() const { return stats_; }
  size_t RoomCount() const { return rooms_.size(); }
  size_t ClientCount() const { return clients_.size(); }

 private:
  struct Client {
    PeerId peer;
    std::string address;
    double connectedAt;
    TokenBucket messages;
    TokenBucket strikes;  // refusals a client may make before it is dropped
    SlidingWindow joinsByName;
    SlidingWindow signIns;
    bool greeted = false;
    bool dropping = false;
    std::string nickname;
    std::string game;  // game version: the lobby it belongs to
    std::optional<LobbyView> lobby;  // in the lobby: what it has been told of the room list
    Room* room = nullptr;
    int32_t actor = 0;
    std::optional<AccountId> account;  // signed in with a live session; a guest otherwise
  };
  using Result = wire::Rule;  // a refusal's rule, or nothing when the message was taken
  using RoomKey = std::pair<std::string, std::string>;  // game version, room name

  // One handler per message kind: validate, apply, reply.
  Result Handle(Client& c, const wire::HelloT& m, double now);
  Result Handle(Client& c, const wire::SetNicknameT& m, double now);
  Result Handle(Client& c, const wire::JoinLobbyT& m, double now);
  Result Handle(Client& c, const wire::LeaveLobbyT& m, double now);
  Result Handle(Client& c, const wire::CreateRoomT& m, double now);
  Result Handle(Client& c, const wire::JoinRoomT& m, double now);
  Result Handle(Client& c, const wire::JoinRandomRoomT& m, double now);
  Result Handle(Client& c, const wire::LeaveRoomT& m, double now);
  Result Handle(Client& c, const wire::SetPlayerPropertiesT& m, double now);
  Result Handle(Client& c, const wire::SetRoomPropertiesT& m, double now);
  Result Handle(Client& c, const wire::SetRoomFlagsT& m, double now);
  // The bulk of the traffic, read in place from the verified buffer.
  Result Handle(Client& c, const wire::Rpc& m, double now);
  Result Handle(Client& c, const wire::Pose& m, double now);
  Result Handle(Client& c, const wire::InstantiateT& m, double now);
  Result Handle(Client& c, const wire::DestroyT& m, double now);
  Result Handle(Client& c, const wire::DestroyAllT& m, double now);
  Result Handle(Client& c, const wire::LoadSceneT& m, double now);
  Result Handle(Client& c, const wire::TimeRequestT& m, double now);
  Result Handle(Client& c, const wire::FightContactT& m, double now);
  Result Handle(Client& c, const wire::FightSpeedsT& m, double now);
  Result Handle(Client& c, const wire::ResumeT& m, double now);
  Result Handle(Client& c, const wire::SignInT& m, double now);

  Result Dispatch(Client& c, const wire::PacketT& packet, double now);
  // Counts and logs a refused message; Refuse also takes a strike and drops a client that
  // has none left.
  void Count(const Client& c, const std::string& message, const std::string& rule);
  void Refuse(Client& c, const std::string& message, const std::string& rule, double now);
  // A fight rule's refusal: the message is dropped, counted and logged, but takes no strike.
  // True when `rule` refused it.
  bool Dismiss(const Client& c, const std::string& message, const Result& rule);
  void Drop(Client& c, const std::string& reason, double now);
  void Fail(Client& c, wire::Operation operation, wire::Failure failure, const std::string& message);
  // Sends the client to `host` with a ticket for `name`; fails the operation when no ticket
  // can be had.
  void Redirect(Client& c, wire::Operation operation, const std::string& name, const cluster::Endpoint& host);
  // Takes the client's ticket for `operation` on `name`; false (the operation failed with the
  // reason) when it is not one the directory issued for exactly that.
  bool TakeTicket(Client& c, wire::Operation operation, const std::string& name, const std::string& ticket);
  // With a shared directory: false (the operation failed with the reason) while it is away.
  bool DirectoryReachable(Client& c, wire::Operation operation);
  // Tells lobby clients of other processes' room changes, and reports this one's load.
  void ShareDirectory(double now);

  void EnterRoom(Client& c, Room& room, const wire::Properties& own);
  // The room's state for `member`, then what of its buffer it has not seen: everything for a
  // joiner, the objects and the calls kept since it went away for a resume.
  void SendRoomState(PeerId peer, const Room& room, const Member& member, bool resumed);
  void LeaveRoom(Client& c, double now);
  void HoldSeat(Client& c, double now);
  // Takes `actor` out of `room` as a leaver; the room goes when no member is left connected.
  void RemoveMember(Room& room, int32_t actor);
  std::string NewToken();
  void RemoveObjects(Room& room, const std::function<bool(const NetObject&)>& which);
  void PublishRoom(Room& room, bool removed = false);
  // A room's new lobby row, for every lobby member of `game` whose view holds or takes it.
  void OfferToLobby(const std::string& game, const wire::RoomInfoT& row);
  void FlushLobby();  // each lobby member's gathered changes, as one update
  void LeaveLobby(Client& c);
  std::unique_ptr<wire::RoomInfoT> Info(const Room& room) const;
  std::unique_ptr<wire::MemberT> MemberMessage(const Member& member) const;
  Result CheckPlayerProperties(const Client& c, const wire::SetPlayerPropertiesT& m) const;
  Result CheckPlayerValues(const wire::Properties& properties) const;
  Result CheckBufferRoom(const Room& room) const;
  Result CheckViewAccess(const Client& c, const wire::CallRow& call, int32_t view) const;
  // The fight rules of the match calls: speeds as tap steps, claims as a decided fight implies.
  Result CheckFightCall(const Client& c, const wire::Rpc& m, double now);
  Result CheckScores(Room& room, int32_t actor, const wire::Properties& properties);
  // Gives the winner's account, when it has one, its cut in the room's current match.
  void RecordCut(const Room& room, int32_t winner);

  void Send(PeerId peer, wire::Bytes packet, uint8_t channel = wire::kReliableChannel, bool reliable = true);
  void SendShared(PeerId peer, std::shared_ptr<const wire::Bytes> packet, uint8_t channel, bool reliable);
  // To every member of the room but `except` (an actor, 0 for none).
  void Broadcast(const Room& room, std::shared_ptr<const wire::Bytes> packet, int32_t except = 0,
                 uint8_t channel = wire::kReliableChannel, bool reliable = true);
  void Broadcast(const Room& room, wire::Bytes packet, int32_t except = 0);

  Client* FindClient(PeerId peer);
  std::string Who(const Client& c) const;

  wire::Limits limits_;
  Log log_;
  Stats stats_;
  std::map<PeerId, Client> clients_;
  std::map<RoomKey, Room> rooms_;
  uint64_t roomSequence_ = 0;
  std::random_device random_;  // resume tokens: not to be guessed from earlier ones
  std::string instance_;       // this process among the server's runs, for match keys
  AccountDirectory* directory_ = nullptr;
  CutRecorder* cuts_ = nullptr;
  flatbuffers::FlatBufferBuilder builder_{256};  // reused by the relays, so they do not allocate it
  std::string accountsUrl_;
  cluster::RoomDirectory* roomDirectory_ = nullptr;
  double loadReportedAt_ = 0;
  uint64_t receivedAtReport_ = 0;
  double messageRate_ = 0;  // messages received a second, over the last whole second
  double lobbyFlushedAt_ = 0;
  std::set<PeerId> lobbyMembers_;  // the clients with a lobby view
  std::vector<Outgoing> outgoing_;
  std::vector<PeerId> disconnects_;
};

}  // namespace kite::server
