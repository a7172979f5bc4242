/*
 * Shares one lobby among several server processes through Redis, using two threads that each have
 * their own connection. The server thread records this process's rooms, removals and load under
 * mutex_ and answers listings from memory; only claims, tickets and lookups of rooms not yet read
 * wait on Redis. The worker runs rounds that write what was recorded, renew entries before they
 * expire and read what the other processes wrote, then stores that under the same mutex for the
 * server thread to collect. Ownership is tested by scripts inside Redis, so a process never
 * overwrites another's live room entry.
 */
#include "server/cluster/redis_directory.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <sstream>

namespace kite::server::cluster {

namespace {

constexpr char kRooms[] = "kite:rooms";
constexpr char kProcesses[] = "kite:processes";
constexpr double kDialSeconds = 0.5;
// A process within this many clients of the least loaded, or a sixteenth more, counts as it.
constexpr size_t kPlacementSlackClients = 2;
constexpr size_t kPlacementSlackShare = 16;

// Writes an entry only while it is free or already this process's, so a name two processes
// ask for at once goes to one of them, and a name taken by another during an outage stays its.
// A write that changes the entry is announced on the change stream (a heartbeat's is not).
constexpr char kPutIfMine[] =
    "local v = redis.call('GET', KEYS[1]) "
    "if v == false or string.sub(v, 1, string.len(ARGV[1])) == ARGV[1] then "
    "redis.call('SET', KEYS[1], ARGV[2], 'PX', ARGV[3]) redis.call('SADD', KEYS[2], KEYS[1]) "
    "if v ~= ARGV[2] then redis.call('XADD', KEYS[3], 'MAXLEN', '~', ARGV[4], '*', 'key', KEYS[1]) end "
    "return 1 end "
    "return 0";
// An entry that has expired or now belongs to another process is left alone, so a late removal
// cannot take down a room opened since under the same name. The answer is 1 either way; Round only
// looks at whether a reply came.
constexpr char kDeleteIfMine[] =
    "local v = redis.call('GET', KEYS[1]) "
    "if v and string.sub(v, 1, string.len(ARGV[1])) == ARGV[1] then "
    "redis.call('DEL', KEYS[1]) redis.call('SREM', KEYS[2], KEYS[1]) "
    "redis.call('XADD', KEYS[3], 'MAXLEN', '~', ARGV[2], '*', 'key', KEYS[1]) end return 1";
constexpr char kChanges[] = "kite:room-changes";
// Chosen: ten thousand changes back: a reader that falls further behind catches up with its
// next full read.
constexpr char kChangesKept[] = "10000";

constexpr char kRoomPrefix[] = "kite:room:";
// sizeof counts the terminating zero, hence the minus one: the prefix is 10 characters, and a
// key's game starts at index 10.
constexpr size_t kRoomPrefixChars = sizeof kRoomPrefix - 1;

std::string RoomKey(const std::string& game, const std::string& name) { return kRoomPrefix + game + "\n" + name; }

// Redis takes PX as a whole number of milliseconds: 0.25 becomes "250". Fractions are cut off, so
// a duration under a millisecond would give "0", which Redis refuses as an expiry.
std::string Millis(double seconds) { return std::to_string(static_cast<long long>(seconds * 1000)); }

// Splits off at most `count` lines and sets `rest` to the index just after the last one taken.
// Only text ended by a line break counts as a line: "a\nb\nc\nd" with count 3 gives a, b, c and
// rest 6, while "a\nb" gives just a and rest 2. Callers compare the size of the result to detect a
// short entry.
std::vector<std::string> Lines(const std::string& text, size_t count, size_t& rest) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (lines.size() < count) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  rest = at;
  return lines;
}

// The whole text must be digits: an empty string, "12x", "-1" or a value too large for 64 bits
// gives nothing rather than a partial number.
std::optional<uint64_t> Number(const std::string& text) {
  uint64_t value = 0;
  auto [at, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || at != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<Endpoint> ReadEndpoint(const std::string& host, const std::string& port) {
  std::optional<uint64_t> number = Number(port);
  // The range is tested on the 64-bit value before the cast below, which would otherwise turn
  // 65537 into port 1.
  if (host.empty() || !number || *number == 0 || *number > 65535) return std::nullopt;
  return Endpoint{host, static_cast<uint16_t>(*number)};
}

// The row is a RoomList holding one room, so it passes through the same encoder and decoder as a
// lobby message; DecodeRow insists on exactly one.
wire::Bytes EncodeRow(const wire::RoomInfoT& info) {
  wire::RoomListT list;
  list.rooms.push_back(std::make_unique<wire::RoomInfoT>(info));
  return wire::Encode(std::move(list));
}

// Another process's lobby row, verified as any received message is.
std::shared_ptr<const wire::RoomInfoT> DecodeRow(std::span<const uint8_t> bytes) {
  std::optional<wire::PacketT> packet = wire::Decode(bytes);
  if (!packet || packet->body.type != wire::Body::RoomList) return nullptr;
  wire::RoomListT* list = packet->body.AsRoomList();
  if (list->rooms.size() != 1 || !list->rooms[0]) return nullptr;
  return std::shared_ptr<const wire::RoomInfoT>(std::move(list->rooms[0]));
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Accepts just the form IssueTicket writes, lower-case hex of the fixed length, so other text from
// a client is turned away without a round trip to Redis.
bool IsTicketId(const std::string& id) {
  if (id.size() != wire::kTicketChars) return false;
  for (char ch : id)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  return true;
}

}  // namespace

RedisDirectory::RedisDirectory(RedisDirectorySettings settings, Log log)
    : settings_(std::move(settings)), log_(std::move(log)) {
  // Sixteen hex digits and the terminating zero. The id is drawn anew at each start, so a
  // restarted process does not own its earlier entries: those names answer Taken until they
  // expire.
  char id[17];
  std::snprintf(id, sizeof id, "%08x%08x", random_(), random_());
  process_ = id;
  // Started last, as the worker reads process_ without a lock; the id must be complete by now and
  // must not change afterwards.
  worker_ = std::thread([this] { Work(); });
}

RedisDirectory::~RedisDirectory() {
  {
    // Setting stop_ under the mutex keeps the worker from testing its wait condition just before
    // the change and then sleeping through the notify. Rooms still published are not deleted here;
    // their entries expire by themselves.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

// The line break belongs to the prefix the scripts compare, so an id matches only as a whole and
// never as the beginning of a longer one.
std::string RedisDirectory::Owner() const { return process_ + "\n"; }

// ---- the server thread ----

RedisConnection* RedisDirectory::Sync() {
  // available_ is the worker's verdict. Returning here during an outage spares the server thread a
  // dial that could block it; the worker does the re-dialling.
  if (!available_) return nullptr;
  // A connection that broke in an earlier command is replaced on the next call, so a failed
  // command is not repeated but the one after it gets a new connection.
  if (sync_ && sync_->broken()) sync_.reset();
  if (!sync_) {
    std::string error;
    sync_ = RedisConnection::Connect(settings_.redis.host, settings_.redis.port, settings_.commandTimeoutSeconds,
                                     error);
  }
  return sync_.get();
}

Claim RedisDirectory::ClaimName(const std::string& game, const std::string& name) {
  RedisConnection* redis = Sync();
  if (!redis) return Claim::Unreachable;
  // The value ends where the lobby row would begin. ParseRoom ignores an entry without a row, so
  // the name is reserved but not listed anywhere until Publish adds the row. If no Publish
  // follows, the claim lapses after entrySeconds.
  std::string value = Owner() + settings_.advertise.host + "\n" + std::to_string(settings_.advertise.port) + "\n";
  std::optional<RedisReply> reply = redis->Command(
      {"EVAL", kPutIfMine, "3", RoomKey(game, name), kRooms, kChanges, Owner(), value, Millis(settings_.entrySeconds),
       kChangesKept});
  if (!reply || reply->IsError()) return Claim::Unreachable;
  // The script answers 1 for a free name and also for one this process already holds, so claiming
  // twice gives Held both times.
  return reply->integer == 1 ? Claim::Held : Claim::Taken;
}

void RedisDirectory::Publish(const std::string& game, const wire::RoomInfoT& info) {
  wire::Bytes row = EncodeRow(info);
  std::string key = RoomKey(game, info.name);
  {
    std::lock_guard lock(mutex_);
    own_[key].assign(row.begin(), row.end());
    dirty_.insert(key);
    // A key must not stay in both sets: Round writes before it deletes, so a room removed and
    // quickly published again would be written and then deleted.
    removed_.erase(key);
  }
  wake_.notify_all();
}

void RedisDirectory::Remove(const std::string& game, const std::string& name) {
  std::string key = RoomKey(game, name);
  {
    std::lock_guard lock(mutex_);
    own_.erase(key);
    // Every key in dirty_ must also be in own_, as Round looks its row up there; a leftover key
    // would make it write an empty row.
    dirty_.erase(key);
    removed_.insert(key);
  }
  wake_.notify_all();
}

std::vector<RemoteRoom> RedisDirectory::Rooms(const std::string& game) const {
  const double now = SteadySeconds();
  std::lock_guard lock(mutex_);
  std::vector<RemoteRoom> rooms;
  for (const auto& [key, listed] : remote_) {
    if (listed.room.game != game) continue;
    rooms.push_back(listed.room);
    auto held = heldSeats_.find(key);
    if (held == heldSeats_.end()) continue;
    // Lapsed seats are skipped but not erased, since this method is const; HoldSeat and the worker
    // do the erasing.
    int32_t seats = static_cast<int32_t>(std::count_if(held->second.begin(), held->second.end(),
                                                       [&](double lapses) { return lapses > now; }));
    if (seats == 0) continue;
    // The listed info is shared with earlier callers and with queued changes, so the seats are
    // added to a copy. With a maximum of 4, 3 players and 2 held seats, the copy shows 4.
    auto info = std::make_shared<wire::RoomInfoT>(*listed.room.info);
    info->players = std::min<int32_t>(info->max_players, info->players + seats);
    rooms.back().info = std::move(info);
  }
  return rooms;
}

void RedisDirectory::HoldSeat(const std::string& game, const std::string& name) {
  const std::string key = RoomKey(game, name);
  const double now = SteadySeconds();
  std::lock_guard lock(mutex_);
  std::vector<double>& seats = heldSeats_[key];
  // Dropping lapsed seats before adding one keeps the list from growing for a room that players
  // are sent to again and again.
  std::erase_if(seats, [&](double lapses) { return lapses <= now; });
  seats.push_back(now + settings_.seatHeldSeconds);
}

std::optional<RemoteRoom> RedisDirectory::Find(const std::string& game, const std::string& name) {
  const std::string key = RoomKey(game, name);
  {
    // The lock covers only the lookup in memory. Holding it across the GET below would stall the
    // worker for a whole round trip.
    std::lock_guard lock(mutex_);
    auto it = remote_.find(key);
    if (it != remote_.end()) return it->second.room;
  }
  RedisConnection* redis = Sync();
  std::optional<RedisReply> entry;
  if (redis) entry = redis->Command({"GET", key});
  if (!entry || entry->kind != RedisReply::Kind::String) return std::nullopt;
  // ParseRoom gives nothing for this process's own rooms, so Find does not report them. The room
  // found is not put into remote_, which only the worker may write; the worker's own reads will
  // list it.
  std::optional<Listed> listed = ParseRoom(key, entry->text);
  if (!listed) return std::nullopt;
  return listed->room;
}

std::vector<RoomChange> RedisDirectory::TakeChanges() {
  std::lock_guard lock(mutex_);
  // Hands over the queue and leaves it empty in one step under the lock, so each change is
  // delivered once.
  return std::exchange(changes_, {});
}

void RedisDirectory::ReportLoad(const Load& load) {
  std::lock_guard lock(mutex_);
  load_ = load;
}

// Chosen: a room stays here while this process has about as few clients as the least loaded
// (within kPlacementSlack: a redirect costs the player a second connection); else it goes to
// one drawn from the processes that near the least. Loads are reports a moment old, so a
// burst of creates between two reports would all land on one process; the process drawn
// counts each room at once instead, and the draw spreads what the other lobbies send meanwhile.
std::optional<Endpoint> RedisDirectory::PlaceNewRoom(uint8_t maxPlayers) {
  std::lock_guard lock(mutex_);
  size_t least = load_.clients;
  for (const Process& p : processes_) least = std::min(least, p.load.clients);
  // With a least load of 10 the share is 10 / 16 = 0, so the fixed 2 applies and near is 12; with
  // 100 the share is 6 and near is 106.
  const size_t near = least + std::max(kPlacementSlackClients, least / kPlacementSlackShare);
  if (load_.clients <= near) return std::nullopt;
  // One whose limit the room's players would pass would refuse them at the door.
  auto hasRoom = [&](const Load& l) { return l.maxClients == 0 || l.clients + maxPlayers <= l.maxClients; };
  std::vector<Process*> candidates;
  for (Process& p : processes_)
    if (p.load.clients <= near && hasRoom(p.load)) candidates.push_back(&p);
  // When every process near the least is too full for the room, it stays here even though this
  // process is busier.
  if (candidates.empty()) return std::nullopt;
  Process& to = *candidates[random_() % candidates.size()];
  // The entry is changed in place, so the next call already sees it. A process at 10 clients given
  // a room for 8 counts as 18 and drops out while another stands at 10. ReadProcesses later
  // replaces the estimate with the reported load.
  to.load.clients += maxPlayers;
  to.load.rooms += 1;
  return to.endpoint;
}

std::string RedisDirectory::IssueTicket(const Ticket& ticket) {
  RedisConnection* redis = Sync();
  if (!redis) return "";
  char id[wire::kTicketChars + 1];
  // Four draws of eight hex digits make 32 characters. wire::kTicketChars must equal that, as it
  // sizes this buffer and is the length IsTicketId requires.
  std::snprintf(id, sizeof id, "%08x%08x%08x%08x", random_(), random_(), random_(), random_());
  std::string terms = std::string(ticket.operation == TicketOperation::Create ? "create" : "join") + "\n" +
                      ticket.game + "\n" + ticket.name + "\n" + ticket.nickname;
  std::optional<RedisReply> reply = redis->Command(
      {"SET", std::string("kite:ticket:") + id, terms, "PX", Millis(wire::kTicketSeconds)});
  if (!reply || reply->IsError()) return "";
  return id;
}

std::optional<Ticket> RedisDirectory::TakeTicket(const std::string& id, bool& reachable) {
  reachable = true;
  if (!IsTicketId(id)) return std::nullopt;
  RedisConnection* redis = Sync();
  std::optional<RedisReply> reply;
  // GETDEL reads and deletes in one step, so when two processes present the same ticket at once
  // only one gets the terms.
  if (redis) reply = redis->Command({"GETDEL", "kite:ticket:" + id});
  if (!reply || reply->IsError()) {
    reachable = false;
    return std::nullopt;
  }
  // A nil reply means an unknown, used or expired ticket. `reachable` stays true, which lets the
  // caller tell it from an outage.
  if (reply->kind != RedisReply::Kind::String) return std::nullopt;
  size_t rest = 0;
  std::vector<std::string> lines = Lines(reply->text, 3, rest);
  if (lines.size() != 3 || (lines[0] != "create" && lines[0] != "join")) return std::nullopt;
  Ticket ticket;
  ticket.operation = lines[0] == "create" ? TicketOperation::Create : TicketOperation::Join;
  ticket.game = lines[1];
  ticket.name = lines[2];
  // The nickname is everything after the third line break, so it may contain line breaks itself.
  ticket.nickname = reply->text.substr(rest);
  return ticket;
}

// ---- the worker ----

void RedisDirectory::Work() {
  const std::string where = settings_.redis.host + ":" + std::to_string(settings_.redis.port);
  std::unique_ptr<RedisConnection> redis;
  // Keeps an outage to one log line instead of one for every failed dial; it is cleared once a
  // round has succeeded again.
  bool outageLogged = false;
  while (!stop_) {
    bool republish = false;
    if (!redis) {
      std::string error;
      redis = RedisConnection::Connect(settings_.redis.host, settings_.redis.port, kDialSeconds, error);
      // A new connection calls for a full round: entries may have expired or been lost during the
      // outage, so all of own_ is written again and the whole room list is read.
      republish = redis != nullptr;
      if (!redis && !outageLogged) {
        log_("room directory at " + where + " unreachable: " + error + "; retrying");
        outageLogged = true;
      }
    }
    if (redis) {
      // Chosen: the others' rooms stay listed as last read while Redis is away; joins to them
      // are refused meanwhile, and the first read after it is back corrects the list.
      if (!Round(*redis, republish)) {
        log_("room directory lost: " + redis->error() + "; retrying");
        redis.reset();
        available_ = false;
        outageLogged = true;
      } else if (!available_) {
        // Set only after a complete round, so claims and tickets are not attempted until this
        // process's rooms are written and the others' are read.
        available_ = true;
        outageLogged = false;
        // own_ is read for the message, so log_ runs with mutex_ held here. The callback must not
        // call back into a method of this class that locks it.
        std::lock_guard lock(mutex_);
        log_("room directory reachable at " + where + " as process " + process_ + "; " +
             std::to_string(own_.size()) + " rooms published");
      }
    }
    std::unique_lock lock(mutex_);
    // With a connection, a publish or removal ends the wait at once; otherwise refreshSeconds
    // paces the reads. Without one the condition ignores pending work, which would stay pending
    // and turn the re-dialling into a busy loop.
    wake_.wait_for(lock, std::chrono::duration<double>(settings_.refreshSeconds),
                   [&] { return stop_.load() || (redis && (!dirty_.empty() || !removed_.empty())); });
  }
}

bool RedisDirectory::Round(RedisConnection& redis, bool republish) {
  const double now = SteadySeconds();
  // Uses the time at the start of the round. heartbeatSeconds must stay well below entrySeconds,
  // or live rooms would expire between beats.
  const bool beat = republish || now - lastBeat_ >= settings_.heartbeatSeconds;
  std::map<std::string, std::string> write;
  std::set<std::string> remove;
  Load load;
  {
    // Takes a snapshot and lets go of the lock before any network traffic, so Publish and Remove
    // never wait for Redis. What they record meanwhile goes into the next round.
    std::lock_guard lock(mutex_);
    if (beat) {
      write = own_;
    } else {
      for (const std::string& key : dirty_) write[key] = own_[key];
    }
    dirty_.clear();
    remove = std::exchange(removed_, {});
    load = load_;
  }
  const std::string prefix = Owner() + settings_.advertise.host + "\n" + std::to_string(settings_.advertise.port) + "\n";
  const std::string ttl = Millis(settings_.entrySeconds);
  bool ok = true;
  for (const auto& [key, row] : write) {
    std::optional<RedisReply> reply =
        redis.Command({"EVAL", kPutIfMine, "3", key, kRooms, kChanges, Owner(), prefix + row, ttl, kChangesKept});
    // A missing reply means the connection failed and ends the round. An error or a refusal
    // concerns this one room: it is logged, the rest go on, and the room stays in own_ to be tried
    // at the next heartbeat.
    if (!reply) {
      ok = false;
      break;
    }
    if (reply->IsError())
      log_("room directory refused our room " + key.substr(kRoomPrefixChars) + ": " + reply->text);
    else if (reply->integer == 0)
      log_("room directory: another process holds the name of our room " + key.substr(kRoomPrefixChars));
  }
  for (const std::string& key : remove) {
    if (!ok) break;
    ok = redis.Command({"EVAL", kDeleteIfMine, "3", key, kRooms, kChanges, Owner(), kChangesKept}).has_value();
  }
  // The load goes out as often as the others read it, as their placements depend on it.
  const bool loadDue = beat || now - lastLoadWrite_ >= settings_.loadSeconds;
  if (ok && loadDue) {
    std::ostringstream entry;
    entry << settings_.advertise.host << "\n" << settings_.advertise.port << "\n" << load.clients << "\n"
          << load.rooms << "\n" << static_cast<uint64_t>(load.messagesPerSecond) << "\n" << load.maxClients;
    ok = redis.Command({"SET", "kite:process:" + process_, entry.str(), "PX", ttl}).has_value() &&
         redis.Command({"SADD", kProcesses, process_}).has_value();
    if (ok) {
      // Times are recorded only after both commands got a reply. A beat always makes the load due
      // as well, so lastBeat_ cannot be skipped on a successful beat.
      lastLoadWrite_ = now;
      if (beat) lastBeat_ = now;
    }
  }
  if (!ok) {
    // What was not written goes again with the next connection's full re-publish.
    std::lock_guard lock(mutex_);
    removed_.insert(remove.begin(), remove.end());
    return false;
  }
  const bool whole = republish || now - lastWholeRead_ >= settings_.wholeReadSeconds;
  if (!(whole ? ReadRooms(redis) : ReadChanges(redis))) return false;
  if (whole) lastWholeRead_ = now;
  return !loadDue || ReadProcesses(redis);
}

bool RedisDirectory::ReadRooms(RedisConnection& redis) {
  // Changes from here on are read again by the next round: reading one twice does no harm.
  std::optional<RedisReply> last = redis.Command({"XREVRANGE", kChanges, "+", "-", "COUNT", "1"});
  if (!last) return false;
  // Stays at the very beginning when the stream is empty, so the next ReadChanges sees the first
  // entry ever added.
  changesSeen_ = "0-0";
  if (last->kind == RedisReply::Kind::Array && !last->elements.empty() && !last->elements[0].elements.empty())
    changesSeen_ = last->elements[0].elements[0].text;
  std::optional<RedisReply> keys = redis.Command({"SMEMBERS", kRooms});
  if (!keys) return false;
  std::vector<std::string> names;
  for (const RedisReply& key : keys->elements) names.push_back(key.text);
  std::optional<std::vector<RedisReply>> values = Fetch(redis, names);
  if (!values) return false;
  std::map<std::string, Listed> seen;
  std::vector<std::string> expired;
  for (size_t i = 0; i < names.size() && i < values->size(); ++i) {
    // The key expired but its name is still in the set, since Redis does not expire members of a
    // set. It is swept below.
    if ((*values)[i].IsNil()) {
      expired.push_back(names[i]);
      continue;
    }
    if (std::optional<Listed> listed = ParseRoom(names[i], (*values)[i].text)) seen[names[i]] = std::move(*listed);
  }
  for (const std::string& key : expired)
    if (!redis.Command({"SREM", kRooms, key})) return false;

  // Only this thread writes remote_, so it is compared without the lock, which is held just to
  // swap the new list in: the server thread waits on it, and the old list is freed after.
  std::vector<RoomChange> changed;
  std::vector<std::string> moved;
  // Rooms listed before and absent now are reported as removed. This catches expired rooms, which
  // ReadChanges cannot see.
  for (const auto& [key, listed] : remote_)
    if (!seen.count(key)) Compare(key, nullptr, changed, moved);
  for (const auto& [key, listed] : seen) Compare(key, &listed, changed, moved);
  // The lock is declared after `seen`, so on return it is released first and the old list, now in
  // `seen`, is destroyed without holding up the server thread.
  std::lock_guard lock(mutex_);
  TakeIn(std::move(changed), moved);
  std::erase_if(heldSeats_, [&](const auto& held) { return !seen.count(held.first); });
  remote_.swap(seen);
  return true;
}

bool RedisDirectory::ReadChanges(RedisConnection& redis) {
  // XREAD's answer: nil, or [[stream, [[id, [field, value, ...]], ...]]].
  std::optional<RedisReply> reply = redis.Command({"XREAD", "COUNT", kChangesKept, "STREAMS", kChanges, changesSeen_});
  if (!reply) return false;
  if (reply->IsError()) {
    log_("room directory: the change stream answered " + reply->text);
    lastWholeRead_ = -1e9;  // read it all next round instead
    return true;
  }
  // A set, so a room that changed five times since the last read is fetched once, and its current
  // entry is what counts.
  std::set<std::string> keys;
  for (const RedisReply& stream : reply->elements) {
    if (stream.elements.size() != 2) continue;
    for (const RedisReply& entry : stream.elements[1].elements) {
      if (entry.elements.size() != 2) continue;
      // Moves forward even past an entry without a usable key, so that entry is not read again. If
      // the fetch below fails, the reconnect's whole read makes up for the skipped changes.
      changesSeen_ = entry.elements[0].text;
      const std::vector<RedisReply>& fields = entry.elements[1].elements;
      for (size_t f = 0; f + 1 < fields.size(); f += 2)
        if (fields[f].text == "key" && fields[f + 1].text.starts_with(kRoomPrefix)) keys.insert(fields[f + 1].text);
    }
  }
  const std::vector<std::string> names(keys.begin(), keys.end());
  std::optional<std::vector<RedisReply>> values = Fetch(redis, names);
  if (!values) return false;
  std::vector<RoomChange> changed;
  std::vector<std::string> moved;
  std::map<std::string, std::optional<Listed>> now;  // room key -> its entry, or gone
  for (size_t i = 0; i < names.size(); ++i) {
    std::optional<Listed> listed;
    if (i < values->size() && (*values)[i].kind == RedisReply::Kind::String)
      listed = ParseRoom(names[i], (*values)[i].text);
    // This process's own changes come back through the stream too. ParseRoom gives nothing for
    // them and remote_ does not hold them, so Compare finds no change. A name that passed from
    // another process to this one is reported as gone.
    if (Compare(names[i], listed ? &*listed : nullptr, changed, moved)) now[names[i]] = std::move(listed);
  }
  std::lock_guard lock(mutex_);
  TakeIn(std::move(changed), moved);
  for (auto& [key, listed] : now) {
    if (listed)
      remote_[key] = std::move(*listed);
    else
      remote_.erase(key);
  }
  return true;
}

std::optional<std::vector<RedisReply>> RedisDirectory::Fetch(RedisConnection& redis,
                                                            const std::vector<std::string>& keys) {
  // Redis rejects MGET without keys, and a round with no changes needs no round trip.
  if (keys.empty()) return std::vector<RedisReply>{};
  std::vector<std::string> argv = {"MGET"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  std::optional<RedisReply> reply = redis.Command(argv);
  if (!reply) return std::nullopt;
  return std::move(reply->elements);
}

bool RedisDirectory::Compare(const std::string& key, const Listed* after, std::vector<RoomChange>& changed,
                             std::vector<std::string>& moved) const {
  auto before = remote_.find(key);  // only the worker writes remote_: read without the lock
  if (!after) {
    if (before == remote_.end()) return false;
    // The removal is marked on a copy, as the stored info is shared with the server thread.
    auto gone = std::make_shared<wire::RoomInfoT>(*before->second.room.info);
    gone->removed = true;
    changed.push_back({before->second.room.game, gone});
  } else if (before == remote_.end() || before->second.row != after->row) {
    changed.push_back({after->room.game, after->room.info});
  } else {
    return false;
  }
  moved.push_back(key);
  return true;
}

void RedisDirectory::TakeIn(std::vector<RoomChange> changed, const std::vector<std::string>& moved) {
  changes_.insert(changes_.end(), std::make_move_iterator(changed.begin()), std::make_move_iterator(changed.end()));
  // A room whose host's row has moved: what it shows now is the better guess than a held seat.
  for (const std::string& key : moved) heldSeats_.erase(key);
}

std::optional<RedisDirectory::Listed> RedisDirectory::ParseRoom(const std::string& key,
                                                                const std::string& value) const {
  size_t rest = 0;
  std::vector<std::string> head = Lines(value, 3, rest);
  // An entry of this process is refused here, which keeps own rooms out of remote_, out of the
  // changes and out of Find.
  if (head.size() != 3 || head[0] == process_) return std::nullopt;
  std::optional<Endpoint> host = ReadEndpoint(head[1], head[2]);
  // For the key "kite:room:v1\nduel" the break is at index 12, so the game is the 2 characters
  // from index 10. The search starts after the prefix, and later line breaks belong to the name.
  size_t split = key.find('\n', kRoomPrefixChars);
  if (!host || split == std::string::npos) return std::nullopt;
  // The row is binary and may contain line breaks, so it is taken as the remainder and not split
  // into lines.
  std::string row = value.substr(rest);
  auto bytes = std::span(reinterpret_cast<const uint8_t*>(row.data()), row.size());
  std::shared_ptr<const wire::RoomInfoT> info = row.empty() ? nullptr : DecodeRow(bytes);
  if (!info) return std::nullopt;  // a name claimed for a room not yet made, or a row we cannot read
  return Listed{RemoteRoom{key.substr(kRoomPrefixChars, split - kRoomPrefixChars), info->name, *host, info}, row};
}

bool RedisDirectory::ReadProcesses(RedisConnection& redis) {
  std::optional<RedisReply> ids = redis.Command({"SMEMBERS", kProcesses});
  if (!ids) return false;
  std::vector<Process> others;
  for (const RedisReply& id : ids->elements) {
    if (id.text == process_) continue;
    std::optional<RedisReply> entry = redis.Command({"GET", "kite:process:" + id.text});
    if (!entry) return false;
    if (entry->IsNil()) {
      if (!redis.Command({"SREM", kProcesses, id.text})) return false;
      continue;
    }
    size_t rest = 0;
    // The last field is written without a line break, so one is added for Lines to count it: six
    // fields give six lines, and an entry without the limit gives five.
    std::vector<std::string> lines = Lines(entry->text + "\n", 6, rest);
    if (lines.size() < 5) continue;
    std::optional<Endpoint> endpoint = ReadEndpoint(lines[0], lines[1]);
    std::optional<uint64_t> clients = Number(lines[2]), rooms = Number(lines[3]), rate = Number(lines[4]);
    // The limit came later: an entry without one is read as having none known.
    std::optional<uint64_t> limit = lines.size() > 5 ? Number(lines[5]) : 0;
    // One unreadable entry is passed over without failing the round, so that process merely gets
    // no new rooms from here.
    if (!endpoint || !clients || !rooms || !rate || !limit) continue;
    others.push_back({*endpoint, Load{*clients, *rooms, static_cast<double>(*rate), *limit}});
  }
  std::lock_guard lock(mutex_);
  processes_ = std::move(others);
  return true;
}

}  // namespace kite::server::cluster
