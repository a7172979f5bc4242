// The room directory on Redis, shared by every kite-server process started with the same
// --redis. Keys (every word passed as an argument, never formatted into a command):
//   kite:room:GAME\nNAME   "PROCESS\nHOST\nPORT\n" + the room's lobby row (an encoded RoomList
//                          of one RoomInfo), expiring unless its host keeps refreshing it
//   kite:rooms             set of the room keys, swept of expired ones by every process
//   kite:process:PROCESS   "HOST\nPORT\nCLIENTS\nROOMS\nMESSAGES_PER_SECOND\nMAX_CLIENTS", written
//                          as often as it is read (placement reads it) and expiring likewise
//   kite:processes         set of the process ids, swept likewise
//   kite:room-changes      stream of the room keys whose entries changed or went, one field
//                          "key" an entry, the last ten thousand kept
//   kite:ticket:HEX        "OPERATION\nGAME\nNAME\nNICKNAME", wire::kTicketSeconds, taken by GETDEL
// A killed process's rooms so vanish from every lobby within the expiry plus one whole read.
// Chosen: a process reads the change stream without blocking on its one connection rather than
// subscribing on a second, and reads the whole room set once a second besides, as rooms that
// expired announce nothing and a reader that fell behind the stream's length catches up so.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "server/cluster/redis_connection.h"
#include "server/cluster/room_directory.h"

namespace kite::server::cluster {

struct RedisDirectorySettings {
  Endpoint redis;
  Endpoint advertise;  // where clients reach this process
  // Chosen: a heartbeat a second and entries that live three, so a killed process's rooms are
  // gone from the lobby within about three and a half seconds while one lost beat is forgiven.
  double heartbeatSeconds = 1.0;
  double entrySeconds = 3.0;
  // Chosen: the other processes' room changes are read twenty times a second from the change
  // stream (a new room reaches every lobby within about 50 ms), the whole list once a second
  // (which also sees the rooms that expired, which no change announces), and the loads four
  // times a second.
  double refreshSeconds = 0.05;
  double wholeReadSeconds = 1.0;
  double loadSeconds = 0.25;
  // Chosen: a create or join waits this long at most for Redis before it is refused; on a
  // working network a round trip is well under a millisecond.
  double commandTimeoutSeconds = 0.25;
  // Chosen: a sent player reaches its room well within this even under load (a handshake and
  // a join); the host's row shows it a read later.
  double seatHeldSeconds = 2.0;
};

class RedisDirectory : public RoomDirectory {
 public:
  using Log = std::function<void(const std::string& line)>;
  // Starts the background worker, which dials Redis and keeps re-dialling while it is away.
  RedisDirectory(RedisDirectorySettings settings, Log log);
  ~RedisDirectory() override;

  bool Available() const override { return available_.load(); }
  Claim ClaimName(const std::string& game, const std::string& name) override;
  void Publish(const std::string& game, const wire::RoomInfoT& info) override;
  void Remove(const std::string& game, const std::string& name) override;
  std::vector<RemoteRoom> Rooms(const std::string& game) const override;
  std::optional<RemoteRoom> Find(const std::string& game, const std::string& name) override;
  void HoldSeat(const std::string& game, const std::string& name) override;
  std::vector<RoomChange> TakeChanges() override;
  void ReportLoad(const Load& load) override;
  std::optional<Endpoint> PlaceNewRoom(uint8_t maxPlayers) override;
  std::string IssueTicket(const Ticket& ticket) override;
  std::optional<Ticket> TakeTicket(const std::string& id, bool& reachable) override;

  const std::string& process() const { return process_; }

 private:
  struct Process {
    Endpoint endpoint;
    Load load;
  };
  struct Listed {
    RemoteRoom room;
    std::string row;  // the encoded lobby row, to tell a change
  };

  void Work();
  // One round with Redis: what changed here, the heartbeat when due, the others' rooms and
  // loads. False when the connection broke.
  bool Round(RedisConnection& redis, bool republish);
  bool ReadRooms(RedisConnection& redis);    // the whole list
  bool ReadChanges(RedisConnection& redis);  // the rooms the change stream names since the last read
  // The entries of `keys`, in order; nothing when the connection broke.
  static std::optional<std::vector<RedisReply>> Fetch(RedisConnection& redis, const std::vector<std::string>& keys);
  // Against what was read before: the change when room `key` is now `after` (null: gone), noted
  // in `changed` and its key in `moved`; false when nothing changed.
  bool Compare(const std::string& key, const Listed* after, std::vector<RoomChange>& changed,
               std::vector<std::string>& moved) const;
  // Under the lock: the changes for the server thread, and the held seats they overtake.
  void TakeIn(std::vector<RoomChange> changed, const std::vector<std::string>& moved);
  // Another process's room from its key and entry; nothing for ours or one not made yet.
  std::optional<Listed> ParseRoom(const std::string& key, const std::string& value) const;
  bool ReadProcesses(RedisConnection& redis);
  // The server thread's own connection, dialled when missing; null when Redis is away.
  RedisConnection* Sync();
  std::string Owner() const;  // the value prefix of this process's entries

  RedisDirectorySettings settings_;
  Log log_;
  std::string process_;
  std::atomic<bool> available_{false};
  std::atomic<bool> stop_{false};

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, std::string> own_;  // room key -> encoded lobby row
  std::set<std::string> dirty_;             // own room keys to write
  std::set<std::string> removed_;           // own room keys to delete
  Load load_;
  std::map<std::string, Listed> remote_;    // room key -> another process's room
  std::map<std::string, std::vector<double>> heldSeats_;  // room key -> when each held seat lapses
  std::vector<RoomChange> changes_;
  std::vector<Process> processes_;           // the others
  double lastBeat_ = -1e9;     // the worker's: steady-clock seconds of the last heartbeat
  double lastLoadWrite_ = -1e9;  // and of the last load written
  double lastWholeRead_ = -1e9;  // and of the last read of the whole list
  std::string changesSeen_ = "0-0";  // the worker's: the change stream's last entry read

  std::unique_ptr<RedisConnection> sync_;  // the server thread's
  std::random_device random_;              // tickets: not to be guessed from earlier ones
  std::thread worker_;
};

}  // namespace kite::server::cluster
