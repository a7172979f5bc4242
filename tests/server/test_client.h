// A small client of the kite service for protocol tests: ENet on loopback and src/wire, every
// wait bounded by wall-clock time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "wire/codec.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace kite::server::testing {

constexpr double kWaitSeconds = 5.0;

class TestClient {
 public:
  // Connects to 127.0.0.1:port; connected() tells whether it did within the time-out.
  explicit TestClient(uint16_t port);
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  bool connected() const { return peer_ != nullptr && connected_; }
  bool disconnected() const { return disconnected_; }

  // Hello with our application id and protocol version (unless changed), then waits for
  // Welcome; false when refused or unanswered.
  bool Greet(const std::string& nickname, const std::string& game = "1.0",
             uint32_t protocol = wire::kProtocolVersion, const std::string& app = wire::kApplicationId);

  template <typename Message>
  void Send(Message message, uint8_t channel = wire::kReliableChannel, bool reliable = true) {
    SendBytes(wire::Encode(std::move(message)), channel, reliable);
  }
  void SendBytes(const wire::Bytes& bytes, uint8_t channel = wire::kReliableChannel, bool reliable = true);

  // Takes what has arrived without waiting (a client that only sends must still answer).
  void Poll() { Service(0); }

  // Services the connection until `done` holds or `seconds` pass; answers `done()`.
  bool PumpUntil(const std::function<bool()>& done, double seconds = kWaitSeconds);

  // The first message of type M not taken yet (that `match` accepts), waiting for it; it is
  // taken, and lastIndex() tells its place in the order of arrival.
  template <typename Message>
  std::optional<Message> WaitFor(const std::function<bool(const Message&)>& match = nullptr,
                                 double seconds = kWaitSeconds) {
    std::optional<Message> found;
    PumpUntil([&] {
      for (Entry& entry : inbox_) {
        const Message* m = entry.taken ? nullptr : wire::As<Message>(entry.packet);
        if (!m || (match && !match(*m))) continue;
        entry.taken = true;
        lastIndex_ = entry.index;
        found = *m;
        return true;
      }
      return false;
    }, seconds);
    return found;
  }
  size_t lastIndex() const { return lastIndex_; }

  // How many messages of type M arrived so far, taken or not.
  template <typename Message>
  size_t Count() const {
    size_t n = 0;
    for (const Entry& entry : inbox_) n += wire::As<Message>(entry.packet) != nullptr;
    return n;
  }

  // True when any packet that arrived so far holds `text` among its bytes.
  bool ReceivedBytesHold(const std::string& text) const { return raw_.find(text) != std::string::npos; }

  // Stops answering the server (as a phone that lost its network would).
  void Stall() { stalled_ = true; }

  // Room helpers: each sends the request and waits for RoomJoined (or OperationFailed).
  std::optional<wire::RoomJoinedT> Create(const std::string& name, uint8_t maxPlayers = 2, bool visible = true,
                                          wire::Properties properties = {}, std::vector<uint16_t> lobbyKeys = {});
  std::optional<wire::RoomJoinedT> Join(const std::string& name, wire::Properties own = {});
  std::optional<wire::RoomJoinedT> JoinRandom();
  std::optional<wire::OperationFailedT> Failure();
  bool JoinLobby();
  // Switches the room open or closed and visible or hidden; nothing leaves a flag as it is.
  void SetRoomFlags(std::optional<bool> open, std::optional<bool> visible);

  // Instantiates the player template and answers its view id (0 when no answer came).
  int32_t Instantiate();
  void Call(int32_t view, const std::string& call, wire::Values args);
  void Call(int32_t view, const std::string& call, wire::Target target, wire::Values args);
  // The next relayed call named `call`.
  std::optional<wire::RpcEventT> WaitForCall(const std::string& call, double seconds = kWaitSeconds);

  int32_t actor = 0;

 private:
  struct Entry {
    wire::PacketT packet;
    size_t index;
    bool taken = false;
  };
  void Service(uint32_t waitMs);
  // Waits for the answer to a create or join: the RoomJoined, or nothing on OperationFailed
  // (left for Failure() to take) or on a shared lobby's Redirect (left for WaitFor).
  std::optional<wire::RoomJoinedT> AwaitJoin();
  template <typename Message>
  bool Waiting() const {
    for (const Entry& entry : inbox_)
      if (!entry.taken && wire::As<Message>(entry.packet)) return true;
    return false;
  }

  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  bool disconnected_ = false;
  bool stalled_ = false;
  std::deque<Entry> inbox_;
  std::string raw_;  // every packet's bytes, one after another
  size_t arrived_ = 0;
  size_t lastIndex_ = 0;
  uint32_t nextRequest_ = 1;
};

}  // namespace kite::server::testing
