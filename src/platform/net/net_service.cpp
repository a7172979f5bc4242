/*
 * Adapts the client library to the engine's multiplayer interface, translating values, enums,
 * vectors and properties in both directions. Requests from the engine are converted and handed to
 * the client, and most do nothing while no client exists, which is the case until the first
 * Connect. Results come back through Poll, which lets the client work, then drains its event queue
 * through Translate into the caller's list. Translate also rebuilds the engine-side copies of the
 * room and the room list, so what the engine reads from them changes during Poll, not when a
 * request is made.
 */
#include "platform/net/net_service.h"

#include <chrono>
#include <utility>

namespace kite::net {

namespace {

// Seconds on the steady clock, which wall clock changes do not move. Connect takes no time
// argument and reads this instead, while Poll and time() use the `now` of their caller.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

NetValue ToEngine(const Value& v) {
    // Only the player and integer alternatives need naming here. The remaining ones pass through
    // the last branch and convert implicitly to the same type in the other variant.
    return std::visit(
        [](const auto& x) -> NetValue {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, PlayerRef>) return NetPlayer{x.actor};
            else if constexpr (std::is_same_v<T, int32_t>) return int(x);
            else return x;
        },
        v);
}

Value ToClient(const NetValue& v) {
    return std::visit(
        [](const auto& x) -> Value {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, NetPlayer>) return PlayerRef{x.actorNumber};
            else if constexpr (std::is_same_v<T, int>) return int32_t(x);
            else return x;
        },
        v);
}

NetProperties ToEngine(const Properties& in) {
    NetProperties out;
    for (const auto& [key, value] : in) out.emplace(key, ToEngine(value));
    return out;
}

Properties ToClient(const NetProperties& in) {
    Properties out;
    for (const auto& [key, value] : in) out.emplace(key, ToClient(value));
    return out;
}

NetMember ToEngine(const Member& m) { return {NetPlayer{m.actor}, m.nickname, ToEngine(m.properties), m.away}; }

NetState ToEngine(State s) {
    switch (s) {
        // The switch has no default, so a compiler that warns about unhandled enumerators points
        // here when a state is added. The return after it covers a value outside the enumeration.
        case State::Disconnected: return NetState::Disconnected;
        case State::Connecting: return NetState::Connecting;
        case State::ConnectedToServer: return NetState::ConnectedToServer;
        case State::InLobby: return NetState::InLobby;
        case State::Joining: return NetState::Joining;
        case State::InRoom: return NetState::InRoom;
        case State::Leaving: return NetState::Leaving;
        case State::Reconnecting: return NetState::Reconnecting;
    }
    return NetState::Disconnected;
}

wire::Target ToWire(RpcTarget t) {
    switch (t) {
        case RpcTarget::All: return wire::Target::All;
        case RpcTarget::Others: return wire::Target::Others;
        case RpcTarget::AllBuffered: return wire::Target::AllBuffered;
    }
    return wire::Target::All;
}

RoomOperation ToEngine(wire::Operation op) {
    switch (op) {
        case wire::Operation::CreateRoom: return RoomOperation::Create;
        case wire::Operation::JoinRandomRoom: return RoomOperation::JoinRandom;
        // Any operation other than the two above is reported to the engine as a plain join.
        default: return RoomOperation::Join;
    }
}

JoinFailure ToEngine(wire::Failure f) {
    switch (f) {
        case wire::Failure::Exists: return JoinFailure::Exists;
        case wire::Failure::Full: return JoinFailure::Full;
        case wire::Failure::Closed: return JoinFailure::Closed;
        case wire::Failure::NotFound: return JoinFailure::NotFound;
        case wire::Failure::TooManyAttempts: return JoinFailure::TooManyAttempts;
        // Failures without an engine counterpart collapse into Refused; the event's message still
        // carries the detail.
        default: return JoinFailure::Refused;
    }
}

Vec3 ToClient(Vector3 v) { return {v.x, v.y, v.z}; }
Quat ToClient(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 ToEngine(Vec3 v) { return {v.x, v.y, v.z}; }
// The two quaternion types order their components differently: the engine's starts with w, the
// client's ends with it. The identity is {1, 0, 0, 0} here and {0, 0, 0, 1} on the client side, so
// copying in the same order would give a different rotation.
Quaternion ToEngine(Quat q) { return {q.w, q.x, q.y, q.z}; }

}  // namespace

NetService::NetService(std::function<void(const std::string&)> log) : log_(std::move(log)) {}

NetService::~NetService() = default;

void NetService::Log(const std::string& line) const {
    if (log_) log_(line);
}

void NetService::Connect(const NetSettings& settings) {
    // A client that is connecting, connected or reconnecting is left alone and the new settings
    // are ignored. Only a missing or disconnected client is replaced.
    if (client_ && client_->state() != State::Disconnected) return;
    Settings s;
    s.host = settings.host;
    // Port 0 means the protocol's default port.
    s.port = settings.port ? settings.port : wire::kDefaultPort;
    s.gameVersion = settings.gameVersion;
    // A name given through SetNickName wins over the one in the settings, and so survives from one
    // connection to the next.
    s.nickname = nickName_.empty() ? settings.nickName : nickName_;
    s.log = log_;
    client_ = std::make_unique<Client>(std::move(s));
    sessionToken_ = settings.sessionToken;
    // The token and the hold are put in place before the client starts connecting. The hold has to
    // be repeated because a new client knows nothing of a HoldMessages call made before it
    // existed.
    if (sessionToken_) client_->SetSessionToken(sessionToken_());
    if (hold_) client_->PauseMessages();
    if (!client_->Connect(SteadySeconds())) Log("network: cannot connect to " + settings.host);
}

void NetService::Disconnect() {
    // The client object stays, so state() keeps asking it and a later Poll can still deliver the
    // events it has queued. Connect replaces it.
    if (client_) client_->Disconnect();
}

void NetService::HoldMessages(bool hold) {
    // Remembered even without a client, so that Connect can start the next one paused.
    hold_ = hold;
    if (!client_) return;
    if (hold) client_->PauseMessages();
    else client_->ResumeMessages();
}

void NetService::Poll(double now, std::vector<NetEvent>& events) {
    if (!client_) return;
    // The provider is asked again before every poll, so a token that changed since Connect reaches
    // the client.
    if (sessionToken_) client_->SetSessionToken(sessionToken_());
    client_->Poll(now);
    // Only a greeted link speaks for a server.
    const bool greeted = client_->state() != State::Disconnected && client_->state() != State::Connecting;
    // Reports changes only. The remembered address starts empty, so a first greeting that names
    // none calls nothing, and connecting again to a server with the same address does not repeat
    // it. The callback runs before this poll's events are translated.
    if (onAccountsUrl_ && greeted && client_->accountsUrl() != accountsUrl_) {
        accountsUrl_ = client_->accountsUrl();
        onAccountsUrl_(accountsUrl_);
    }
    while (std::optional<Event> event = client_->NextEvent()) Translate(std::move(*event), events);
}

// Turns one client event into zero or more engine events, appended in order. Branches that concern
// the room refresh room_ first, so an engine handler reading room() sees the client's current
// room. A return inside the visitor drops just this event; the loop in Poll goes on with the next.
void NetService::Translate(Event&& event, std::vector<NetEvent>& out) {
    std::visit(
        [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, StateChanged>) {
                RefreshRoom();
                // Reconnecting keeps the room: neither its start nor a taken-back seat is news.
                bool roomKept = e.state == State::Reconnecting || (e.previous == State::Reconnecting && e.state == State::InRoom);
                // Leaving counts as still in the room, so LeftRoom comes once, at the end of the
                // departure. InRoom to Leaving gives only StateChanged; Leaving to
                // ConnectedToServer gives LeftRoom, then StateChanged. Reconnecting to
                // Disconnected also gives LeftRoom, because the seat was not regained.
                bool wasInRoom = e.previous == State::Leaving || e.previous == State::InRoom || e.previous == State::Reconnecting;
                if (e.state == State::InRoom && !roomKept) out.push_back(NetEvents::JoinedRoom{});
                if (wasInRoom && e.state != State::Leaving && !roomKept) out.push_back(NetEvents::LeftRoom{});
                // The end reason is named only for a disconnection; other states start from an
                // empty text.
                std::string reason = e.state == State::Disconnected ? EndReasonName(e.reason) : "";
                if (!e.message.empty()) reason += ": " + e.message;
                out.push_back(NetEvents::StateChanged{ToEngine(e.state), reason});
            } else if constexpr (std::is_same_v<E, RoomListChanged>) {
                RefreshRoomList();
                out.push_back(NetEvents::RoomListUpdated{e.full});
            } else if constexpr (std::is_same_v<E, OperationFailed>) {
                out.push_back(NetEvents::OperationFailed{ToEngine(e.operation), ToEngine(e.failure), e.message});
            } else if constexpr (std::is_same_v<E, MemberJoined>) {
                RefreshRoom();
                // The member is looked up in the refreshed copy, since the event carries only an
                // actor number. If the client's room no longer lists that actor, nothing is
                // reported.
                if (const NetMember* m = room_.Member(NetPlayer{e.actor})) out.push_back(NetEvents::MemberEntered{*m});
            } else if constexpr (std::is_same_v<E, MemberLeft>) {
                RefreshRoom();
                // Built from the member inside the event, not from room_, which has just been
                // rebuilt from the client's current list.
                out.push_back(NetEvents::MemberLeft{ToEngine(e.member)});
            } else if constexpr (std::is_same_v<E, MasterChanged>) {
                RefreshRoom();
                out.push_back(NetEvents::MasterChanged{NetPlayer{e.master}});
            } else if constexpr (std::is_same_v<E, PlayerPropertiesChanged>) {
                RefreshRoom();
                out.push_back(NetEvents::PlayerPropertiesChanged{NetPlayer{e.actor}, ToEngine(e.changed)});
            } else if constexpr (std::is_same_v<E, RoomPropertiesChanged>) {
                RefreshRoom();
                out.push_back(NetEvents::RoomPropertiesChanged{ToEngine(e.changed)});
            } else if constexpr (std::is_same_v<E, RoomFlagsChanged>) {
                // No engine event goes out for this; the engine sees the new flags the next time
                // it reads room().
                RefreshRoom();
            } else if constexpr (std::is_same_v<E, CallReceived>) {
                if (e.sender == client_->localActor()) return;  // the engine ran it already
                std::vector<NetValue> args;
                for (const Value& v : e.args) args.push_back(ToEngine(v));
                out.push_back(NetEvents::Rpc{e.view, e.call, NetPlayer{e.sender}, std::move(args), e.buffered});
            } else if constexpr (std::is_same_v<E, Instantiated>) {
                // The request number is passed on only for our own objects, so the engine can
                // match it with what Instantiate returned. For other players' objects it is 0.
                out.push_back(NetEvents::Instantiated{e.view, e.templateName, NetPlayer{e.owner}, ToEngine(e.position),
                                                      ToEngine(e.rotation), int(e.group), e.mine ? e.request : 0u});
            } else if constexpr (std::is_same_v<E, Destroyed>) {
                out.push_back(NetEvents::Destroyed{std::vector<int>(e.views.begin(), e.views.end())});
            } else if constexpr (std::is_same_v<E, SceneLoadRequested>) {
                // Each accepted LoadScene call leaves one echo to swallow. After two loads the
                // count is 2, the next two requests seen while master are dropped, and a third is
                // reported.
                if (ownSceneLoads_ > 0 && client_->IsMaster()) {
                    --ownSceneLoads_;
                    return;
                }
                out.push_back(NetEvents::SceneLoadRequested{e.scene});
            } else if constexpr (std::is_same_v<E, PoseReceived>) {
                KitePose pose{ToEngine(e.pose.position), ToEngine(e.pose.rotation), ToEngine(e.pose.anchor)};
                out.push_back(NetEvents::PoseReceived{e.view, NetPlayer{e.sender}, pose, e.serverTime});
            } else if constexpr (std::is_same_v<E, FightStarted>) {
                out.push_back(NetEvents::FightStarted{int(e.fight), NetPlayer{e.defender}, NetPlayer{e.attacker}, e.decideAt});
            } else if constexpr (std::is_same_v<E, FightOutcome>) {
                out.push_back(
                    NetEvents::FightOutcome{int(e.fight), NetPlayer{e.winner}, NetPlayer{e.loser}, e.winnerSpeed, e.loserSpeed});
            } else if constexpr (std::is_same_v<E, MemberAway> || std::is_same_v<E, MemberBack>) {
                RefreshRoom();
                const NetMember* m = room_.Member(NetPlayer{e.actor});
                if (!m) return;
                if constexpr (std::is_same_v<E, MemberAway>) out.push_back(NetEvents::MemberAway{*m, e.holdUntil});
                else out.push_back(NetEvents::MemberBack{*m});
            }
        },
        event);
}

void NetService::RefreshRoom() {
    // Copies the whole room instead of patching single fields, so the copy cannot drift from the
    // client's. Without a room it is reset to its defaults.
    const Room* r = client_ ? client_->room() : nullptr;
    if (!r) {
        room_ = {};
        return;
    }
    room_.name = r->name;
    room_.maxPlayers = r->maxPlayers;
    room_.isOpen = r->open;
    room_.isVisible = r->visible;
    room_.customProperties = ToEngine(r->properties);
    room_.members.clear();
    for (const Member& m : r->members) room_.members.push_back(ToEngine(m));
    room_.localPlayer = NetPlayer{r->localActor};
    room_.masterClient = NetPlayer{r->master};
    room_.createdAt = r->createdAt;
}

void NetService::RefreshRoomList() {
    // Rebuilt in the client's order on every change, and left empty when there is no client.
    roomList_.clear();
    if (!client_) return;
    for (const RoomInfo& info : client_->rooms())
        roomList_.push_back({info.name, info.players, info.maxPlayers, info.open, info.visible, ToEngine(info.properties)});
}

NetState NetService::state() const { return client_ ? ToEngine(client_->state()) : NetState::Disconnected; }

bool NetService::serverAnswers() const { return client_ && client_->Reachable(); }

double NetService::time(double now) { return client_ ? client_->NetworkTime(now) : 0.0; }

void NetService::SetNickName(const std::string& nickName) {
    nickName_ = nickName;
    if (client_) client_->SetNickname(nickName);
}

// Once a client exists its own name is the answer, which may have come from the connection
// settings and not from nickName_.
std::string NetService::nickName() const { return client_ ? client_->nickname() : nickName_; }

void NetService::JoinLobby() {
    if (client_ && !client_->JoinLobby()) Log("network: cannot join the lobby now");
}

void NetService::LeaveLobby() {
    if (client_) client_->LeaveLobby();
}

void NetService::CreateRoom(const std::string& name, const ::RoomOptions& options) {
    if (!client_) return;
    kite::net::RoomOptions o;
    o.name = name;
    // The client holds the limit in one byte, so it is clamped to 0..255 before narrowing: -1
    // becomes 0 and 300 becomes 255, where a bare cast would turn 300 into 44.
    o.maxPlayers = uint8_t(options.maxPlayers < 0 ? 0 : options.maxPlayers > 255 ? 255 : options.maxPlayers);
    o.open = options.isOpen;
    o.visible = options.isVisible;
    o.properties = ToClient(options.customRoomProperties);
    o.lobbyProperties = options.customRoomPropertiesForLobby;
    if (!client_->CreateRoom(o)) Log("network: room \"" + name + "\" not created: its options break the protocol");
}

void NetService::JoinRoom(const std::string& name) {
    if (client_) client_->JoinRoom(name);
}

void NetService::JoinRandomRoom() {
    if (client_) client_->JoinRandomRoom();
}

void NetService::LeaveRoom() {
    if (client_) client_->LeaveRoom();
}

// The client decides whether there is a room, while the contents come from the copy. The pointer
// always refers to the same member, so its contents change under a caller who keeps it across a
// Poll.
const NetRoom* NetService::room() const { return client_ && client_->room() ? &room_ : nullptr; }

void NetService::SetRoomFlags(bool isOpen, bool isVisible) {
    if (!client_) return;
    client_->SetRoomOpen(isOpen);
    client_->SetRoomVisible(isVisible);
}

void NetService::SetPlayerProperties(NetPlayer player, const NetProperties& properties) {
    if (client_ && !client_->SetPlayerProperties(ToClient(properties), player.actorNumber))
        Log("network: player properties not sent: they break the protocol");
}

void NetService::SetRoomProperties(const NetProperties& properties) {
    if (client_ && !client_->SetRoomProperties(ToClient(properties)))
        Log("network: room properties not sent: they break the protocol");
}

void NetService::SendRpc(int viewId, const std::string& call, RpcTarget target, const std::vector<NetValue>& args) {
    if (!client_) return;
    Args out;
    for (const NetValue& v : args) out.push_back(ToClient(v));
    // The client's refusal is only logged; the engine gets no event or return value for it.
    if (!client_->SendCall(viewId, call, ToWire(target), out))
        Log("network: \"" + call + "\" on view " + std::to_string(viewId) + " not sent: it breaks the protocol");
}

// Returns the client's request number, which comes back in the Instantiated event of the object,
// or 0 when there is no client.
uint32_t NetService::Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation, int group) {
    if (!client_) return 0;
    return client_->Instantiate(templateName, ToClient(position), ToClient(rotation), uint8_t(group));
}

void NetService::Destroy(int viewId) {
    if (client_) client_->Destroy(viewId);
}

void NetService::DestroyAll() {
    if (client_) client_->DestroyAll();
}

void NetService::LoadScene(const std::string& scene) {
    // Counted only when the client accepts the load, because a refused one has no echo for
    // Translate to drop.
    if (client_ && client_->LoadScene(scene)) ++ownSceneLoads_;
}

void NetService::SendPose(int viewId, const KitePose& pose) {
    if (client_)
        client_->SendPose(viewId, {ToClient(pose.position), ToClient(pose.rotation), ToClient(pose.stringAnchor)});
}

void NetService::ReportFightContact(NetPlayer opponent) {
    if (client_) client_->SendFightContact(opponent.actorNumber);
}

void NetService::SendFightSpeeds(float dhil, float khech) {
    if (client_) client_->SendFightSpeeds(dhil, khech);
}

}  // namespace kite::net
