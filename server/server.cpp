/*
 * Applies the rules of online play to clients, lobby and rooms without doing any network I/O. The
 * transport calls Connect, Receive, Tick and Disconnect; answers pile up in outgoing_ and
 * disconnects_ until it takes them. Receive checks a message and passes it to the Handle for its
 * type, which returns the text of a broken rule or nothing; a broken rule costs a strike, while an
 * operation that merely cannot succeed is answered by Fail. Client::room and Client::actor must
 * match a Member whose peer points back, so entering, leaving, holding and resuming a seat change
 * both sides together. With a room directory set, rooms of other processes join the lobby and
 * clients are redirected with tickets.
 */
#include "server/server.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kite::server {

using namespace kite::wire;

namespace {

// Chosen: lobby rows are read by people; ten updates a second at most keeps a busy shared
// lobby to one packet a member per flush.
constexpr double kLobbyFlushSeconds = 0.1;

// Chosen: a game version is compared as cleaned text, like a name; a longer one is cut.
std::string CleanVersion(std::string_view raw) { return CleanName(raw); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Copies the values, so the table keeps its own. Without `only` every property is listed; with it,
// just those keys, which is how a lobby row shows the lobby-visible ones alone.
Properties ToProperties(const PropertyTable& table, const std::vector<uint16_t>* only = nullptr) {
  Properties list;
  for (const auto& [key, value] : table)
    if (!only || std::find(only->begin(), only->end(), key) != only->end())
      list.push_back(MakeProperty(key, CopyValue(value)));
  return list;
}

// Merges: keys not in the list keep their value. Each value is dereferenced, so callers run
// CheckProperty over the list first.
void Apply(PropertyTable& table, const Properties& properties) {
  for (const PropertyPtr& p : properties) table[p->key] = *p->value;
}

// A match's start is in the room: "StartTime" present and not cleared to zero.
bool StartTimeSet(const PropertyTable& properties) {
  auto it = properties.find(RoomPropertyId("StartTime"));
  return it != properties.end() && it->second.d != 0.0;
}

// NaN and infinities are stopped before they reach the arbiter's geometry or the other clients.
bool Finite(const Vec3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool Finite(const Quat& q) {
  return std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

// The operation a room request answers for, so that a refused one still gets its answer.
std::optional<Operation> RoomOperation(Body body) {
  // A type without an operation here gets no OperationFailed when it is refused; the refusal is
  // just counted and logged.
  switch (body) {
    case Body::CreateRoom: return Operation::CreateRoom;
    case Body::JoinRoom: return Operation::JoinRoom;
    case Body::JoinRandomRoom: return Operation::JoinRandomRoom;
    case Body::Resume: return Operation::Resume;
    default: return std::nullopt;
  }
}

// A member enters a room with no fight won: its score there starts at 0.
Rule CheckEnteringScore(const Properties& properties) {
  // A list without a score passes, and so does a score of 0; a score of 3 is refused. Later
  // changes are judged by CheckScores against the stored value.
  uint16_t score = PlayerPropertyId("score");
  for (const PropertyPtr& p : properties)
    if (p->key == score && p->value->i != 0)
      return "score " + std::to_string(p->value->i) + " on entering a room, with no fight won there";
  return std::nullopt;
}

Rule CheckSpeed(const char* name, float speed) {
  // Tested first because NaN is neither below 0 nor above the ceiling and would pass both
  // comparisons. Both ends of the range, 0 and kMaxTapSpeed, are allowed.
  if (!std::isfinite(speed)) return std::string(name) + " is not a finite number";
  std::ostringstream out;
  if (speed < 0) out << name << " " << speed << " below 0";
  if (speed > kMaxTapSpeed) out << name << " " << speed << " above the ceiling " << kMaxTapSpeed;
  if (out.str().empty()) return std::nullopt;
  return out.str();
}

}  // namespace

Server::Server(Limits limits, Log log) : limits_(limits), log_(std::move(log)) {
  // Chosen: random, so that a restarted server's rooms never reuse a match key of the day.
  instance_ = NewToken().substr(0, 16);
}

// Both are borrowed and must outlive their use. Either may be absent: then sign-ins end as guests
// and RecordCut does nothing.
void Server::UseAccounts(AccountDirectory* directory, CutRecorder* cuts) {
  directory_ = directory;
  cuts_ = cuts;
}

void Server::UseRoomDirectory(cluster::RoomDirectory* rooms) { roomDirectory_ = rooms; }

// ---- the transport's events ----

void Server::Connect(PeerId peer, const std::string& address, double now) {
  // The client exists from here on but may send only a Hello until it is greeted. Both buckets
  // start full, one for messages and one for strikes, and the two windows cover a minute each.
  clients_.emplace(peer, Client{peer, address, now,
                                TokenBucket(limits_.messageBurst, limits_.messagesPerSecond, now),
                                TokenBucket(limits_.refusalsBeforeDisconnect, limits_.refusalsForgivenPerSecond, now),
                                SlidingWindow(limits_.joinByNamePerMinute, 60.0),
                                SlidingWindow(limits_.signInsPerMinute, 60.0)});
  log_("peer " + std::to_string(peer) + " connected from " + address);
}

void Server::Receive(PeerId peer, uint8_t channel, std::span<const uint8_t> bytes, double now) {
  Client* c = FindClient(peer);
  // A client being dropped has already been told why and has left its room; whatever it sent
  // before the link closes is ignored and not counted.
  if (!c || c->dropping) return;
  ++stats_.received;
  // Size comes before rate and parsing, so an oversized message costs no more than this comparison
  // and takes no message token.
  if (bytes.size() > limits_.maxMessageBytes) {
    return Refuse(*c, "packet",
                  std::to_string(bytes.size()) + " bytes above the limit " + std::to_string(limits_.maxMessageBytes),
                  now);
  }
  if (!c->messages.Take(now)) {
    std::ostringstream rule;
    rule << "more than " << limits_.messagesPerSecond << " messages a second";
    return Refuse(*c, "packet", rule.str(), now);
  }
  // The accessors used from here on read the buffer in place without bounds checks, so nothing may
  // be read from it until Verify has passed.
  const Packet* packet = Verify(bytes);
  if (!packet) return Refuse(*c, "packet", "not a valid message", now);
  Body type = packet->body_type();
  // Refuses both mismatches: a pose on another channel, and anything else on the pose channel,
  // which would escape the ordered, reliable stream.
  if ((channel == kPoseChannel) != (type == Body::Pose))
    return Refuse(*c, BodyName(type), "on the wrong channel", now);
  Result rule;
  // Checked here as well as in Dispatch, because poses and calls go to their handlers without
  // passing through Dispatch.
  if (!c->greeted && type != Body::Hello) {
    rule = "no Hello yet";
  } else if (type == Body::Pose) {
    // The bulk of the traffic is read in place and relayed without unpacking it.
    rule = Handle(*c, *packet->body_as_Pose(), now);
  } else if (type == Body::Rpc) {
    rule = Handle(*c, *packet->body_as_Rpc(), now);
  } else {
    // The rarer messages are unpacked into owned objects, which makes their handlers simpler at
    // the price of allocations.
    PacketT unpacked;
    packet->UnPackTo(&unpacked);
    rule = Dispatch(*c, unpacked, now);
  }
  if (rule) {
    std::string what = BodyName(type);
    if (type == Body::Rpc)
      if (const CallRow* call = FindCall(packet->body_as_Rpc()->call())) what = call->name;
    Refuse(*c, what, *rule, now);
    // A client waiting for a room operation also gets an answer to it, unless this refusal used up
    // its strikes: Drop has then sent the reason already.
    if (std::optional<Operation> operation = RoomOperation(type); operation && !c->dropping)
      Fail(*c, *operation, Failure::Refused, *rule);
  }
}

void Server::Disconnect(PeerId peer, double now, bool goodbye) {
  Client* c = FindClient(peer);
  if (!c) return;
  // A farewell or a drop gives the seat up for good; any other loss of the link holds it for a
  // resume. LeaveRoom clears c.room, so no more than one of these two steps runs.
  if (c->room && (goodbye || c->dropping)) LeaveRoom(*c, now);
  if (c->room) HoldSeat(*c, now);
  log_("peer " + std::to_string(peer) + " disconnected");
  // Leaves the set before the client is erased, since OfferToLobby and FlushLobby look up every
  // peer in the set with at(), which throws for a missing one.
  lobbyMembers_.erase(peer);
  clients_.erase(peer);
}

void Server::Tick(double now) {
  // Runs before the flush, so changes from other processes can go out in this tick's lobby update.
  if (roomDirectory_) ShareDirectory(now);
  if (now - lobbyFlushedAt_ >= kLobbyFlushSeconds) {
    FlushLobby();
    lobbyFlushedAt_ = now;
  }
  // Drop marks the client and queues its disconnect but does not erase it, so the loop over
  // clients_ stays valid.
  for (auto& [peer, c] : clients_)
    if (!c.greeted && !c.dropping && now - c.connectedAt > limits_.helloTimeoutSeconds)
      Drop(c, "no Hello within the handshake time", now);
  for (auto& [key, room] : rooms_) {
    for (const FightResult& result : room.arbiter.Decide(now)) {
      FightOutcomeT outcome;
      outcome.fight = result.fight;
      outcome.winner = result.winner;
      outcome.loser = result.loser;
      outcome.winner_speed = result.winnerSpeed;
      outcome.loser_speed = result.loserSpeed;
      std::ostringstream line;
      line << "room " << Quoted(room.name) << ": actor " << result.winner << " (speed " << result.winnerSpeed
           << ") cut actor " << result.loser << " (speed " << result.loserSpeed << ")";
      log_(line.str());
      Broadcast(room, Encode(std::move(outcome)));
      // Follows the broadcast: players hear the outcome whether or not the winner is signed in.
      RecordCut(room, result.winner);
    }
  }
  // Collected first and removed afterwards, because RemoveMember may erase the room and break a
  // walk over rooms_.
  std::vector<std::pair<RoomKey, int32_t>> expired;
  for (auto& [key, room] : rooms_)
    for (const Member& m : room.members)
      if (m.away && m.holdUntil <= now) expired.push_back({key, m.actor});
  for (const auto& [key, actor] : expired) {
    auto it = rooms_.find(key);
    // An earlier entry may have taken the room with it. If both seats of a two-player room are
    // away and expire in the same tick, removing the first leaves nobody connected, the room goes,
    // and the second finds none.
    if (it == rooms_.end()) continue;
    log_("actor " + std::to_string(actor) + " of room " + Quoted(it->second.name) + " did not come back in time");
    RemoveMember(it->second, actor);
  }
}

std::vector<Outgoing> Server::TakeOutgoing() { return std::exchange(outgoing_, {}); }
// Swaps the buffers instead of copying: the caller gets the queued packets, and the server goes on
// with the caller's emptied vector and its capacity.
void Server::TakeOutgoing(std::vector<Outgoing>& into) {
  into.clear();
  into.swap(outgoing_);
}
std::vector<PeerId> Server::TakeDisconnects() { return std::exchange(disconnects_, {}); }

// ---- refusals ----

Server::Result Server::Dispatch(Client& c, const PacketT& packet, double now) {
  const BodyUnion& body = packet.body;
  // The text returned becomes a refusal in Receive; nothing returned means that the message was
  // dealt with, even if the client was answered with a failure.
  if (!c.greeted && body.type != Body::Hello) return std::string("no Hello yet");
  switch (body.type) {
    case Body::Hello: return Handle(c, *body.AsHello(), now);
    case Body::SetNickname: return Handle(c, *body.AsSetNickname(), now);
    case Body::JoinLobby: return Handle(c, *body.AsJoinLobby(), now);
    case Body::LeaveLobby: return Handle(c, *body.AsLeaveLobby(), now);
    case Body::CreateRoom: return Handle(c, *body.AsCreateRoom(), now);
    case Body::JoinRoom: return Handle(c, *body.AsJoinRoom(), now);
    case Body::JoinRandomRoom: return Handle(c, *body.AsJoinRandomRoom(), now);
    case Body::LeaveRoom: return Handle(c, *body.AsLeaveRoom(), now);
    case Body::SetPlayerProperties: return Handle(c, *body.AsSetPlayerProperties(), now);
    case Body::SetRoomProperties: return Handle(c, *body.AsSetRoomProperties(), now);
    case Body::SetRoomFlags: return Handle(c, *body.AsSetRoomFlags(), now);
    case Body::Instantiate: return Handle(c, *body.AsInstantiate(), now);
    case Body::Destroy: return Handle(c, *body.AsDestroy(), now);
    case Body::DestroyAll: return Handle(c, *body.AsDestroyAll(), now);
    case Body::LoadScene: return Handle(c, *body.AsLoadScene(), now);
    case Body::TimeRequest: return Handle(c, *body.AsTimeRequest(), now);
    case Body::FightContact: return Handle(c, *body.AsFightContact(), now);
    case Body::FightSpeeds: return Handle(c, *body.AsFightSpeeds(), now);
    case Body::Resume: return Handle(c, *body.AsResume(), now);
    case Body::SignIn: return Handle(c, *body.AsSignIn(), now);
    // Covers the messages that go from server to client. Poses and calls have no case either, as
    // Receive hands them to their own handlers.
    default: return std::string("not a message a client sends");
  }
}

// Bookkeeping without consequence for the client; Refuse adds the strike, Dismiss does not.
void Server::Count(const Client& c, const std::string& message, const std::string& rule) {
  ++stats_.refused;
  ++stats_.refusedByMessage[message];
  log_("refused " + message + " from " + Who(c) + ": " + rule);
}

// Chosen: no strike for a fight rule: lag can put an honest client on the wrong side of one
// now and then (a pose a moment too old, a claim after its time), and a refused claim gains a
// cheat nothing, so it need not cost the cheat its connection either.
bool Server::Dismiss(const Client& c, const std::string& message, const Result& rule) {
  if (rule) Count(c, message, *rule);
  return rule.has_value();
}

void Server::Refuse(Client& c, const std::string& message, const std::string& rule, double now) {
  Count(c, message, rule);
  // A strike takes a token that time gives back. With a capacity of 3 and none regained yet, three
  // refusals in a burst are tolerated and the fourth drops the client.
  if (!c.strikes.Take(now)) {
    ++stats_.disconnectedForRefusals;
    Drop(c, "too many refused messages", now);
  }
}

void Server::Drop(Client& c, const std::string& reason, double now) {
  log_("disconnecting " + Who(c) + ": " + reason);
  RefusedT refused;
  refused.reason = reason;
  // Queued before the disconnect. The transport sends queued packets first and then disconnects
  // once they are delivered, so the client can learn the reason.
  Send(c.peer, Encode(std::move(refused)));
  if (c.room) LeaveRoom(c, now);
  LeaveLobby(c);
  // Set after leaving the room. From now on Receive ignores the peer, and the client entry stays
  // until the transport calls Disconnect.
  c.dropping = true;
  disconnects_.push_back(c.peer);
}

// Answers an operation that could not be done, such as joining a full room. It costs no strike,
// because an honest client can run into it.
void Server::Fail(Client& c, Operation operation, Failure failure, const std::string& message) {
  log_(std::string(EnumNameOperation(operation)) + " by " + Who(c) + " failed: " + FailureName(failure) +
       (message.empty() ? "" : " (" + message + ")"));
  OperationFailedT failed;
  failed.operation = operation;
  failed.failure = failure;
  failed.message = message;
  Send(c.peer, Encode(std::move(failed)));
}

// ---- several processes ----

namespace {

const char kDirectoryAway[] = "the lobby cannot reach its room directory; try again in a moment";

// What a ticket binds: the operation (a random join is sent on as a join of its room), the
// lobby, the room and the player.
cluster::Ticket TicketTerms(Operation operation, const std::string& game, const std::string& name,
                            const std::string& nickname) {
  // The game and nickname are the cleaned ones the client goes by here, so it has to greet the
  // next process with the same ones, or the comparison in TakeTicket fails.
  return {operation == Operation::CreateRoom ? cluster::TicketOperation::Create : cluster::TicketOperation::Join,
          game, name, nickname};
}

}  // namespace

// True when there is no directory to ask or it can be reached. On false the client has already
// been answered, so the caller just returns.
bool Server::DirectoryReachable(Client& c, Operation operation) {
  if (!roomDirectory_ || roomDirectory_->Available()) return true;
  Fail(c, operation, Failure::Refused, kDirectoryAway);
  return false;
}

void Server::Redirect(Client& c, Operation operation, const std::string& name, const cluster::Endpoint& host) {
  std::string ticket = roomDirectory_->IssueTicket(TicketTerms(operation, c.game, name, c.nickname));
  // No ticket means that the directory did not store one; the client is refused here, since the
  // next process would turn it away without it.
  if (ticket.empty()) return Fail(c, operation, Failure::Refused, kDirectoryAway);
  log_(std::string(EnumNameOperation(operation)) + " " + Quoted(name) + " by " + Who(c) + " sent to " + host.host +
       ":" + std::to_string(host.port));
  RedirectT redirect;
  redirect.operation = operation;
  redirect.name = name;
  redirect.host = host.host;
  redirect.port = host.port;
  redirect.ticket = ticket;
  Send(c.peer, Encode(std::move(redirect)));
}

// Returns true only if the ticket fits this operation, room and player; on false the client has
// had its answer.
bool Server::TakeTicket(Client& c, Operation operation, const std::string& name, const std::string& ticket) {
  if (!roomDirectory_) {
    Fail(c, operation, Failure::Refused, "this server shares no lobby and issues no tickets");
    return false;
  }
  // Separates a directory that cannot be reached from a ticket it does not know, which otherwise
  // both come back without terms.
  bool reachable = true;
  std::optional<cluster::Ticket> terms = roomDirectory_->TakeTicket(ticket, reachable);
  if (!reachable) {
    Fail(c, operation, Failure::Refused, kDirectoryAway);
    return false;
  }
  if (!terms || !(*terms == TicketTerms(operation, c.game, name, c.nickname))) {
    Fail(c, operation, Failure::Refused,
         terms ? "the ticket is for another room or player" : "the ticket is unknown, used or expired");
    return false;
  }
  return true;
}

void Server::ShareDirectory(double now) {
  // Changes from other processes enter the members' views the same way as local ones and wait
  // there for FlushLobby. Tick calls this method only when a directory is set.
  for (const cluster::RoomChange& change : roomDirectory_->TakeChanges()) OfferToLobby(change.game, *change.info);
  // The counts go every tick, as placement reads them; the rate is taken over a second.
  if (now - loadReportedAt_ >= 1.0) {
    // Messages since the last report over the time since then: 5000 received then and 5600 now,
    // 1.2 seconds later, gives 500 a second.
    messageRate_ = (stats_.received - receivedAtReport_) / std::max(now - loadReportedAt_, 1e-3);
    loadReportedAt_ = now;
    receivedAtReport_ = stats_.received;
  }
  roomDirectory_->ReportLoad({clients_.size(), rooms_.size(), messageRate_, limits_.maxClients});
}

// ---- handshake and lobby ----

Server::Result Server::Handle(Client& c, const HelloT& m, double now) {
  if (c.greeted) return std::string("Hello twice");
  std::string reason;
  if (m.app != kApplicationId) {
    reason = "application " + Quoted(CleanName(m.app)) + " is not " + kApplicationId;
  } else if (m.protocol != kProtocolVersion) {
    reason = "protocol version " + std::to_string(m.protocol) + ", this server speaks version " +
             std::to_string(kProtocolVersion);
  } else {
    size_t greeted = 0;
    // The newcomer is not greeted yet and does not count itself. With a limit of 100, the one who
    // finds 100 greeted is turned away; greeted clients being dropped count until the transport
    // reports them gone.
    for (const auto& [peer, other] : clients_) greeted += other.greeted;
    if (greeted >= limits_.maxClients) reason = "the server is full";
  }
  if (!reason.empty()) {
    Count(c, "Hello", reason);
    Drop(c, reason, now);
    // Counted and dropped already, so nothing is returned; returning the reason would make Receive
    // refuse the same Hello a second time.
    return std::nullopt;
  }
  c.greeted = true;
  c.game = CleanVersion(m.game_version);
  c.nickname = CleanName(m.nickname);
  log_("peer " + std::to_string(c.peer) + " greeted as " + Quoted(c.nickname) + ", game " + Quoted(c.game));
  WelcomeT welcome;
  welcome.actor_nickname = c.nickname;
  welcome.server_time = now;
  welcome.accounts_url = accountsUrl_;
  Send(c.peer, Encode(std::move(welcome)));
  return std::nullopt;
}

// The token is a secret: no line here or elsewhere shows it, and it is not kept.
Server::Result Server::Handle(Client& c, const SignInT& m, double now) {
  if (!c.signIns.Allow(now))
    return "more than " + std::to_string(limits_.signInsPerMinute) + " sign-ins a minute";
  std::optional<AccountId> before = c.account;
  // Cleared before the new session is looked up, so a failed sign-in leaves a guest and not the
  // previous account. Going over the rate limit returns earlier and leaves the account as it was.
  c.account = std::nullopt;
  if (m.token.empty()) {
    if (before) log_("peer " + std::to_string(c.peer) + " signed out; a guest");
    return std::nullopt;
  }
  if (directory_) c.account = directory_->Authenticate(m.token);
  if (c.account)
    log_("peer " + std::to_string(c.peer) + " signed in as account " + std::to_string(*c.account));
  else
    log_("peer " + std::to_string(c.peer) + (directory_ ? " gave an unknown or expired session; a guest"
                                                         : " signed in, but this server keeps no accounts; a guest"));
  return std::nullopt;
}

void Server::RecordCut(const Room& room, int32_t winner) {
  if (!cuts_) return;
  auto member = std::find_if(room.members.begin(), room.members.end(),
                             [&](const Member& m) { return m.actor == winner; });
  // Goes from actor to seat to connection to account. A winner who is away, a guest or no longer
  // connected has no account to credit, and the cut is not recorded.
  const Client* c = member == room.members.end() || member->away ? nullptr : FindClient(member->peer);
  if (!c || !c->account) return;
  // Unique per match: this process, the room's creation among its rooms, its name and scene load.
  std::string match = instance_ + "/" + std::to_string(room.sequence) + "/" + room.name + "/" +
                      std::to_string(room.sceneLoads);
  // In the fourth room made here, named Roof, after two scene loads, the key ends in /4/Roof/2.
  // Further cuts before the next load carry the same key.
  cuts_->RecordArbitratedCut(*c->account, match);
  log_("room " + Quoted(room.name) + ": a cut for account " + std::to_string(*c->account));
}

Server::Result Server::Handle(Client& c, const SetNicknameT& m, double) {
  c.nickname = CleanName(m.nickname);
  // The seat keeps its own copy of the name, which MemberMessage sends to those who join later, so
  // it has to follow the client's.
  if (c.room)
    if (Member* member = c.room->FindMember(c.actor)) member->nickname = c.nickname;
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const JoinLobbyT&, double) {
  if (c.room) {
    Fail(c, Operation::JoinLobby, Failure::AlreadyInRoom, "");
    return std::nullopt;
  }
  Send(c.peer, Encode(LobbyJoinedT{}));
  // This process's rooms first, the longest waiting first, as a random join here picks them.
  std::vector<const Room*> here;
  // A room has a row once PublishRoom has run for it. Invisible rooms may get in here;
  // LobbyView::Begin leaves them out.
  for (const auto& [key, room] : rooms_)
    if (room.game == c.game && room.row) here.push_back(&room);
  // The walk above yields the order of rooms_, not their age, so creation order is restored here.
  std::sort(here.begin(), here.end(), [](const Room* a, const Room* b) { return a->sequence < b->sequence; });
  std::vector<const RoomInfoT*> rows;
  for (const Room* room : here) rows.push_back(room->row.get());
  // Owns the remote rows that `rows` points to, so it must live until Begin has copied the ones it
  // chooses.
  std::vector<cluster::RemoteRoom> elsewhere;
  if (roomDirectory_) elsewhere = roomDirectory_->Rooms(c.game);
  for (const cluster::RemoteRoom& remote : elsewhere) rows.push_back(remote.info.get());
  // Replaces any earlier view, so joining twice gives a fresh full list. The view is made before
  // the peer enters lobbyMembers_, because OfferToLobby uses it without testing that it exists.
  c.lobby.emplace(limits_.lobbyRooms);
  lobbyMembers_.insert(c.peer);
  Send(c.peer, Encode(c.lobby->Begin(rows)));
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const LeaveLobbyT&, double) {
  // Does nothing for a client that is not in the lobby; the confirmation is sent in either case.
  LeaveLobby(c);
  Send(c.peer, Encode(LobbyLeftT{}));
  return std::nullopt;
}

// ---- rooms ----

Server::Result Server::Handle(Client& c, const CreateRoomT& m, double now) {
  // Malformed content is returned as a rule and costs a strike; the conditions after it, such as a
  // taken name, go through Fail. All of them come before the room is made, so a refused request
  // leaves no room behind.
  if (m.max_players < kMinRoomPlayers || m.max_players > kMaxRoomPlayers)
    return "maximum of " + std::to_string(m.max_players) + " players outside 2..8";
  if (m.properties.size() > kMaxPropertiesPerMessage) return std::string("too many properties");
  for (const PropertyPtr& p : m.properties)
    if (Result rule = CheckProperty(RoomProperties(), *p, nullptr)) return rule;
  for (uint16_t key : m.lobby_keys)
    if (!FindRoomProperty(key)) return "unknown lobby-visible property " + std::to_string(key);
  if (Result rule = CheckPlayerValues(m.player_properties)) return rule;
  if (Result rule = CheckEnteringScore(m.player_properties)) return rule;
  if (c.room) {
    Fail(c, Operation::CreateRoom, Failure::AlreadyInRoom, "");
    return std::nullopt;
  }
  std::string name = CleanName(m.name);
  if (name.empty()) {
    Fail(c, Operation::CreateRoom, Failure::InvalidName, "");
    return std::nullopt;
  }
  // The game version is part of the key, so two versions can each have a room of the same name.
  RoomKey key{c.game, name};
  if (rooms_.count(key)) {
    Fail(c, Operation::CreateRoom, Failure::Exists, name);
    return std::nullopt;
  }
  if (rooms_.size() >= limits_.maxRooms) {
    Fail(c, Operation::CreateRoom, Failure::TooManyRooms, "");
    return std::nullopt;
  }
  if (roomDirectory_) {
    // A ticket shows that another process placed this room here, so it is neither searched for nor
    // placed again, which could send the client round in circles.
    if (!m.ticket.empty()) {
      if (!TakeTicket(c, Operation::CreateRoom, name, m.ticket)) return std::nullopt;
    } else {
      if (!DirectoryReachable(c, Operation::CreateRoom)) return std::nullopt;
      // An early answer for a name in use elsewhere, given before the client is redirected; the
      // claim below is what settles it.
      if (roomDirectory_->Find(c.game, name)) {
        Fail(c, Operation::CreateRoom, Failure::Exists, name);
        return std::nullopt;
      }
      // An endpoint means that the room belongs on another process; none means that it is made
      // here.
      if (std::optional<cluster::Endpoint> host = roomDirectory_->PlaceNewRoom(m.max_players)) {
        Redirect(c, Operation::CreateRoom, name, *host);
        return std::nullopt;
      }
    }
    // Two processes can both find a name free at the same moment; the claim lets one of them have
    // it. Anything but Held stops the creation before rooms_ is touched.
    cluster::Claim claim = roomDirectory_->ClaimName(c.game, name);
    if (claim != cluster::Claim::Held) {
      if (claim == cluster::Claim::Taken)
        Fail(c, Operation::CreateRoom, Failure::Exists, name);
      else
        Fail(c, Operation::CreateRoom, Failure::Refused, kDirectoryAway);
      return std::nullopt;
    }
  } else if (!m.ticket.empty() && !TakeTicket(c, Operation::CreateRoom, name, m.ticket)) {
    return std::nullopt;  // a process sharing no lobby never issued one
  }
  // Creates the entry. Nothing from here to EnterRoom returns early, so a room without members
  // does not stay behind.
  Room& room = rooms_[key];
  room.game = c.game;
  room.name = name;
  // Gives the rooms of this process their age, which orders the lobby list and the random join,
  // and is part of the match key.
  room.sequence = ++roomSequence_;
  room.maxPlayers = m.max_players;
  room.open = m.open;
  room.visible = m.visible;
  Apply(room.properties, m.properties);
  room.lobbyKeys = m.lobby_keys;
  room.cleanupOnLeave = m.cleanup_on_leave;
  room.createdAt = now;
  room.arbiter = FightArbiter(limits_);
  // A start time among the first properties counts as this match's one write.
  room.startTimeSet = StartTimeSet(room.properties);
  log_("room " + Quoted(name) + " created by " + Who(c) + " (game " + Quoted(c.game) + ", " +
       std::to_string(room.maxPlayers) + " players, " + (room.visible ? "visible" : "invisible") + ")");
  // Makes the creator the first member and thereby the master, and publishes the row, so lobbies
  // first hear of the room with one player in it.
  EnterRoom(c, room, m.player_properties);
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const JoinRoomT& m, double now) {
  if (Result rule = CheckPlayerValues(m.player_properties)) return rule;
  if (Result rule = CheckEnteringScore(m.player_properties)) return rule;
  if (c.room) {
    Fail(c, Operation::JoinRoom, Failure::AlreadyInRoom, "");
    return std::nullopt;
  }
  if (!c.joinsByName.Allow(now)) {
    // Refused here instead of by returning a rule, so that the answer can say TooManyAttempts and
    // not the general Refused. The strike is taken all the same, as guessing names is what the
    // window slows down.
    Refuse(c, "JoinRoom", "more than " + std::to_string(limits_.joinByNamePerMinute) + " joins by name a minute",
           now);
    Fail(c, Operation::JoinRoom, Failure::TooManyAttempts, "");
    return std::nullopt;
  }
  std::string name = CleanName(m.name);
  // Looked up before the ticket is taken; taking one changes no room, so the iterator stays valid.
  auto it = rooms_.find({c.game, name});
  if (!m.ticket.empty() && !TakeTicket(c, Operation::JoinRoom, name, m.ticket)) return std::nullopt;
  // Only a request without a ticket is sent on. One with a ticket was already redirected here, and
  // if the room has gone since, it gets NotFound instead of another redirect.
  if (it == rooms_.end() && roomDirectory_ && m.ticket.empty()) {
    if (!DirectoryReachable(c, Operation::JoinRoom)) return std::nullopt;
    if (std::optional<cluster::RemoteRoom> remote = roomDirectory_->Find(c.game, name)) {
      Redirect(c, Operation::JoinRoom, name, remote->host);
      return std::nullopt;
    }
  }
  if (it == rooms_.end()) {
    Fail(c, Operation::JoinRoom, Failure::NotFound, name);
  } else if (!it->second.open) {
    Fail(c, Operation::JoinRoom, Failure::Closed, name);
  } else if (it->second.Full()) {
    // Seats held for absent members count as taken, so a room of two with one player away is full.
    Fail(c, Operation::JoinRoom, Failure::Full, name);
  } else {
    EnterRoom(c, it->second, m.player_properties);
  }
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const JoinRandomRoomT& m, double) {
  if (Result rule = CheckPlayerValues(m.player_properties)) return rule;
  if (Result rule = CheckEnteringScore(m.player_properties)) return rule;
  if (c.room) {
    Fail(c, Operation::JoinRandomRoom, Failure::AlreadyInRoom, "");
    return std::nullopt;
  }
  // Chosen: the oldest room with a free place, so waiting players pair up first.
  Room* pick = nullptr;
  for (auto& [key, room] : rooms_)
    if (room.game == c.game && room.open && room.visible && !room.Full() && (!pick || room.sequence < pick->sequence))
      pick = &room;
  // Asked only when no room here fits, so local matchmaking works without the directory.
  if (!pick && roomDirectory_) {
    if (!DirectoryReachable(c, Operation::JoinRandomRoom)) return std::nullopt;
    // Chosen: a room here first (no second connection); else one drawn from the open ones
    // elsewhere, so that lobbies reading the same list do not all send players to one room.
    std::vector<cluster::RemoteRoom> open;
    for (cluster::RemoteRoom& remote : roomDirectory_->Rooms(c.game))
      if (remote.info->open && remote.info->visible && remote.info->players < remote.info->max_players)
        open.push_back(std::move(remote));
    if (!open.empty()) {
      // The list was tested for being empty above; the remainder by a size of zero would be
      // undefined.
      const cluster::RemoteRoom& drawn = open[random_() % open.size()];
      roomDirectory_->HoldSeat(c.game, drawn.name);
      Redirect(c, Operation::JoinRandomRoom, drawn.name, drawn.host);
      return std::nullopt;
    }
  }
  if (!pick) {
    Fail(c, Operation::JoinRandomRoom, Failure::NotFound, "");
    return std::nullopt;
  }
  EnterRoom(c, *pick, m.player_properties);
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const LeaveRoomT&, double now) {
  if (!c.room) {
    Fail(c, Operation::LeaveRoom, Failure::NotInRoom, "");
    return std::nullopt;
  }
  // Leaves before the confirmation is queued. The client is no longer a member by then, so the
  // MemberLeft broadcast does not go to it.
  LeaveRoom(c, now);
  Send(c.peer, Encode(RoomLeftT{}));
  return std::nullopt;
}

void Server::EnterRoom(Client& c, Room& room, const Properties& own) {
  LeaveLobby(c);
  // Actor numbers count up and are not given out again in the same room, so a late message about a
  // departed actor cannot mean a newcomer. Callers have checked that the client is in no room,
  // that this one has a place and that the properties are valid.
  Member member{room.nextActor++, c.peer, c.nickname, {}};
  member.resumeToken = NewToken();
  Apply(member.properties, own);
  room.members.push_back(member);
  // 0 means that no master was chosen yet, which is so for the creator, as actor numbers start at
  // 1.
  if (!room.master) room.master = member.actor;
  c.room = &room;
  // The client keeps the actor number and not a pointer to its Member, because the members vector
  // moves its elements as it grows and shrinks.
  c.actor = member.actor;
  log_(Who(c) + " joined room " + Quoted(room.name));

  MemberJoinedT joined;
  joined.member = MemberMessage(member);
  // The newcomer is left out, since its own state message lists every member, itself included.
  Broadcast(room, Encode(std::move(joined)), member.actor);

  SendRoomState(c.peer, room, member, false);
  PublishRoom(room);
}

// Serves both a join and a resume. A joiner gets the whole buffer; a resuming client gets the
// instantiations and just those calls kept from its awayMark on, as the earlier ones reached it
// live.
void Server::SendRoomState(PeerId peer, const Room& room, const Member& member, bool resumed) {
  RoomJoinedT state;
  state.name = room.name;
  state.actor = member.actor;
  state.master = room.master;
  state.max_players = room.maxPlayers;
  state.open = room.open;
  state.visible = room.visible;
  state.properties = ToProperties(room.properties);
  state.lobby_keys = room.lobbyKeys;
  for (const Member& m : room.members) state.members.push_back(MemberMessage(m));
  state.created_at = room.createdAt;
  state.resume_token = member.resumeToken;
  state.resumed = resumed;
  // Lists the objects that still exist, so a returning client can tell which of its copies were
  // destroyed while it was away.
  if (resumed)
    for (const auto& [view, object] : room.objects) state.objects.push_back(view);
  Send(peer, Encode(std::move(state)));
  // The room's history before anything live: objects and buffered calls in sending order.
  for (const BufferEntry& entry : room.buffer)
    if (!resumed || entry.instantiation || entry.sequence >= member.awayMark)
      SendShared(peer, entry.packet, kReliableChannel, true);
}

std::string Server::NewToken() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  // Chosen: 128 bits from the system's random source, written as 32 hex digits.
  for (int k = 0; k < 4; ++k) {
    // One draw gives eight digits, lowest four bits first: a draw of 0x1F yields f, then 1, then
    // six zeros.
    uint32_t bits = random_();
    for (int n = 0; n < 8; ++n, bits >>= 4) token += kDigits[bits & 15];
  }
  return token;
}

// Needs the client to be in a room. The lobby row is not published again, because the held seat
// still counts as a player and the row would be the same.
void Server::HoldSeat(Client& c, double now) {
  Room& room = *c.room;
  Member& member = *room.FindMember(c.actor);
  member.away = true;
  member.peer = 0;
  // Dropped at 100 with a hold of 30 seconds, the seat lasts until 130. From then on Resume
  // refuses it and Tick removes it, both with the same comparison.
  member.holdUntil = now + limits_.seatHoldSeconds;
  // The number the next kept entry will get. If it is 12, entries up to 11 were sent while the
  // member was connected and 12 onwards were missed.
  member.awayMark = room.nextBufferSequence;
  room.arbiter.SetAway(member.actor);
  // Unlinks the connection, which is about to be erased, from the room; the seat is found again
  // through its resume token.
  c.room = nullptr;
  c.actor = 0;
  log_("actor " + std::to_string(member.actor) + " (peer " + std::to_string(c.peer) + ") of room " +
       Quoted(room.name) + " dropped; its seat is held");
  MemberAwayT away;
  away.actor = member.actor;
  away.hold_until = member.holdUntil;
  Broadcast(room, Encode(std::move(away)));
}

Server::Result Server::Handle(Client& c, const ResumeT& m, double now) {
  if (c.room) {
    Fail(c, Operation::Resume, Failure::AlreadyInRoom, "");
    return std::nullopt;
  }
  Room* room = nullptr;
  Member* member = nullptr;
  for (auto& [key, candidate] : rooms_) {
    // A token is good only within the game version the client greeted with.
    if (candidate.game != c.game) continue;
    for (Member& seat : candidate.members)
      if (!m.token.empty() && seat.resumeToken == m.token) {
        room = &candidate;
        member = &seat;
      }
  }
  // A hold that has run out is refused even if Tick has not yet removed the seat.
  if (!member || (member->away && member->holdUntil <= now)) return std::string("no seat held for that resume token");
  // The client gave up on a link we have not yet seen die: that link is the one to go.
  if (Client* old = member->away ? nullptr : FindClient(member->peer)) {
    log_("peer " + std::to_string(old->peer) + " is replaced by its resume on peer " + std::to_string(c.peer));
    // Unlinked from the room, so that when the old link's end is reported, Disconnect neither
    // holds nor gives up the seat that the new link now has.
    old->room = nullptr;
    old->actor = 0;
    old->dropping = true;
    disconnects_.push_back(old->peer);
  }
  member->away = false;
  member->peer = c.peer;
  // The token just used stops working; the new one goes out with the room state.
  member->resumeToken = NewToken();
  LeaveLobby(c);
  c.room = room;
  c.actor = member->actor;
  log_(Who(c) + " came back to room " + Quoted(room->name));
  SendRoomState(c.peer, *room, *member, true);
  MemberBackT back;
  back.actor = member->actor;
  // The returning member is left out, as its state message says already that it has resumed.
  Broadcast(*room, Encode(std::move(back)), member->actor);
  return std::nullopt;
}

void Server::LeaveRoom(Client& c, double) {
  Room& room = *c.room;
  int32_t actor = c.actor;
  // Cleared before the removal, because RemoveMember may erase the room and leave the pointer
  // dangling. The local reference serves until that call.
  c.room = nullptr;
  c.actor = 0;
  log_("actor " + std::to_string(actor) + " (peer " + std::to_string(c.peer) + ") left room " + Quoted(room.name));
  RemoveMember(room, actor);
}

void Server::RemoveMember(Room& room, int32_t actor) {
  // The arbiter forgets the actor first, so no fight is decided later with somebody who is no
  // longer a member.
  room.arbiter.Remove(actor);
  std::erase_if(room.members, [&](const Member& m) { return m.actor == actor; });
  // Takes out the leaver's kept calls, including those on views of others. Its instantiations stay
  // until RemoveObjects drops them together with the objects at the end.
  if (room.cleanupOnLeave)
    std::erase_if(room.buffer, [&](const BufferEntry& e) { return e.sender == actor && !e.instantiation; });
  // Decided by connected members, not seats: one player leaving while the other is away closes the
  // room. Past this block at least one member is connected, which the choice of a new master
  // relies on when it dereferences the search result.
  if (std::none_of(room.members.begin(), room.members.end(), [](const Member& m) { return !m.away; })) {
    // Nobody is left to come back to: the held seats go with the room.
    PublishRoom(room, true);
    log_("room " + Quoted(room.name) + " removed");
    // `room` refers into this map and is gone after the erase, so publishing and logging come
    // before it and the method returns at once.
    rooms_.erase({room.game, room.name});
    return;
  }
  // Chosen: the master's role goes to the first member still connected; a held seat keeps it.
  if (room.master == actor)
    room.master = std::find_if(room.members.begin(), room.members.end(), [](const Member& m) { return !m.away; })->actor;
  MemberLeftT left;
  left.actor = actor;
  left.master = room.master;
  Broadcast(room, Encode(std::move(left)));
  // Comes after MemberLeft, so clients hear who left and who is master before that player's
  // objects vanish.
  if (room.cleanupOnLeave) RemoveObjects(room, [&](const NetObject& o) { return o.owner == actor; });
  PublishRoom(room);
}

// Removes the chosen objects, then every kept entry on their views, and tells the members in one
// message. Without the second step a later joiner would be sent instantiations and calls for
// objects that no longer exist.
void Server::RemoveObjects(Room& room, const std::function<bool(const NetObject&)>& which) {
  DestroyedT destroyed;
  std::erase_if(room.objects, [&](const auto& entry) {
    if (!which(entry.second)) return false;
    destroyed.views.push_back(entry.first);
    return true;
  });
  if (destroyed.views.empty()) return;
  // Refers into the message, so the buffer has to be cleaned before the message is moved away for
  // sending.
  const std::vector<int32_t>& gone = destroyed.views;
  std::erase_if(room.buffer,
                [&](const BufferEntry& e) { return std::find(gone.begin(), gone.end(), e.view) != gone.end(); });
  Broadcast(room, Encode(std::move(destroyed)));
}

// Rebuilds the row and stores it for those who join the lobby later. It is called after changes to
// the player count, the flags or a lobby-visible property; without it lobbies keep showing the old
// row.
void Server::PublishRoom(Room& room, bool removed) {
  room.row = Info(room);
  room.row->removed = removed;
  if (roomDirectory_) {
    if (removed)
      roomDirectory_->Remove(room.game, room.name);
    else
      roomDirectory_->Publish(room.game, *room.row);
  }
  OfferToLobby(room.game, *room.row);
}

// Clears both halves of lobby membership, the view and the entry in the set, which must agree.
// Calling it for a client outside the lobby changes nothing.
void Server::LeaveLobby(Client& c) {
  c.lobby.reset();
  lobbyMembers_.erase(c.peer);
}

void Server::OfferToLobby(const std::string& game, const RoomInfoT& row) {
  // Relies on each peer in the set having both a client and a view. The change is only queued in
  // the view, so several within one flush interval reach the member as one update.
  for (PeerId peer : lobbyMembers_)
    if (Client& c = clients_.at(peer); c.game == game) c.lobby->Offer(row);
}

void Server::FlushLobby() {
  for (PeerId peer : lobbyMembers_)
    if (std::optional<RoomListT> update = clients_.at(peer).lobby->TakeUpdate()) Send(peer, Encode(std::move(*update)));
}

std::unique_ptr<RoomInfoT> Server::Info(const Room& room) const {
  auto info = std::make_unique<RoomInfoT>();
  info->name = room.name;
  // Held seats are included, so the lobby does not offer a place that Full would refuse. With at
  // most eight players the cast loses nothing.
  info->players = static_cast<uint8_t>(room.members.size());
  info->max_players = room.maxPlayers;
  info->open = room.open;
  info->visible = room.visible;
  info->properties = ToProperties(room.properties, &room.lobbyKeys);
  return info;
}

// Carries what other members may know; the peer number and the resume token, which would let
// somebody take over the seat, stay out.
std::unique_ptr<MemberT> Server::MemberMessage(const Member& member) const {
  auto message = std::make_unique<MemberT>();
  message->actor = member.actor;
  message->nickname = member.nickname;
  message->properties = ToProperties(member.properties);
  message->away = member.away;
  return message;
}

// ---- properties ----

Server::Result Server::CheckPlayerValues(const Properties& properties) const {
  // The count is limited before the properties are walked, and keys and values are checked against
  // the table of player properties.
  if (properties.size() > kMaxPropertiesPerMessage) return std::string("too many properties");
  for (const PropertyPtr& p : properties)
    if (Result rule = CheckProperty(PlayerProperties(), *p, nullptr)) return rule;
  return std::nullopt;
}

Server::Result Server::CheckPlayerProperties(const Client& c, const SetPlayerPropertiesT& m) const {
  // Also makes sure of the member that Handle and CheckScores dereference afterwards.
  if (!c.room->FindMember(m.actor)) return "actor " + std::to_string(m.actor) + " is not in the room";
  if (Result rule = CheckPlayerValues(m.properties)) return rule;
  if (m.actor == c.actor) return std::nullopt;
  for (const PropertyPtr& p : m.properties) {
    // The row is there, because CheckPlayerValues has refused unknown keys.
    const PropertyRow& declared = *FindPlayerProperty(p->key);
    // Others may write some of a player's properties, but not those declared as written by the
    // player alone.
    if (declared.writer == Writer::Self)
      return declared.value.name + " of actor " + std::to_string(m.actor) + " is written only by that player";
  }
  return std::nullopt;
}

Server::Result Server::CheckScores(Room& room, int32_t actor, const Properties& properties) {
  uint16_t score = PlayerPropertyId("score");
  for (const PropertyPtr& p : properties) {
    if (p->key != score) continue;
    const PropertyTable& own = room.FindMember(actor)->properties;
    auto current = own.find(score);
    // The arbiter judges the step from the stored score to the new one, with a missing score
    // counting as 0: a member at 2 who is written 3 is asked about as 2 to 3.
    if (Result rule = room.arbiter.AcceptScore(actor, current == own.end() ? 0 : current->second.i, p->value->i))
      return rule;
  }
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const SetPlayerPropertiesT& m, double) {
  if (!c.room) return std::string("not in a room");
  if (Result rule = CheckPlayerProperties(c, m)) return rule;
  // A score the arbiter does not accept drops the whole message, without a strike: none of its
  // properties is applied or sent on.
  if (Dismiss(c, "SetPlayerProperties", CheckScores(*c.room, m.actor, m.properties))) return std::nullopt;
  Apply(c.room->FindMember(m.actor)->properties, m.properties);
  PlayerPropertiesChangedT changed;
  changed.actor = m.actor;
  changed.by = c.actor;
  changed.properties = CopyProperties(m.properties);
  Broadcast(*c.room, Encode(std::move(changed)));
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const SetRoomPropertiesT& m, double) {
  if (!c.room) return std::string("not in a room");
  Room& room = *c.room;
  if (m.properties.size() > kMaxPropertiesPerMessage) return std::string("too many properties");
  // Every property is checked before the first is applied, so a refused message changes nothing,
  // even if its earlier entries were valid.
  bool lobbyVisible = false;
  for (const PropertyPtr& p : m.properties) {
    const PropertyRow* declared = nullptr;
    if (Result rule = CheckProperty(RoomProperties(), *p, &declared)) return rule;
    if (declared->writer == Writer::Master && c.actor != room.master)
      return declared->value.name + " is written only by the master client";
    // Zero clears it (the game does before a rematch); a start is taken once per match.
    if (p->key == RoomPropertyId("StartTime") && room.startTimeSet && p->value && p->value->d != 0.0)
      return std::string("StartTime is written once per match");
    lobbyVisible |= std::find(room.lobbyKeys.begin(), room.lobbyKeys.end(), p->key) != room.lobbyKeys.end();
  }
  Apply(room.properties, m.properties);
  // Worked out again from the merged table, so a write of zero opens StartTime for the next write
  // and any other value closes it.
  room.startTimeSet = StartTimeSet(room.properties);
  RoomPropertiesChangedT changed;
  changed.by = c.actor;
  changed.properties = CopyProperties(m.properties);
  Broadcast(room, Encode(std::move(changed)));
  // Changes to properties that the lobby row does not show cause no lobby traffic.
  if (lobbyVisible) PublishRoom(room);
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const SetRoomFlagsT& m, double) {
  if (!c.room) return std::string("not in a room");
  Room& room = *c.room;
  // Flags the message does not mark as changed keep their value; the broadcast then states both as
  // they now are.
  if (m.change_open) room.open = m.open;
  if (m.change_visible) room.visible = m.visible;
  log_(Who(c) + " made room " + Quoted(room.name) + (room.open ? " open" : " closed") + " and " +
       (room.visible ? "visible" : "invisible"));
  RoomFlagsChangedT changed;
  changed.open = room.open;
  changed.visible = room.visible;
  Broadcast(room, Encode(std::move(changed)));
  PublishRoom(room);
  return std::nullopt;
}

// ---- calls, objects, scenes, time ----

Server::Result Server::CheckBufferRoom(const Room& room) const {
  // Bounds the memory of a room and the history each joiner is sent. With a limit of 500, the
  // entry after the 500th is refused.
  if (room.buffer.size() < limits_.bufferedCallsPerRoom) return std::nullopt;
  return "the room's buffer is full (" + std::to_string(limits_.bufferedCallsPerRoom) + " entries)";
}

Server::Result Server::CheckViewAccess(const Client& c, const CallRow& call, int32_t view) const {
  // Scene views have no owner and are not among the room's objects, so they are recognised first.
  // Any other view must be an object, judged by whether the sender owns it.
  if (FindSceneView(view)) return CheckViewUse(call, kMatchView);
  auto it = c.room->objects.find(view);
  if (it == c.room->objects.end()) return "no view " + std::to_string(view) + " in the room";
  return CheckViewUse(call, it->second.owner == c.actor ? kOwnKite : kOtherKite);
}

Server::Result Server::CheckFightCall(const Client& c, const Rpc& m, double now) {
  static const uint16_t kSpeeds = CallId("SendKhech_Dhil_Data"), kDeath = CallId("DeathPlayer"),
                        kDead = CallId("SendDeadData"), kScore = CallId("UpdateScore"),
                        kWinnerHealth = CallId("ResetMyHealth"), kTickHealth = CallId("SendCurrentHealth");
  // Runs after CheckTarget, CheckViewAccess and CheckArgs have passed, since it reads arguments by
  // position and looks up the owner of the view.
  FightArbiter& arbiter = c.room->arbiter;
  using Claim = FightArbiter::Claim;
  // The arguments passed CheckArgs: each call's are there with their types.
  auto arg = [&](flatbuffers::uoffset_t k) { return View(*m.args()->Get(k)); };
  if (m.call() == kSpeeds) {
    // The call carries one speed, and its second argument tells which: 3.5 with "Dhil" gives the
    // arbiter a dhil speed of 3.5 and no khech speed; any other text makes it the khech speed.
    std::optional<float> value = arg(0).f;
    bool dhil = arg(1).s == "Dhil";
    return arbiter.AcceptSpeeds(c.actor, dhil ? value : std::nullopt, dhil ? std::nullopt : value, now);
  }
  if (m.call() == kDeath) {
    if (arg(0).i != c.actor) return std::string("play names another player than the sender");
    return arbiter.AcceptClaim(Claim::WinnerDeath, c.actor, 0, now);
  }
  if (m.call() == kWinnerHealth) return arbiter.AcceptClaim(Claim::WinnerHealth, c.actor, 0, now);
  if (m.call() == kDead) {
    // The kite it marks dead is the view it goes through (its copies ignore any other id).
    if (arg(0).i != m.view()) return "viewId " + std::to_string(arg(0).i) + " is not the view it goes through";
    // The loser is taken from the server's record of who owns the kite, so the sender cannot name
    // one.
    return arbiter.AcceptClaim(Claim::LoserDead, c.actor, c.room->objects.at(m.view()).owner, now);
  }
  if (m.call() == kScore)
    return arbiter.AcceptClaim(Claim::LoserScore, c.actor, c.room->objects.at(m.view()).owner, now);
  if (m.call() == kTickHealth) return arbiter.AcceptHealth(c.actor, now);
  // The remaining calls have no part in deciding a fight and pass.
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const Rpc& m, double now) {
  if (!c.room) return std::string("not in a room");
  Room& room = *c.room;
  // The row found here drives the checks that follow: permitted target, then view, then arguments.
  // That order matters, because the loop over player arguments reads them by index and needs
  // CheckArgs to have confirmed them.
  const CallRow* call = FindCall(m.call());
  if (!call) return "unknown call " + std::to_string(m.call());
  if (Result rule = CheckTarget(*call, m.target())) return rule;
  if (Result rule = CheckViewAccess(c, *call, m.view())) return rule;
  if (Result rule = CheckArgs(*call, m.args())) return rule;
  for (flatbuffers::uoffset_t k = 0; k < call->args.size(); ++k)
    if (int32_t actor = m.args()->Get(k)->i(); call->args[k].type == ArgType::Player && !room.FindMember(actor))
      return call->args[k].name + " names actor " + std::to_string(actor) + ", who is not in the room";
  bool buffered = m.target() == Target::AllBuffered;
  // A claim the arbiter turns down ends here: it is counted, but it is not relayed and costs no
  // strike.
  if (Dismiss(c, call->name, CheckFightCall(c, m, now))) return std::nullopt;
  // Only the latest fight mark of a kite matters to a copy made later.
  static const uint16_t kPatch = CallId("PatchData");
  // Older marks of the same kite go before the buffer is tested for room, so a new mark can take
  // the place of the one it replaces even in a full buffer.
  if (m.call() == kPatch)
    std::erase_if(room.buffer,
                  [&](const BufferEntry& e) { return !e.instantiation && e.call == kPatch && e.view == m.view(); });
  if (buffered)
    if (Result rule = CheckBufferRoom(room)) return rule;

  // Stamped with the real sender; the arguments go on as they came, every one checked.
  auto event = CreateRpcEvent(builder_, c.actor, m.view(), m.call(), CopyValues(builder_, m.args()), buffered);
  // Encoded once; the queue entries of all receivers and the room's buffer share this one packet.
  auto packet = std::make_shared<const Bytes>(FinishPacket(builder_, Body::RpcEvent, event.Union()));
  Broadcast(room, packet, c.actor);
  // Keep numbers the entry, which is how a resuming client is given only the calls it missed.
  if (buffered) room.Keep({c.actor, m.view(), false, packet, m.call()});
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const InstantiateT& m, double) {
  if (!c.room) return std::string("not in a room");
  Room& room = *c.room;
  const TemplateRow* declared = FindTemplate(m.template_id);
  if (!declared) return "unknown template " + std::to_string(m.template_id);
  if (!m.position || !m.rotation || !Finite(*m.position) || !Finite(*m.rotation))
    return std::string("position or rotation missing or not finite");
  // Every instantiation is kept for later joiners, so a full buffer stops new objects as well as
  // buffered calls.
  if (Result rule = CheckBufferRoom(room)) return rule;
  // View numbers come from the server and count up, so two clients instantiating at once cannot
  // collide and a destroyed object's number is not used again in the room.
  int32_t view = room.nextViewId++;
  room.objects[view] = {view, c.actor, declared->id, declared->view};

  InstantiatedT made;
  // The sender's own request number goes back to it, so it can match the new view to what it asked
  // for.
  made.request = m.request;
  made.view = view;
  made.owner = c.actor;
  made.template_id = declared->id;
  made.position = std::make_unique<Vec3>(*m.position);
  made.rotation = std::make_unique<Quat>(*m.rotation);
  made.group = m.group;
  auto packet = std::make_shared<const Bytes>(Encode(std::move(made)));
  Broadcast(room, packet);
  // Kept with its view number, by which RemoveObjects finds and drops it when the object is
  // destroyed.
  room.Keep({c.actor, view, true, packet});
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const DestroyT& m, double) {
  if (!c.room) return std::string("not in a room");
  Room& room = *c.room;
  auto it = room.objects.find(m.view);
  if (it == room.objects.end()) return "no object " + std::to_string(m.view) + " in the room";
  // Owners may destroy their own objects and the master anyone's, which lets it clear up what a
  // departed player left when cleanup is off.
  if (it->second.owner != c.actor && c.actor != room.master)
    return "object " + std::to_string(m.view) + " is neither the sender's nor is the sender the master";
  RemoveObjects(room, [&](const NetObject& o) { return o.view == m.view; });
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const DestroyAllT&, double) {
  if (!c.room) return std::string("not in a room");
  Room& room = *c.room;
  if (c.actor != room.master) return std::string("only the master client destroys all");
  // Objects go first, since RemoveObjects tells the members; clearing the buffer sends nothing.
  RemoveObjects(room, [](const NetObject&) { return true; });
  // Chosen: destroy-all starts the room afresh, so calls buffered on scene views go too.
  room.buffer.clear();
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const LoadSceneT& m, double) {
  if (!c.room) return std::string("not in a room");
  if (c.actor != c.room->master) return std::string("only the master client loads scenes");
  const SceneRow* scene = FindScene(m.scene);
  if (!scene) return "unknown scene " + std::to_string(m.scene);
  log_("room " + Quoted(c.room->name) + " loads scene " + Quoted(scene->name));
  // A scene load starts a match afresh: the last one's calls are not replayed into it.
  std::erase_if(c.room->buffer, [](const BufferEntry& e) { return !e.instantiation; });
  c.room->startTimeSet = false;
  // Cuts after this load get a new match key, so a rematch in the same room is told apart from the
  // match before.
  ++c.room->sceneLoads;
  SceneLoadedT loaded;
  loaded.scene = scene->id;
  // The master is left out, as it is the one who asked for the load.
  Broadcast(*c.room, Encode(std::move(loaded)), c.actor);
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const TimeRequestT& m, double now) {
  TimeReplyT reply;
  // Echoed so that the client can measure the round trip: a request stamped 10.0 whose reply
  // arrives at 10.2 took 0.2 seconds. This works outside a room too.
  reply.client_time = m.client_time;
  reply.server_time = now;
  Send(c.peer, Encode(std::move(reply)));
  return std::nullopt;
}

// ---- poses and the fight arbiter ----

Server::Result Server::Handle(Client& c, const Pose& m, double now) {
  if (!c.room) return std::string("not in a room");
  // Just the owner may move a kite, and objects of other kinds take no poses.
  auto it = c.room->objects.find(m.view());
  if (it == c.room->objects.end() || it->second.owner != c.actor || it->second.kind != ViewKind::Kite)
    return "view " + std::to_string(m.view()) + " is not the sender's kite";
  const Vec3 *position = m.position(), *anchor = m.anchor();
  const Quat* rotation = m.rotation();
  if (!position || !rotation || !anchor || !Finite(*position) || !Finite(*rotation) || !Finite(*anchor))
    return std::string("pose missing or not finite");
  // The arbiter gets every pose that passes, with the server's time, so it can judge contacts by
  // its own record of where the kites were.
  c.room->arbiter.SetPose(c.actor, {anchor->x(), anchor->y(), anchor->z()},
                         {position->x(), position->y(), position->z()}, now);
  // Built again instead of forwarded, so the actor and the time are the server's and not what the
  // sender filled in.
  auto pose = CreatePose(builder_, c.actor, m.view(), m.sequence(), position, rotation, anchor, now);
  // Sent unreliably: a lost pose is soon replaced by the next, and sending it again would only
  // deliver an old position late.
  Broadcast(*c.room, std::make_shared<const Bytes>(FinishPacket(builder_, Body::Pose, pose.Union())), c.actor,
            kPoseChannel, false);
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const FightContactT& m, double now) {
  if (!c.room) return std::string("not in a room");
  Room& room = *c.room;
  // A fight needs two different members; the opponent may be one whose seat is held, which is left
  // to the arbiter.
  if (m.opponent == c.actor || !room.FindMember(m.opponent))
    return "opponent " + std::to_string(m.opponent) + " is not another member of the room";
  std::optional<FightArbiter::Started> fight;
  if (Dismiss(c, "FightContact", room.arbiter.Start(c.actor, m.opponent, now, fight))) return std::nullopt;
  if (!fight) return std::nullopt;  // already fighting: the same contact seen from the other side
  FightStartedT started;
  // The reporting client becomes the defender and the opponent it names the attacker. The fight
  // number ties this message to the outcome that Tick broadcasts once the arbiter decides.
  started.fight = fight->fight;
  started.defender = c.actor;
  started.attacker = m.opponent;
  started.decide_at = fight->decideAt;
  Broadcast(room, Encode(std::move(started)));
  return std::nullopt;
}

Server::Result Server::Handle(Client& c, const FightSpeedsT& m, double now) {
  if (!c.room) return std::string("not in a room");
  // A speed outside the range is a broken rule and costs a strike, whereas speeds the arbiter does
  // not accept, for instance because they came too late, are dismissed without one.
  if (Result rule = CheckSpeed("dhil", m.dhil)) return rule;
  if (Result rule = CheckSpeed("khech", m.khech)) return rule;
  Dismiss(c, "FightSpeeds", c.room->arbiter.AcceptSpeeds(c.actor, m.dhil, m.khech, now));
  return std::nullopt;
}

// ---- sending ----

void Server::Send(PeerId peer, Bytes packet, uint8_t channel, bool reliable) {
  SendShared(peer, std::make_shared<const Bytes>(std::move(packet)), channel, reliable);
}

void Server::SendShared(PeerId peer, std::shared_ptr<const Bytes> packet, uint8_t channel, bool reliable) {
  // Nothing is sent yet; the packets leave in this order when the transport next calls
  // TakeOutgoing.
  outgoing_.push_back({peer, channel, reliable, std::move(packet)});
}

void Server::Broadcast(const Room& room, std::shared_ptr<const Bytes> packet, int32_t except, uint8_t channel,
                       bool reliable) {
  // A held seat has peer 0 and no connection; what it misses is made up from the buffer and the
  // room state on resume.
  for (const Member& m : room.members)
    if (m.actor != except && !m.away) SendShared(m.peer, packet, channel, reliable);
}

void Server::Broadcast(const Room& room, Bytes packet, int32_t except) {
  // Wraps the bytes once, so all receivers share one copy.
  Broadcast(room, std::make_shared<const Bytes>(std::move(packet)), except);
}

Server::Client* Server::FindClient(PeerId peer) {
  auto it = clients_.find(peer);
  // Null for a peer already gone, which callers have to test. The pointer is valid until the
  // client is erased in Disconnect.
  return it == clients_.end() ? nullptr : &it->second;
}

std::string Server::Who(const Client& c) const {
  // Names the actor while the client is in a room, so log lines about leaving have to be written
  // before c.room is cleared or use the saved number.
  if (c.room) return "actor " + std::to_string(c.actor) + " (peer " + std::to_string(c.peer) + ")";
  return "peer " + std::to_string(c.peer);
}

}  // namespace kite::server
