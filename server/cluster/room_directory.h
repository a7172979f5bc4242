// The lobby shared by several kite-server processes: which process hosts which room, each
// process's load, and the tickets that send a client from one process to another. The Server
// calls it on its own thread. Without one (the embedded default) a process's own rooms are
// the whole lobby.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wire/codec.h"
#include "wire/endpoint.h"

namespace kite::server::cluster {

using Endpoint = wire::Endpoint;

// A room of another process, as its host last published it.
struct RemoteRoom {
  std::string game;  // game version
  std::string name;
  Endpoint host;
  std::shared_ptr<const wire::RoomInfoT> info;  // players, maximum, open, visible, lobby properties
};

struct RoomChange {
  std::string game;
  std::shared_ptr<const wire::RoomInfoT> info;  // removed set when the room went
};

struct Load {
  size_t clients = 0;
  size_t rooms = 0;
  double messagesPerSecond = 0;
  size_t maxClients = 0;  // the process's limit; 0 when not known
};

enum class TicketOperation : uint8_t { Create, Join };

struct Ticket {
  TicketOperation operation = TicketOperation::Join;
  std::string game;
  std::string name;
  std::string nickname;
  bool operator==(const Ticket&) const = default;
};

enum class Claim : uint8_t { Held, Taken, Unreachable };

class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;

  // Whether the shared directory answers now. While it does not, creates and joins that need
  // it are refused; rooms already open go on.
  virtual bool Available() const = 0;
  // Claims a room name of `game` for this process, unique across every process.
  virtual Claim ClaimName(const std::string& game, const std::string& name) = 0;
  // This process's room as it is now (`info` its lobby row), or its removal. Never waits on
  // the directory: kept and re-published by itself once the directory is back.
  virtual void Publish(const std::string& game, const wire::RoomInfoT& info) = 0;
  virtual void Remove(const std::string& game, const std::string& name) = 0;
  // Other processes' rooms of `game`, as last read.
  virtual std::vector<RemoteRoom> Rooms(const std::string& game) const = 0;
  // Another process's room by name, asking the directory when it was not read yet (a room
  // made a moment ago); nothing when there is none or the directory is away.
  virtual std::optional<RemoteRoom> Find(const std::string& game, const std::string& name) = 0;
  // A player was sent on to this room of another process: until its host's row moves, or a
  // moment passes, the seat counts as taken in Rooms(), so the next random join looks elsewhere
  // rather than at a room it would find full.
  virtual void HoldSeat(const std::string& game, const std::string& name) = 0;
  // Other processes' rooms added, changed or removed since the last call.
  virtual std::vector<RoomChange> TakeChanges() = 0;
  // This process's load, reported to the others.
  virtual void ReportLoad(const Load& load) = 0;
  // The process a new room of `maxPlayers` should go to, or nothing for this one. The process
  // chosen counts the room at once, until its next report.
  virtual std::optional<Endpoint> PlaceNewRoom(uint8_t maxPlayers) = 0;
  // A single-use ticket for `ticket`, or "" when the directory cannot be reached.
  virtual std::string IssueTicket(const Ticket& ticket) = 0;
  // The ticket's terms, taking it so it cannot be used again; nothing for an unknown, used or
  // expired one (or when the directory cannot be reached: `reachable` says which).
  virtual std::optional<Ticket> TakeTicket(const std::string& id, bool& reachable) = 0;
};

}  // namespace kite::server::cluster
