/*
 * Runs the client's end of a server connection: handshake, clock sync, lobby, rooms, and taking a
 * seat back after a lost link. Poll drives the transport, and Receive checks what arrives and
 * queues it in pending_. The game then calls NextEvent, which applies queued packets one by one to
 * room_, roomList_ and objects_ and hands out the events they cause, so room state follows
 * delivery, not arrival. Request methods check state_ and their arguments, send a message, and
 * mostly leave the change itself to the server's answer. Time is now_, the stamp of the last Poll
 * or Connect.
 */
#include "platform/net/client.h"

#include <algorithm>
#include <cmath>

#include "platform/net/values.h"

namespace kite::net {

using namespace kite::wire;

namespace {

// Chosen: a quick burst of pings fills the time filter within a second of connecting, then
// one a second keeps it fresh and shows the server is still there.
constexpr int kBurstPings = 4;
constexpr double kBurstPingSeconds = 0.25;
constexpr double kPingSeconds = 1.0;

// Wire vectors and quaternions are held by pointer and may be absent, so null counts as not
// finite. Handlers dereference the pointer right after this check and depend on that.
bool Finite(const wire::Vec3* v) {
    return v && std::isfinite(v->x()) && std::isfinite(v->y()) && std::isfinite(v->z());
}
bool Finite(const wire::Quat* q) {
    return q && std::isfinite(q->x()) && std::isfinite(q->y()) && std::isfinite(q->z()) &&
           std::isfinite(q->w());
}
net::Vec3 ToNet(const wire::Vec3& v) {
    return {v.x(), v.y(), v.z()};
}
net::Quat ToNet(const wire::Quat& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
std::unique_ptr<wire::Vec3> ToWire(const net::Vec3& v) {
    return MakeVec3(v.x, v.y, v.z);
}
std::unique_ptr<wire::Quat> ToWire(const net::Quat& q) {
    return MakeQuat(q.x, q.y, q.z, q.w);
}

// Creating counts as joining: each of the three requests puts the client in Joining, and a failure
// of any of them takes it back to joinFrom_.
bool JoinOperation(Operation operation) {
    return operation == Operation::CreateRoom || operation == Operation::JoinRoom ||
           operation == Operation::JoinRandomRoom;
}

// Messages that only mean something inside a room.
bool RoomMessage(Body type) {
    // A message listed here is dropped by Apply unless a room is held, so handlers may use room_
    // without asking. RoomJoined and RoomLeft are not in the list because their own branches
    // compare state_ instead; RoomJoined in particular has to get through before there is a room.
    switch (type) {
        case Body::MemberJoined:
        case Body::MemberLeft:
        case Body::PlayerPropertiesChanged:
        case Body::RoomPropertiesChanged:
        case Body::RoomFlagsChanged:
        case Body::RpcEvent:
        case Body::Instantiated:
        case Body::Destroyed:
        case Body::SceneLoaded:
        case Body::Pose:
        case Body::FightStarted:
        case Body::FightOutcome:
        case Body::MemberAway:
        case Body::MemberBack:
            return true;
        default:
            return false;
    }
}

}  // namespace

const char* StateName(State state) {
    switch (state) {
        case State::Disconnected:
            return "Disconnected";
        case State::Connecting:
            return "Connecting";
        case State::ConnectedToServer:
            return "ConnectedToServer";
        case State::InLobby:
            return "InLobby";
        case State::Joining:
            return "Joining";
        case State::InRoom:
            return "InRoom";
        case State::Leaving:
            return "Leaving";
        case State::Reconnecting:
            return "Reconnecting";
    }
    // Answers a value that no case names, so the result can go straight into a string without a
    // null check.
    return "?";
}

const char* EndReasonName(EndReason reason) {
    switch (reason) {
        case EndReason::None:
            return "None";
        case EndReason::Requested:
            return "Requested";
        case EndReason::Refused:
            return "Refused";
        case EndReason::TimedOut:
            return "TimedOut";
        case EndReason::Lost:
            return "Lost";
    }
    return "?";
}

// settings is moved into settings_ first, and the later initialisers read settings_ rather than
// the emptied parameter; settings_ therefore has to stay declared ahead of transport_ and
// nickname_. A transport passed in is used as it is, and without one an ENet transport is made.
Client::Client(Settings settings, std::unique_ptr<Transport> transport)
    : settings_(std::move(settings)),
      transport_(transport ? std::move(transport) : MakeEnetTransport(settings_.peerTimeoutSeconds)),
      nickname_(settings_.nickname) {}

Client::~Client() {
    transport_->Close();
}

// ---- connection ----

bool Client::Connect(double now) {
    // A session has to be ended before another starts. The address is read from the settings again
    // because a redirect may have pointed linkHost_ and linkPort_ at another process, and a
    // redirect left over from the last session must not be followed by this one.
    if (state_ != State::Disconnected) return false;
    linkHost_ = settings_.host;
    linkPort_ = settings_.port;
    redirect_.reset();
    if (!transport_->Open(linkHost_, linkPort_)) {
        Log("cannot connect to " + linkHost_ + ":" + std::to_string(linkPort_) +
            ": no such host or no socket");
        // Nothing has been changed that the game would hear of: state_ is still Disconnected and
        // no event is emitted, so the return value is the report.
        return false;
    }
    // Has to come before LinkOpened, which stamps the start of the connect timeout from now_. With
    // an old value the first Poll could time out at once.
    now_ = now;
    LinkOpened();
    // Chosen: each connection syncs afresh; a restarted server's clock starts again from 0,
    // and slowing down to it would take as long as the old one ran.
    time_ = TimeSync{};
    endReason_ = EndReason::None;
    SetState(State::Connecting);
    return true;
}

// Everything still queued is thrown away, so the StateChanged emitted at the end is the next event
// the game gets. The queues are emptied before SetState for that reason; the other way round would
// wipe the notice too. The player's local properties and the session token outlive the session.
void Client::Disconnect() {
    if (state_ == State::Disconnected) return;
    transport_->Close();
    linkOpen_ = false;
    pending_.clear();
    ready_.clear();
    EndSession();
    endReason_ = EndReason::Requested;
    SetState(State::Disconnected, EndReason::Requested);
}

// Meant to be called regularly with a clock that does not run backwards. It moves packets into
// pending_ and changes no room state; the game sees the results through NextEvent.
void Client::Poll(double now) {
    now_ = now;
    // The timeout covers the whole way from opening the link to the Welcome, not just the
    // transport's own connect. Clearing linkOpen_ in CloseLink keeps it from firing again on the
    // next call.
    if (linkOpen_ && !welcomed_ && now - connectStartedAt_ > settings_.connectTimeoutSeconds) {
        Log("no answer from " + linkHost_ + ":" + std::to_string(linkPort_));
        // A goodbye would give up the seat a reconnection is after.
        if (state_ != State::Reconnecting) transport_->Close();
        CloseLink(EndReason::TimedOut);
    }
    // Pings go out before the transport is serviced so that they leave with this call's stamp.
    if (linkOpen_ && welcomed_ && now >= nextPingAt_) {
        // The stamp comes back in the TimeReply, where it is paired with the arrival time to make
        // one sample for time_.
        TimeRequestT request;
        request.client_time = now;
        Send(std::move(request));
        // The count is raised before the comparison, so the first three pings are each followed by
        // the short gap and the fourth by the long one. Polled often enough, pings leave at about
        // 0, 0.25, 0.5 and 0.75 seconds after the first, then at 1.75, 2.75 and so on.
        nextPingAt_ = now + (++pingsSent_ < kBurstPings ? kBurstPingSeconds : kPingSeconds);
    }
    std::vector<TransportEvent> events;
    transport_->Service(events);
    for (const TransportEvent& event : events) Receive(event);
}

// Queues the end of the link behind the packets that came before it, so the game gets those first.
// What the loss means, a reconnection, a way back from a redirect or the end of the session, is
// decided in NextEvent against the state at that point.
void Client::CloseLink(EndReason reason) {
    linkOpen_ = false;
    pending_.push_back(LinkClosed{reason});
}

// Does what cannot wait for delivery, such as the handshake and the clock samples, and puts the
// other valid packets in pending_. It runs from Poll, so it goes on while delivery is paused.
void Client::Receive(const TransportEvent& event) {
    switch (event.kind) {
        case TransportEvent::Kind::Connected: {
            HelloT hello;
            hello.app = settings_.application;
            hello.game_version = settings_.gameVersion;
            hello.protocol = settings_.protocolVersion;
            hello.nickname = nickname_;
            Send(std::move(hello));
            // From here on SetSessionToken may send by itself. A token set earlier has been
            // waiting for this moment and follows the Hello, so the server gets the greeting
            // first.
            helloSent_ = true;
            if (!sessionToken_.empty()) {
                SignInT signIn;
                signIn.token = sessionToken_;
                Send(std::move(signIn));
            }
            return;
        }
        case TransportEvent::Kind::Disconnected:
            // A link already closed by the timeout has queued its LinkClosed; a late notice from
            // the transport must not queue a second. Before the Welcome a loss is reported as
            // TimedOut, after it as Lost.
            if (linkOpen_) CloseLink(welcomed_ ? EndReason::Lost : EndReason::TimedOut);
            return;
        case TransportEvent::Kind::Received:
            break;
    }
    // Counted before decoding, so even a packet that is dropped below shows that the server is
    // still there and keeps Reachable true.
    ++stats_.received;
    lastHeardAt_ = now_;
    std::optional<PacketT> packet = Decode(event.bytes);
    if (!packet) return Drop("packet", "not a valid message");
    // The Verifier passes a body type without its table; nothing here may read such a body.
    if (!packet->body.value) return Drop("packet", "a message type without its message");
    Body type = BodyType(*packet);
    // Works in both directions: a pose on another channel is dropped, and so is anything but a
    // pose on the pose channel.
    if ((event.channel == kPoseChannel) != (type == Body::Pose))
        return Drop(BodyName(type), "on the wrong channel");
    // Used at once rather than queued. The sample needs the arrival time, and waiting in pending_
    // through a pause would look like a slow network. A client_time later than now_ cannot be an
    // echo of one of our pings and would give a negative round trip.
    if (const TimeReplyT* reply = As<TimeReplyT>(*packet)) {
        if (!std::isfinite(reply->client_time) || !std::isfinite(reply->server_time) ||
            reply->client_time > now_)
            return Drop("TimeReply", "a stamp that is not a time we sent");
        time_.AddSample(reply->client_time, reply->server_time, now_);
        return;
    }
    if (const WelcomeT* welcome = As<WelcomeT>(*packet)) {
        // One Welcome is taken per link; LinkOpened clears the flag for the next one.
        if (welcomed_) return Drop("Welcome", "a second greeting");
        if (!std::isfinite(welcome->server_time))
            return Drop("Welcome", "the server time is not a number");
        welcomed_ = true;
        // Cleared first, so a Welcome without an address, or with one that fails the check, does
        // not leave the previous server's address in place. One trailing slash is cut from an
        // accepted address.
        accountsUrl_.clear();
        if (!welcome->accounts_url.empty()) {
            if (Rule bad = CheckServiceUrl(welcome->accounts_url))
                Log("ignored the Welcome's account service address: " + *bad);
            else
                accountsUrl_ = welcome->accounts_url;
            if (!accountsUrl_.empty() && accountsUrl_.back() == '/') accountsUrl_.pop_back();
        }
        // The same server's clock: the filter keeps what it learnt, and time never goes back.
        if (state_ != State::Reconnecting) time_.Seed(welcome->server_time, now_);
        // Makes the first ping due at the next Poll, since this one has already passed its ping
        // step.
        nextPingAt_ = now_;
    }
    // The Welcome is queued as well: the link counts as welcomed from now, but state_ moves on
    // only when Apply reaches it.
    pending_.push_back(std::move(*packet));
}

// Measured against the last Poll, not the current time, so the answer does not change between two
// polls. Even the once-a-second pings keep it true, as long as reachableSeconds is longer than a
// ping gap plus the round trip.
bool Client::Reachable() const {
    return linkOpen_ && welcomed_ && now_ - lastHeardAt_ < settings_.reachableSeconds;
}

// While Disconnected or Connecting there is no greeted session to tell, so the name is just
// stored; the Hello takes nickname_ when the transport connects.
void Client::SetNickname(const std::string& nickname) {
    nickname_ = nickname;
    if (state_ == State::Disconnected || state_ == State::Connecting) return;
    SetNicknameT message;
    message.nickname = nickname;
    Send(std::move(message));
    // The server keeps the cleaned form; so does our own member row.
    if (Member* self = MutableMember(localActor())) self->nickname = CleanName(nickname);
}

// An unchanged token is not sent again. Before the Hello has gone out the token is only kept, and
// Receive sends it right after the greeting.
void Client::SetSessionToken(const std::string& token) {
    if (token == sessionToken_) return;
    sessionToken_ = token;
    if (!linkOpen_ || !helloSent_) return;
    SignInT signIn;
    signIn.token = token;
    Send(std::move(signIn));
}

// ---- delivery ----

std::optional<Event> Client::NextEvent() {
    // Hands out at most one event per call, and the game calls until it gets nothing. The pause is
    // checked before every item, so a game that pauses while handling an event gets no further
    // event and no further packet is applied until it resumes. Events in ready_ come first: they
    // belong to the item applied last and have to be out before the next one changes the state
    // again.
    while (!paused_) {
        if (!ready_.empty()) {
            Event event = std::move(ready_.front());
            ready_.pop_front();
            return event;
        }
        if (pending_.empty()) return std::nullopt;
        Pending item = std::move(pending_.front());
        pending_.pop_front();
        // Events queued outside delivery, for example by a request method, took effect when they
        // were emitted and are passed on unchanged.
        if (Event* event = std::get_if<Event>(&item)) return std::move(*event);
        delivering_ = true;
        if (LinkClosed* closed = std::get_if<LinkClosed>(&item)) {
            // A seat is worth going back for only if the server gave a token and did not refuse
            // us, and if the settings allow time for it. A refusal would meet the next attempt as
            // well.
            bool seatKept = refusal_.empty() && !resumeToken_.empty() && settings_.resumeSeconds > 0;
            if (state_ == State::InRoom && seatKept) {
                // Set once, when the room is lost, and not moved by later failed attempts. With
                // resumeSeconds at 30 and a loss at 100, new links may be opened while now_ is
                // below 130.
                resumeUntil_ = now_ + settings_.resumeSeconds;
                Log("link lost in room \"" + room_.name + "\"; taking the seat back");
                SetState(State::Reconnecting, EndReason::Lost);
            }
            // The order matters: first another try for the seat, then the way back from a
            // redirect, and if neither opens a link the session ends. A failed attempt queues its
            // own LinkClosed and so comes through here again until the time is up.
            if (state_ == State::Reconnecting && refusal_.empty() && Reconnect()) {
                // a new link is on its way
            } else if (ReturnFromRedirect()) {
                // on the way back to the process that sent us on
            } else if (state_ != State::Disconnected) {
                EndReason reason = refusal_.empty() ? closed->reason : EndReason::Refused;
                // The last attempt usually ends as TimedOut, but what the game lost was a room it
                // was in, so the reason is put back to Lost.
                if (state_ == State::Reconnecting && refusal_.empty()) reason = EndReason::Lost;
                // Clears the room and lobby before the state change is emitted, so a game that
                // reacts to Disconnected finds no old room. refusal_ is still needed below and
                // stays until LinkOpened.
                EndSession();
                endReason_ = reason;
                Log(std::string("connection ended: ") + EndReasonName(reason) +
                    (refusal_.empty() ? "" : " (" + refusal_ + ")"));
                SetState(State::Disconnected, reason, refusal_);
            }
        } else {
            Apply(std::get<PacketT>(item));
        }
        delivering_ = false;
    }
    return std::nullopt;
}

// During delivery events go to ready_ and reach the game before the next queued packet is applied.
// Outside it they join the end of pending_, behind packets already received, so a request's own
// events keep their place in the order of arrival.
void Client::Emit(Event event) {
    if (delivering_)
        ready_.push_back(std::move(event));
    else
        pending_.push_back(std::move(event));
}

// state_ changes at once while the event waits its turn, so the game can read a newer state than
// the last StateChanged it was given.
void Client::SetState(State state, EndReason reason, std::string message) {
    State previous = state_;
    state_ = state;
    Emit(StateChanged{previous, state, reason, std::move(message)});
}

// Applies one packet to the client's state, called from NextEvent alone. Payload checks are left
// to the handlers, which drop a bad message before they change anything.
void Client::Apply(PacketT& packet) {
    Body type = BodyType(packet);
    if (RoomMessage(type) && !InRoomState()) return Drop(BodyName(type), "not in a room");
    // Chosen: what was in flight before our leave is not delivered; the game has left the room.
    if (state_ == State::Leaving && RoomMessage(type)) return;
    BodyUnion& body = packet.body;
    switch (type) {
        case Body::Welcome:
            // The server's form of the name replaces ours, since it may have altered it.
            nickname_ = body.AsWelcome()->actor_nickname;
            // On a reconnection the Welcome is just a step: state_ stays Reconnecting until the
            // server answers the Resume with RoomJoined or OperationFailed. A redirect likewise
            // stays in Joining, so the game sees no ConnectedToServer in between.
            if (state_ == State::Reconnecting) {
                ResumeT resume;
                resume.token = resumeToken_;
                return Send(std::move(resume));
            }
            if (redirect_) return FollowRedirect();
            Log("connected to " + linkHost_ + ":" + std::to_string(linkPort_) + " as \"" +
                nickname_ + "\"");
            return SetState(State::ConnectedToServer);
        case Body::Refused:
            // The link closes next; the reason is reported with it.
            refusal_ = body.AsRefused()->reason.empty() ? "refused" : body.AsRefused()->reason;
            return;
        case Body::LobbyJoined:
            inLobby_ = true;
            if (state_ == State::ConnectedToServer) SetState(State::InLobby);
            // A lobby answer may cross with a join request. The state stays Joining, and only the
            // place to fall back to is corrected, so a failed join returns to where the server has
            // us now.
            if (state_ == State::Joining) joinFrom_ = State::InLobby;
            return;
        case Body::LobbyLeft:
            LeaveLobbyState();
            if (state_ == State::InLobby) SetState(State::ConnectedToServer);
            if (state_ == State::Joining) joinFrom_ = State::ConnectedToServer;
            return;
        case Body::RoomList:
            return ApplyRoomList(*body.AsRoomList());
        case Body::RoomJoined:
            // The same message answers both a join and a resume; the state tells which of them was
            // asked for.
            if (state_ == State::Reconnecting) return ApplyResumed(*body.AsRoomJoined());
            return ApplyRoomJoined(*body.AsRoomJoined());
        case Body::RoomLeft:
            if (state_ != State::Leaving) return Drop("RoomLeft", "not leaving a room");
            LeaveRoomState();
            return SetState(State::ConnectedToServer);
        case Body::OperationFailed:
            return ApplyOperationFailed(*body.AsOperationFailed());
        case Body::Redirect:
            return ApplyRedirect(*body.AsRedirect());
        case Body::MemberJoined:
            return ApplyMemberJoined(*body.AsMemberJoined());
        case Body::MemberLeft:
            return ApplyMemberLeft(*body.AsMemberLeft());
        case Body::PlayerPropertiesChanged:
            return ApplyPlayerProperties(*body.AsPlayerPropertiesChanged());
        case Body::RoomPropertiesChanged:
            return ApplyRoomProperties(*body.AsRoomPropertiesChanged());
        case Body::RoomFlagsChanged: {
            // The server's values replace both flags, including the one a request did not mean to
            // change.
            const RoomFlagsChangedT& m = *body.AsRoomFlagsChanged();
            room_.open = m.open;
            room_.visible = m.visible;
            return Emit(net::RoomFlagsChanged{m.open, m.visible});
        }
        case Body::RpcEvent:
            return ApplyRpc(*body.AsRpcEvent());
        case Body::Instantiated:
            return ApplyInstantiated(*body.AsInstantiated());
        case Body::Destroyed:
            return ApplyDestroyed(*body.AsDestroyed());
        case Body::SceneLoaded: {
            const SceneRow* scene = FindScene(body.AsSceneLoaded()->scene);
            if (!scene)
                return Drop("SceneLoaded",
                            "unknown scene " + std::to_string(body.AsSceneLoaded()->scene));
            return Emit(SceneLoadRequested{scene->name});
        }
        case Body::Pose:
            return ApplyPose(*body.AsPose());
        case Body::FightStarted: {
            const FightStartedT& m = *body.AsFightStarted();
            if (!std::isfinite(m.decide_at))
                return Drop("FightStarted", "the decision time is not a number");
            return Emit(net::FightStarted{m.fight, m.defender, m.attacker, m.decide_at});
        }
        case Body::FightOutcome: {
            const FightOutcomeT& m = *body.AsFightOutcome();
            return Emit(
                net::FightOutcome{m.fight, m.winner, m.loser, m.winner_speed, m.loser_speed});
        }
        case Body::MemberAway:
            return ApplyMemberAway(body.AsMemberAway()->actor, true, body.AsMemberAway()->hold_until);
        case Body::MemberBack:
            return ApplyMemberAway(body.AsMemberBack()->actor, false, 0);
        default:
            return Drop(BodyName(type), "not a message the server sends");
    }
}

void Client::ApplyOperationFailed(const OperationFailedT& m) {
    // The enums come off the wire as plain numbers, so values outside the known range are refused
    // before they are turned into names or compared.
    if (m.operation < Operation::MIN || m.operation > Operation::MAX || m.failure < Failure::MIN ||
        m.failure > Failure::MAX)
        return Drop("OperationFailed", "an unknown operation or failure");
    if (m.operation == Operation::Resume) {
        if (state_ != State::Reconnecting) return Drop("OperationFailed", "no resume was asked for");
        // Only the seat is gone. The link to the server is good and the client goes on as
        // ConnectedToServer.
        return GiveUpSeat("the server holds no seat for us (" + m.message + ")");
    }
    Log(std::string(EnumNameOperation(m.operation)) + " failed: " + FailureName(m.failure) +
        (m.message.empty() ? "" : " (" + m.message + ")"));
    // A random join sent on to another process arrives there as a join of the room it was
    // given; the game hears of the random join it asked for (so it tries again or makes one).
    const bool joinAnswer = state_ == State::Joining && JoinOperation(m.operation);
    Emit(net::OperationFailed{joinAnswer ? joinAskedFor_ : m.operation, m.failure, m.message});
    if (state_ == State::Joining && JoinOperation(m.operation)) {
        writtenWhileJoining_.clear();  // all of them go with the next join
        SetState(joinFrom_);
    }
}

// Moves a pending room request to the process that hosts the room. state_ stays Joining
// throughout; redirect_ holds what FollowRedirect needs after the new Welcome, and the old address
// in case ReturnFromRedirect has to go back.
void Client::ApplyRedirect(const RedirectT& m) {
    // One hop at a time: a second Redirect is refused while the first is still under way.
    if (state_ != State::Joining || redirect_) return Drop("Redirect", "no room request to send on");
    if (m.host.empty() || m.port == 0 || m.ticket.size() != kTicketChars ||
        !JoinOperation(m.operation))
        return Drop("Redirect", "no address or ticket");
    // A create is repeated from pendingCreate_, so it must be there and must be the room the
    // server speaks of. The names are compared in cleaned form because that is what the server
    // keeps.
    if (m.operation == Operation::CreateRoom && (!pendingCreate_ || CleanName(pendingCreate_->name) != m.name))
        return Drop("Redirect", "not the room we asked to create");
    Log("room \"" + m.name + "\" is on " + m.host + ":" + std::to_string(m.port) + "; going there");
    transport_->Close();
    // What the old link still had queued is the other process's and no longer ours.
    std::erase_if(pending_, [](const Pending& p) { return !std::holds_alternative<Event>(p); });
    // Has to be filled before linkHost_ and linkPort_ are overwritten, since it saves them as the
    // way back.
    redirect_ = Redirected{m.operation, m.name, m.ticket, joinFrom_ == State::InLobby, linkHost_, linkPort_};
    linkHost_ = m.host;
    linkPort_ = m.port;
    if (!transport_->Open(linkHost_, linkPort_)) {
        Log("cannot connect to " + linkHost_ + ":" + std::to_string(linkPort_));
        // Not fatal: the queued LinkClosed makes NextEvent try ReturnFromRedirect.
        return CloseLink(EndReason::Lost);
    }
    LinkOpened();
    time_ = TimeSync{};  // another process, another clock
}

// Turns back once when the room's server fails us. An empty failed text means we are on the way
// out, and filling it marks the way back, so a second failure returns false here and the session
// ends.
bool Client::ReturnFromRedirect() {
    if (!redirect_ || !redirect_->failed.empty() || state_ != State::Joining) return false;
    // Taken down before LinkOpened, which clears refusal_. The game gets this text later in its
    // OperationFailed.
    redirect_->failed =
        refusal_.empty() ? "the room's server did not answer" : "the room's server refused us: " + refusal_;
    Log("room \"" + redirect_->name + "\": " + linkHost_ + ":" + std::to_string(linkPort_) + ": " +
        redirect_->failed + "; back to " + redirect_->fromHost + ":" + std::to_string(redirect_->fromPort));
    transport_->Close();
    linkHost_ = redirect_->fromHost;
    linkPort_ = redirect_->fromPort;
    if (!transport_->Open(linkHost_, linkPort_)) return false;
    LinkOpened();
    time_ = TimeSync{};
    return true;
}

// Runs on the first Welcome after a redirect, in either direction. redirect_ is emptied first, so
// from here a lost link is an ordinary loss and a new Redirect can be accepted.
void Client::FollowRedirect() {
    Redirected to = *std::exchange(redirect_, std::nullopt);
    // The new link has not joined any lobby, whatever the old one had done. JoinLobby is sent
    // again below if we came from there, and the flag returns with LobbyJoined.
    inLobby_ = false;
    if (!to.failed.empty()) {
        // Back where we were: the game hears its request failed and may press again.
        Log("back on " + linkHost_ + ":" + std::to_string(linkPort_) + " as \"" + nickname_ + "\"");
        if (to.lobby) Send(JoinLobbyT{});
        writtenWhileJoining_.clear();
        Emit(net::OperationFailed{joinAskedFor_, Failure::Refused, to.failed});
        // If the lobby was asked for again, its LobbyJoined moves the state on to InLobby.
        return SetState(State::ConnectedToServer);
    }
    Log("connected to " + linkHost_ + ":" + std::to_string(linkPort_) + " as \"" + nickname_ +
        "\" for room \"" + to.name + "\"");
    if (to.lobby) Send(JoinLobbyT{});
    if (to.operation == Operation::CreateRoom) {
        // A copy of the first request with the ticket added. The player's properties are read
        // afresh, so values written while on the way go along too.
        CreateRoomT create = *pendingCreate_;
        create.ticket = to.ticket;
        create.player_properties = OwnProperties();
        return Send(std::move(create));
    }
    // A random join becomes a plain join here, because the Redirect has already named the room.
    JoinRoomT join;
    join.name = to.name;
    join.ticket = to.ticket;
    join.player_properties = OwnProperties();
    Send(std::move(join));
}

void Client::ApplyMemberJoined(const MemberJoinedT& m) {
    const MemberT* in = m.member.get();
    // Actor numbers start above 0; 0 means nobody, as in ViewOwner. A number already in the list
    // is refused, which keeps actors unique in room_.members.
    if (!in || in->actor <= 0 || FindMember(in->actor)) return Drop("MemberJoined", "no new actor");
    Member member{in->actor, in->nickname, {}};
    if (Rule rule = ReadProperties(PlayerProperties(), in->properties, member.properties))
        return Drop("MemberJoined", *rule);
    room_.members.push_back(std::move(member));
    Emit(net::MemberJoined{in->actor});
}

void Client::ApplyPose(const PoseT& m) {
    if (!Finite(m.position.get()) || !Finite(m.rotation.get()) || !Finite(m.anchor.get()) ||
        !std::isfinite(m.server_time))
        return Drop("Pose", "pose missing or not finite");
    Emit(PoseReceived{m.actor, m.view, m.sequence, m.server_time,
                      {ToNet(*m.position), ToNet(*m.rotation), ToNet(*m.anchor)}});
}

void Client::ApplyRoomList(const RoomListT& m) {
    if (!inLobby_) return Drop("RoomList", "not in the lobby");
    RoomListChanged change;
    // The list does its own checking and fills change with the difference; the game hears nothing
    // of a list that broke a rule.
    if (Rule rule = roomList_.Apply(m, change)) return Drop("RoomList", *rule);
    Emit(std::move(change));
}

// Fills a Room from the message and returns the first rule it breaks, or nothing if it is good.
// The caller passes a fresh Room and throws it away on failure, so room_ is not touched by a bad
// message. On success, actors are unique and both we and the master are among the members.
Rule Client::ReadRoom(const RoomJoinedT& m, Room& room) const {
    room.name = m.name;
    room.maxPlayers = m.max_players;
    room.open = m.open;
    room.visible = m.visible;
    room.createdAt = m.created_at;
    room.master = m.master;
    room.localActor = m.actor;
    if (!std::isfinite(m.created_at)) return std::string("the creation time is not a number");
    if (Rule rule = ReadProperties(RoomProperties(), m.properties, room.properties)) return rule;
    // Keys travel as numbers and are kept as names, so one we do not know cannot be shown and
    // fails the whole message.
    for (uint16_t key : m.lobby_keys) {
        const PropertyRow* declared = FindRoomProperty(key);
        if (!declared) return "unknown lobby-visible property " + std::to_string(key);
        room.lobbyProperties.push_back(declared->value.name);
    }
    // Looks at the members read so far. Inside the loop that finds duplicates; after it, the list
    // is complete and the same test serves for ourselves and the master.
    auto isMember = [&](int32_t actor) {
        return std::any_of(room.members.begin(), room.members.end(),
                           [&](const Member& x) { return x.actor == actor; });
    };
    for (const std::unique_ptr<MemberT>& in : m.members) {
        if (!in) return std::string("an empty member");
        Member member{in->actor, in->nickname, {}, in->away};
        if (Rule rule = ReadProperties(PlayerProperties(), in->properties, member.properties))
            return "actor " + std::to_string(in->actor) + ": " + *rule;
        if (isMember(in->actor)) return "actor " + std::to_string(in->actor) + " listed twice";
        room.members.push_back(std::move(member));
    }
    if (!isMember(m.actor)) return std::string("we are not among the members");
    if (!isMember(m.master)) return std::string("the master is not among the members");
    return std::nullopt;
}

void Client::ApplyRoomJoined(RoomJoinedT& m) {
    // The room is read in full before the lobby is left or room_ replaced.
    if (state_ != State::Joining) return Drop("RoomJoined", "no join was asked for");
    Room room;
    if (Rule rule = ReadRoom(m, room)) return Drop("RoomJoined", *rule);

    if (inLobby_) LeaveLobbyState();  // entering a room leaves the lobby
    room_ = std::move(room);
    objects_.clear();
    resumeToken_ = m.resume_token;
    Log("joined room \"" + room_.name + "\" as actor " + std::to_string(room_.localActor));
    // Chosen: what the player wrote before joining went with the join and is theirs in this
    // room only: a new room starts without it. What was written after the join left follows now.
    Properties late;
    // Say "a" was written before the join and "b" while Joining: "a" travelled with the request,
    // so late holds just "b". The values are copied out before localProperties_ is cleared.
    for (const std::string& name : writtenWhileJoining_) late[name] = localProperties_[name];
    localProperties_.clear();
    writtenWhileJoining_.clear();
    SetState(State::InRoom);
    // Has to follow the change to InRoom. In any other state SetPlayerProperties would store the
    // values locally again instead of sending them.
    if (!late.empty()) SetPlayerProperties(late);
}

// Replaces the room with the server's current picture and tells the game the difference, rather
// than making it start over. Order of the events: the state, members who left, members who joined
// or changed, room properties, flags, master, then destroyed objects.
void Client::ApplyResumed(RoomJoinedT& m) {
    Room room;
    Rule rule = ReadRoom(m, room);
    // The answer must be marked as resumed and match both the room name and our actor number.
    // Otherwise the comparison below would set two unrelated rooms against each other.
    if (!rule && (!m.resumed || room.name != room_.name || room.localActor != room_.localActor))
        rule = "not our seat in room \"" + room_.name + "\"";
    if (rule) {
        Drop("RoomJoined", *rule);
        return GiveUpSeat("the answer to our resume was not our seat");
    }
    // The old room is kept for comparison, while room_ already holds the new one when the first
    // event goes out.
    Room before = std::exchange(room_, std::move(room));
    resumeToken_ = m.resume_token;
    Log("took our seat back in room \"" + room_.name + "\" as actor " +
        std::to_string(room_.localActor));
    SetState(State::InRoom);
    // What changed while we were away, told as it would have been had we been here.
    auto find = [](const Room& in, int32_t actor) -> const Member* {
        auto it = std::find_if(in.members.begin(), in.members.end(),
                               [&](const Member& x) { return x.actor == actor; });
        return it == in.members.end() ? nullptr : &*it;
    };
    for (const Member& old : before.members)
        if (!find(room_, old.actor)) Emit(net::MemberLeft{old});
    for (const Member& now : room_.members) {
        const Member* old = find(before, now.actor);
        if (!old) {
            Emit(net::MemberJoined{now.actor});
            continue;
        }
        Properties changed;
        // Collects values that are new or different. Who wrote them is not known here, so the
        // member itself is named as the writer, and for the room's properties below the master.
        for (const auto& [name, value] : now.properties)
            if (auto it = old->properties.find(name); it == old->properties.end() || it->second != value)
                changed[name] = value;
        if (!changed.empty()) Emit(net::PlayerPropertiesChanged{now.actor, now.actor, std::move(changed)});
    }
    Properties changed;
    for (const auto& [name, value] : room_.properties)
        if (auto it = before.properties.find(name); it == before.properties.end() || it->second != value)
            changed[name] = value;
    if (!changed.empty()) Emit(net::RoomPropertiesChanged{room_.master, std::move(changed)});
    if (before.open != room_.open || before.visible != room_.visible)
        Emit(net::RoomFlagsChanged{room_.open, room_.visible});
    if (before.master != room_.master) Emit(MasterChanged{before.master, room_.master});
    // With objects_ holding 5 and 7 and the server listing 7 and 9, 5 is reported destroyed and 7
    // is noted in replayedViews_, so its coming Instantiated stays silent. 9 is unknown to us and
    // is announced as new when its Instantiated arrives.
    std::set<int32_t> live(m.objects.begin(), m.objects.end());
    net::Destroyed gone;
    replayedViews_.clear();
    for (const auto& entry : objects_) {
        if (live.count(entry.first))
            replayedViews_.insert(entry.first);
        else
            gone.views.push_back(entry.first);
    }
    // Erased after the loop, because removing an entry while walking objects_ would invalidate the
    // iterator.
    for (int32_t view : gone.views) objects_.erase(view);
    if (!gone.views.empty()) Emit(std::move(gone));
}

void Client::ApplyMemberAway(int32_t actor, bool away, double holdUntil) {
    Member* member = MutableMember(actor);
    // Our own absence is shown by the Reconnecting state, so a message about ourselves is refused
    // along with one about a stranger.
    if (!member || actor == room_.localActor)
        return Drop(away ? "MemberAway" : "MemberBack", "actor " + std::to_string(actor) + " is not another member");
    member->away = away;
    if (away) return Emit(net::MemberAway{actor, holdUntil});
    Emit(net::MemberBack{actor});
}

// Opens a new link to the same address. False means the time is up or the transport could not
// open, and NextEvent then ends the session.
bool Client::Reconnect() {
    if (now_ >= resumeUntil_ || !transport_->Open(linkHost_, linkPort_)) return false;
    LinkOpened();
    return true;
}

// Resets what belongs to a single link and must follow every successful Open. time_ is not reset
// here: a reconnection keeps its clock, and the callers that need a new one replace it themselves.
void Client::LinkOpened() {
    linkOpen_ = true;
    welcomed_ = false;
    helloSent_ = false;
    refusal_.clear();
    connectStartedAt_ = now_;
    lastHeardAt_ = now_;
    pingsSent_ = 0;
}

// For a seat lost while the link itself works. The room is cleared before the state changes, and
// the name is logged while it is still there.
void Client::GiveUpSeat(const std::string& why) {
    Log("seat in room \"" + room_.name + "\" given up: " + why);
    LeaveRoomState();
    SetState(State::ConnectedToServer);
}

void Client::ApplyMemberLeft(const MemberLeftT& m) {
    if (m.actor == room_.localActor)
        return Drop("MemberLeft", "we left only when RoomLeft says so");
    auto it = std::find_if(room_.members.begin(), room_.members.end(),
                           [&](const Member& x) { return x.actor == m.actor; });
    if (it == room_.members.end())
        return Drop("MemberLeft", "actor " + std::to_string(m.actor) + " is not a member");
    // Moved out before the erase, because the event carries the whole member and the game can no
    // longer look it up.
    Member gone = std::move(*it);
    room_.members.erase(it);
    Emit(net::MemberLeft{std::move(gone)});
    // Chosen: the leave is told before the hand-over it causes.
    if (m.master != room_.master && FindMember(m.master)) {
        int32_t previous = std::exchange(room_.master, m.master);
        Log("master client is now actor " + std::to_string(m.master));
        Emit(MasterChanged{previous, m.master});
    }
}

void Client::ApplyPlayerProperties(PlayerPropertiesChangedT& m) {
    Member* member = MutableMember(m.actor);
    if (!member)
        return Drop("PlayerPropertiesChanged",
                    "actor " + std::to_string(m.actor) + " is not a member");
    // Read in full into a separate table first, so a message with one bad value changes nothing.
    // The merge then overwrites the names it carries and leaves the rest.
    Properties changed;
    if (Rule rule = ReadProperties(PlayerProperties(), m.properties, changed))
        return Drop("PlayerPropertiesChanged", *rule);
    for (const auto& [name, value] : changed) member->properties[name] = value;
    Emit(net::PlayerPropertiesChanged{m.actor, m.by, std::move(changed)});
}

void Client::ApplyRoomProperties(RoomPropertiesChangedT& m) {
    Properties changed;
    if (Rule rule = ReadProperties(RoomProperties(), m.properties, changed))
        return Drop("RoomPropertiesChanged", *rule);
    for (const auto& [name, value] : changed) room_.properties[name] = value;
    Emit(net::RoomPropertiesChanged{m.by, std::move(changed)});
}

void Client::ApplyRpc(RpcEventT& m) {
    const CallRow* call = FindCall(m.call);
    if (!call) return Drop("RpcEvent", "unknown call " + std::to_string(m.call));
    Args args;
    // On failure the drop is counted under the call's own name, not under RpcEvent, so the
    // statistics show which call does not fit.
    if (Rule rule = ReadArgs(*call, m.args, args)) return Drop(call->name, *rule);
    Emit(CallReceived{m.sender, m.view, call->name, std::move(args), m.buffered});
}

void Client::ApplyInstantiated(const InstantiatedT& m) {
    const TemplateRow* declared = FindTemplate(m.template_id);
    if (!declared) return Drop("Instantiated", "unknown template " + std::to_string(m.template_id));
    if (!Finite(m.position.get()) || !Finite(m.rotation.get()))
        return Drop("Instantiated", "position or rotation missing or not finite");
    // An object we knew before the drop is replayed to us: no news.
    auto known = objects_.find(m.view);
    // The note is used up by the first message for the view, whether or not the owner matches; a
    // later Instantiated with the same number is news again. It has to be worked out before
    // objects_ is written, or the owner would match itself.
    bool replayed = replayedViews_.erase(m.view) && known != objects_.end() && known->second == m.owner;
    objects_[m.view] = m.owner;
    if (replayed) return;
    bool mine = m.owner == room_.localActor;
    // The request number lets the game match its own Instantiate call to the object. For another
    // player's object it is 0, the same value Instantiate returns when nothing was sent.
    Emit(net::Instantiated{m.view, m.owner, declared->name, ToNet(*m.position), ToNet(*m.rotation),
                           m.group, mine ? m.request : 0, mine});
}

void Client::ApplyDestroyed(const DestroyedT& m) {
    // Views we did not know are skipped here without complaint, but the event still lists all that
    // the server named.
    for (int32_t view : m.views) objects_.erase(view);
    Emit(net::Destroyed{m.views});
}

// ---- lobby and rooms ----

bool Client::JoinLobby() {
    // The state does not change yet; LobbyJoined does that, so a second call before the answer
    // sends a second request.
    if (state_ != State::ConnectedToServer) return false;
    Send(JoinLobbyT{});
    return true;
}

bool Client::LeaveLobby() {
    if (state_ != State::InLobby) return false;
    Send(LeaveLobbyT{});
    return true;
}

bool Client::CanJoin() const {
    return state_ == State::ConnectedToServer || state_ == State::InLobby;
}

void Client::BeginJoin(Operation operation) {
    // Must be read before SetState overwrites it, as it is where a failed join goes back to.
    joinFrom_ = state_;
    joinAskedFor_ = operation;
    SetState(State::Joining);
}

bool Client::CreateRoom(const RoomOptions& options) {
    if (!CanJoin()) return false;
    CreateRoomT m;
    m.name = options.name;
    m.max_players = options.maxPlayers;
    m.open = options.open;
    m.visible = options.visible;
    m.cleanup_on_leave = options.cleanupOnLeave;
    m.player_properties = OwnProperties();
    // An empty rule means all is well so far. The checks stop at the first broken one, and nothing
    // has been sent or stored by then, so a refused call leaves the client as it was.
    Rule rule;
    if (options.maxPlayers < kMinRoomPlayers || options.maxPlayers > kMaxRoomPlayers)
        rule = "maximum of " + std::to_string(options.maxPlayers) + " players outside 2..8";
    else
        rule = WriteProperties(RoomProperties(), options.properties, m.properties);
    for (const std::string& name : options.lobbyProperties) {
        if (rule) break;
        const PropertyRow* declared = FindRoomProperty(name);
        if (!declared)
            rule = "unknown lobby-visible property \"" + name + "\"";
        else
            m.lobby_keys.push_back(declared->id);
    }
    if (rule) {
        Log("not creating room \"" + options.name + "\": " + *rule);
        return false;
    }
    // Copied before the message is moved into Send.
    pendingCreate_ = m;  // a Redirect sends it again to the host process
    Send(std::move(m));
    BeginJoin(Operation::CreateRoom);
    return true;
}

bool Client::JoinRoom(const std::string& name) {
    if (!CanJoin()) return false;
    JoinRoomT m;
    m.name = name;
    m.player_properties = OwnProperties();
    Send(std::move(m));
    BeginJoin(Operation::JoinRoom);
    return true;
}

bool Client::JoinRandomRoom() {
    if (!CanJoin()) return false;
    JoinRandomRoomT m;
    m.player_properties = OwnProperties();
    Send(std::move(m));
    BeginJoin(Operation::JoinRandomRoom);
    return true;
}

wire::Properties Client::OwnProperties() const {
    wire::Properties own;
    // Every value was checked when it was written.
    WriteProperties(PlayerProperties(), localProperties_, own);
    return own;
}

bool Client::LeaveRoom() {
    // room_ is kept until the server confirms with RoomLeft; meanwhile Apply discards room
    // messages without counting them as dropped.
    if (state_ != State::InRoom) return false;
    Send(LeaveRoomT{});
    SetState(State::Leaving);
    return true;
}

// Forgets everything tied to the seat. With resumeToken_ empty, a later loss of the link does not
// try to resume a room we are no longer in.
void Client::LeaveRoomState() {
    room_ = Room{};
    objects_.clear();
    resumeToken_.clear();
    replayedViews_.clear();
}

void Client::LeaveLobbyState() {
    inLobby_ = false;
    RoomListChanged change{true, {}, {}};
    // The game is told of each listed room as removed, so a list it keeps by following the changes
    // ends up empty. The names are collected before Clear.
    for (const RoomInfo& info : roomList_.rooms()) change.removed.push_back(info.name);
    roomList_.Clear();
    Emit(std::move(change));
}

// Clears without emitting room or lobby events; the change to Disconnected that follows in both
// callers is all the game hears.
void Client::EndSession() {
    inLobby_ = false;
    roomList_.Clear();
    LeaveRoomState();
    writtenWhileJoining_.clear();  // still kept, so they go with the next join anyway
}

// Gives a pointer into room_.members, which stops being valid as soon as a member is added or
// removed or the room is replaced. Do not hold it across events.
Member* Client::MutableMember(int32_t actor) {
    auto it = std::find_if(room_.members.begin(), room_.members.end(),
                           [&](const Member& m) { return m.actor == actor; });
    return it == room_.members.end() ? nullptr : &*it;
}

const Member* Client::FindMember(int32_t actor) const {
    return const_cast<Client*>(this)->MutableMember(actor);
}

// ---- properties ----

bool Client::SetPlayerProperties(const Properties& properties, int32_t actor) {
    // Actor 0 means ourselves.
    if (actor == 0 || actor == localActor()) actor = localActor();
    bool self = actor == localActor();
    SetPlayerPropertiesT m;
    Rule rule = WriteProperties(PlayerProperties(), properties, m.properties);
    if (!rule && !self)
        for (const auto& [name, value] : properties)
            if (FindPlayerProperty(name)->writer == Writer::Self)
                rule = name + " is written only by that player";
    bool inRoom = state_ == State::InRoom;
    if (!rule && !inRoom && !self) rule = "another player's properties outside a room";
    if (!rule && inRoom && !FindMember(actor))
        rule = "actor " + std::to_string(actor) + " is not in the room";
    if (rule) {
        Log("not setting player properties: " + *rule);
        return false;
    }
    // Outside InRoom the values are kept for the next join, and no event is emitted. Names written
    // while Joining are noted as well, since the request has already left without them;
    // ApplyRoomJoined sends them on.
    if (!inRoom) {
        for (const auto& [name, value] : properties) {
            localProperties_[name] = value;
            if (state_ == State::Joining) writtenWhileJoining_.insert(name);
        }
        return true;
    }
    // The member's row is not changed here. It follows when the server sends
    // PlayerPropertiesChanged, so reading the property straight after this call gives the old
    // value.
    m.actor = actor;
    Send(std::move(m));
    return true;
}

bool Client::SetRoomProperties(const Properties& properties) {
    if (state_ != State::InRoom) return false;
    SetRoomPropertiesT m;
    Rule rule = WriteProperties(RoomProperties(), properties, m.properties);
    // The master may write any declared room property; others are held to those not reserved for
    // the master. As with player properties, room_ changes when the server's message is applied.
    if (!rule && !IsMaster())
        for (const auto& [name, value] : properties)
            if (FindRoomProperty(name)->writer == Writer::Master)
                rule = name + " is written only by the master client";
    if (rule) {
        Log("not setting room properties: " + *rule);
        return false;
    }
    Send(std::move(m));
    return true;
}

// Null means no such player or no value set. Outside a room, actor 0 reads the values waiting for
// the next join. The pointer leads into the live table, so use it before the next call that
// delivers events or writes properties.
const Value* Client::PlayerProperty(int32_t actor, const std::string& name) const {
    const Properties* table = nullptr;
    if (const Member* member = FindMember(actor))
        table = &member->properties;
    else if (!InRoomState() && actor == 0)
        table = &localProperties_;
    if (!table) return nullptr;
    auto it = table->find(name);
    return it == table->end() ? nullptr : &it->second;
}

const Value* Client::RoomProperty(const std::string& name) const {
    if (!InRoomState()) return nullptr;
    auto it = room_.properties.find(name);
    return it == room_.properties.end() ? nullptr : &it->second;
}

bool Client::SetRoomOpen(bool open) {
    if (state_ != State::InRoom) return false;
    SetRoomFlagsT m;
    // Says which of the two flags the message is about. Without it the server could not tell a
    // wish to close the room from a field left at its default.
    m.change_open = true;
    m.open = open;
    Send(std::move(m));
    return true;
}

bool Client::SetRoomVisible(bool visible) {
    if (state_ != State::InRoom) return false;
    SetRoomFlagsT m;
    m.change_visible = true;
    m.visible = visible;
    Send(std::move(m));
    return true;
}

// ---- calls, objects, scenes ----

bool Client::SendCall(int32_t view, std::string_view name, Target target, const Args& args) {
    if (state_ != State::InRoom) return false;
    const CallRow* call = FindCall(name);
    RpcT m;
    Rule rule;
    // The checks run in order and stop at the first failure. CheckTarget and those after it
    // dereference call, so the test for an unknown call has to stay first.
    if (!call) rule = "no such call";
    if (!rule) rule = CheckTarget(*call, target);
    if (!rule) rule = CheckView(*call, view);
    if (!rule) rule = WriteArgs(*call, args, m.args);
    // Runs after WriteArgs has accepted the arguments, which the index into call->args relies on.
    // A player named in an argument must be in the room now.
    for (size_t k = 0; !rule && k < args.size(); ++k)
        if (const PlayerRef* player = std::get_if<PlayerRef>(&args[k]);
            player && !FindMember(player->actor))
            rule = call->args[k].name + " names actor " + std::to_string(player->actor) +
                   ", who is not in the room";
    if (rule) {
        Log("not sending " + std::string(name) + ": " + *rule);
        return false;
    }
    m.view = view;
    m.call = call->id;
    m.target = target;
    Send(std::move(m));
    // The server relays to the others only: a call to All runs here as well.
    if (target != Target::Others)
        Emit(CallReceived{room_.localActor, view, call->name, args, target == Target::AllBuffered});
    return true;
}

Rule Client::CheckView(const CallRow& call, int32_t view) const {
    // Scene views are asked for first, as they have no owner in objects_ and would otherwise be
    // reported as missing. For other views the owner decides whether the call is checked as one on
    // our own object or on someone else's.
    if (FindSceneView(view)) return CheckViewUse(call, kMatchView);
    int32_t owner = ViewOwner(view);
    if (!owner) return "no view " + std::to_string(view) + " in the room";
    return CheckViewUse(call, owner == room_.localActor ? kOwnKite : kOtherKite);
}

uint32_t Client::Instantiate(std::string_view templateName, Vec3 position, Quat rotation,
                             uint8_t group) {
    if (state_ != State::InRoom) return 0;
    const TemplateRow* declared = FindTemplate(templateName);
    if (!declared) {
        Log("not instantiating " + std::string(templateName) + ": no such template");
        return 0;
    }
    InstantiateT m;
    // The number ties the later Instantiated event to this call. The object is not in objects_
    // until that message is applied, so calls on it have to wait. It is copied out below before
    // the message is moved.
    m.request = nextRequest_++;
    m.template_id = declared->id;
    m.position = ToWire(position);
    m.rotation = ToWire(rotation);
    m.group = group;
    uint32_t request = m.request;
    Send(std::move(m));
    return request;
}

bool Client::Destroy(int32_t view) {
    if (state_ != State::InRoom) return false;
    // An unknown view has owner 0, so for anyone but the master it is refused here just like
    // someone else's object.
    if (ViewOwner(view) != room_.localActor && !IsMaster()) return false;
    DestroyT m;
    m.view = view;
    Send(std::move(m));
    return true;
}

bool Client::DestroyAll() {
    if (!IsMaster() || state_ != State::InRoom) return false;
    Send(DestroyAllT{});
    return true;
}

// 0 stands for no such view, which works because members have actor numbers above 0.
int32_t Client::ViewOwner(int32_t view) const {
    auto it = objects_.find(view);
    return it == objects_.end() ? 0 : it->second;
}

bool Client::LoadScene(std::string_view scene) {
    if (!IsMaster() || state_ != State::InRoom) return false;
    const SceneRow* declared = FindScene(scene);
    if (!declared) {
        Log("not loading " + std::string(scene) + ": no such scene");
        return false;
    }
    LoadSceneT m;
    m.scene = declared->id;
    Send(std::move(m));
    // The master gets its own request here at once, without waiting for the server; other clients
    // get theirs from SceneLoaded.
    Emit(SceneLoadRequested{declared->name});
    return true;
}

// ---- poses and fights ----

bool Client::SendPose(int32_t view, const Pose& pose) {
    if (state_ != State::InRoom || !IsMine(view)) return false;
    PoseT m;
    m.view = view;
    // One counter serves all our views and moves only when a pose is really sent, so the numbers
    // of a single view rise but may have gaps.
    m.sequence = nextPoseSequence_++;
    m.position = ToWire(pose.position);
    m.rotation = ToWire(pose.rotation);
    m.anchor = ToWire(pose.anchor);
    // Sent unreliably on a channel of its own: a lost pose is soon outdated by the next one, and
    // resending it would hold up newer ones.
    Send(std::move(m), kPoseChannel, false);
    return true;
}

bool Client::SendFightContact(int32_t opponent) {
    // Contact with ourselves or with someone who has left makes no fight and is not sent.
    if (state_ != State::InRoom || opponent == room_.localActor || !FindMember(opponent))
        return false;
    FightContactT m;
    m.opponent = opponent;
    Send(std::move(m));
    return true;
}

bool Client::SendFightSpeeds(float dhil, float khech) {
    auto fits = [](float speed) {
        // Zero and kMaxTapSpeed themselves are accepted. Both speeds must fit, or neither is sent.
        return std::isfinite(speed) && speed >= 0 && speed <= kMaxTapSpeed;
    };
    if (state_ != State::InRoom || !fits(dhil) || !fits(khech)) return false;
    FightSpeedsT m;
    m.dhil = dhil;
    m.khech = khech;
    Send(std::move(m));
    return true;
}

// ---- plumbing ----

template <typename Message>
void Client::Send(Message message, uint8_t channel, bool reliable) {
    // Every message to the server passes through here. As a template defined in this source file,
    // it can be used from here only.
    transport_->Send(Encode(std::move(message)), channel, reliable);
}

// Refuses one message and keeps the connection. what is the key of the per-message count, so use a
// fixed name there and put changing details such as actor numbers in rule.
void Client::Drop(const std::string& what, const std::string& rule) {
    ++stats_.dropped;
    ++stats_.droppedByMessage[what];
    Log("dropped " + what + " from the server: " + rule);
}

void Client::Log(const std::string& line) const {
    // A log function is optional; without one the line is discarded.
    if (settings_.log) settings_.log(line);
}

}  // namespace kite::net
