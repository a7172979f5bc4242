// The multiplayer client: one connection to kite-server, polled on the caller's thread.
//
// State machine (State in events.h; every change is a StateChanged event):
//
//   Disconnected --Connect--> Connecting --Welcome--> ConnectedToServer
//   ConnectedToServer --JoinLobby, LobbyJoined--> InLobby --LeaveLobby, LobbyLeft-->
//   ConnectedToServer ConnectedToServer | InLobby --CreateRoom, JoinRoom, JoinRandomRoom--> Joining
//   Joining --RoomJoined--> InRoom (the lobby is left)  |  --OperationFailed--> the state it came
//   from InRoom --LeaveRoom--> Leaving --RoomLeft--> ConnectedToServer any --Disconnect, refusal,
//   time-out or lost link--> Disconnected (with the EndReason)
//
// InRoom --the link drops--> Reconnecting --seat taken back--> InRoom
//   Reconnecting --the seat is gone (hold over, token refused)--> ConnectedToServer
//   Reconnecting --no server within Settings::resumeSeconds--> Disconnected(Lost)
//
// Joining --Redirect--> Joining on a new link to the process that hosts the room: the client
// greets it, joins its lobby when it was in one, and sends the request again with the ticket;
// then InRoom or OperationFailed as usual. When that process does not greet it within the
// connect time-out, or refuses it (full), the client goes back to the one that sent it on,
// rejoins its lobby when it was in one and reports the request failed (Refused, with why), from
// ConnectedToServer; it ends in Disconnected only when that one cannot be reached either.
// Resumes and later requests go to the room's process.
//
// Reconnecting keeps the room, its members and objects as they were; the client opens a new
// link by itself, greets and sends Resume with the token of its last RoomJoined. Taking the
// seat back, it tells the game what changed meanwhile as the usual events (MemberJoined,
// MemberLeft, MasterChanged, properties, Destroyed, Instantiated of new objects only) and then
// the calls buffered while it was away; what was not buffered is lost. Nothing can be sent
// while Reconnecting (the send operations answer false).
//
// Connecting covers both the transport handshake and the Hello/Welcome exchange; it ends in
// Disconnected(TimedOut) when no Welcome comes within Settings::connectTimeoutSeconds, and in
// Disconnected(Refused, the server's reason) when the server refuses the greeting.
//
// Frame use: Poll(now) once a frame services the socket, checks and queues what arrived and
// keeps network time in sync; then NextEvent() until it answers nothing. Nothing happens
// between Polls, and nothing is shared between Client objects: a test may hold many.
//
// Incoming messages are checked before anything reads them: the wire Verifier (Decode), then
// the protocol table (calls exist and carry their argument types, property keys and values
// fit, templates and scenes exist). What fails is dropped, logged and counted in stats().
//
// Messages take effect when they are delivered by NextEvent, not when they arrive: the room,
// the members, the properties and the room list always match the events the game has seen.
// PauseMessages holds delivery (a scene load): messages keep arriving in order and are
// delivered after ResumeMessages. Time replies are never held.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/net/events.h"
#include "platform/net/room_list.h"
#include "platform/net/time_sync.h"
#include "platform/net/transport.h"

namespace kite::net {

struct Settings {
    std::string host = "127.0.0.1";
    uint16_t port = wire::kDefaultPort;
    std::string application = wire::kApplicationId;
    // The protocol version we speak; a server of another refuses us.
    uint32_t protocolVersion = wire::kProtocolVersion;
    std::string gameVersion;  // clients of different versions never meet
    std::string nickname;
    double connectTimeoutSeconds = 5.0;  // Chosen: as long as the server gives a silent peer
    // Chosen: three missed pings and the server counts as unreachable.
    double reachableSeconds = 3.0;
    // Chosen: the server's own default peer time-out (wire::Limits::peerTimeoutSeconds), so both
    // ends give up on a link whose reliable messages go unanswered at the same moment.
    double peerTimeoutSeconds = 5.0;
    // How long a dropped link in a room is retried; 0 gives the seat up at once. Chosen: the
    // server's own default seat hold (wire::Limits::seatHoldSeconds).
    double resumeSeconds = 15.0;
    // One line per event worth logging; may be empty.
    std::function<void(const std::string& line)> log;
};

struct Stats {
    uint64_t received = 0;                             // packets taken from the transport
    uint64_t dropped = 0;                              // refused by a check
    std::map<std::string, uint64_t> droppedByMessage;  // message (or call) name -> count
};

class Client {
  public:
    // A client that connects through `transport` (ENet when null); it does nothing until Connect.
    explicit Client(Settings settings, std::unique_ptr<Transport> transport = nullptr);
    ~Client();  // closes the connection without waiting
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // ---- connection ----
    // Starts connecting with the settings' server, identity, version and nickname; false (and
    // nothing changes) unless Disconnected, or when the host cannot be resolved.
    bool Connect(double now);
    // Closes the connection; Disconnected(Requested) follows. Held messages are discarded.
    void Disconnect();
    // Services the connection at local time `now` (seconds, any monotonic clock; the same clock
    // on every call). Call once a frame.
    void Poll(double now);
    // The next event, or nothing when none is waiting or delivery is paused.
    std::optional<Event> NextEvent();

    void PauseMessages() { paused_ = true; }    // holds delivery until ResumeMessages
    void ResumeMessages() { paused_ = false; }  // the held messages come next, in arrival order
    bool paused() const { return paused_; }

    State state() const { return state_; }
    EndReason endReason() const { return endReason_; }  // why the last connection ended
    // True while connected and the server answered within Settings::reachableSeconds of the last
    // Poll.
    bool Reachable() const;
    // The nickname as the server keeps it after the greeting (cleaned and cut), else as set.
    const std::string& nickname() const { return nickname_; }
    // The account service's address the server's last Welcome named, checked by
    // wire::CheckServiceUrl; "" when it named none or one that fails the check (logged).
    const std::string& accountsUrl() const { return accountsUrl_; }
    // Sets the nickname; sent to the server at once when connected, else used by the next Connect.
    void SetNickname(const std::string& nickname);
    // The account session's token ("" for a guest): presented right after each Hello, and at
    // once when it changes on a greeted link. A secret: sent in SignIn only, never logged.
    void SetSessionToken(const std::string& token);
    const Stats& stats() const { return stats_; }

    // ---- network time ----
    // The server's clock in seconds at local time `now`: the same on every client within a few
    // milliseconds once synced, and never less than a value it returned before on this
    // connection (each Connect syncs afresh). Before the greeting it is `now` itself.
    double NetworkTime(double now) { return time_.Now(now); }
    bool TimeSynced() const { return time_.synced(); }  // a ping exchange has completed
    double RoundTripSeconds() const {
        return time_.roundTrip();
    }  // best recent round trip; 0 before any

    // ---- lobby ----
    bool JoinLobby();   // when ConnectedToServer; InLobby and a full RoomListChanged follow
    bool LeaveLobby();  // when InLobby; ConnectedToServer follows and the room list is cleared
    bool inLobby() const { return inLobby_; }
    const std::vector<RoomInfo>& rooms() const {
        return roomList_.rooms();
    }  // the current room list

    // ---- rooms ----
    // Each is allowed when ConnectedToServer or InLobby, and answers false otherwise or when the
    // options break the protocol (unknown property, value out of range, players outside 2..8).
    // Joining follows, then InRoom or an OperationFailed with the reason.
    bool CreateRoom(const RoomOptions& options);
    bool JoinRoom(const std::string& name);
    bool JoinRandomRoom();
    bool LeaveRoom();  // when InRoom; Leaving, then ConnectedToServer
    // The room while InRoom or Leaving, else null.
    const Room* room() const { return InRoomState() ? &room_ : nullptr; }
    int32_t localActor() const { return InRoomState() ? room_.localActor : 0; }
    bool IsMaster() const { return InRoomState() && room_.master == room_.localActor; }
    const Member* FindMember(int32_t actor) const;  // null when not a member
    // Network time at which the room was created (times sent as floats are relative to it).
    double RoomCreatedAt() const { return room_.createdAt; }

    // ---- properties ----
    // Writes player properties of `actor` (the local player's own when 0). In a room they go to
    // the server and the cache changes when its PlayerPropertiesChanged comes back; outside a
    // room the local player's are kept and go with the next create or join, so the room's
    // members see them from the start. False when a name or value breaks the protocol, or when
    // another actor is named outside a room.
    bool SetPlayerProperties(const Properties& properties, int32_t actor = 0);
    // Room properties: only in a room; the cache changes with the server's notification.
    bool SetRoomProperties(const Properties& properties);
    // The current value of a player's (a room's) property, or null when it has none.
    const Value* PlayerProperty(int32_t actor, const std::string& name) const;
    const Value* RoomProperty(const std::string& name) const;
    // Switches the room open or closed, visible or hidden (in a room; any member may).
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);

    // ---- calls, objects, scenes ----
    // A remote call through `view` with the call's table target; its arguments in the call's
    // types. A call to All or AllBuffered is also delivered here as a CallReceived from the
    // local actor. False (nothing sent) outside a room, for an unknown call, another target than
    // the table's, a view the call may not go through (or one the room does not have), or
    // arguments that do not fit.
    bool SendCall(int32_t view, std::string_view call, wire::Target target, const Args& args);
    // Asks the server for a networked object of `templateName`; answers the request number that
    // its Instantiated carries, 0 when nothing was sent (not in a room, unknown template).
    uint32_t Instantiate(std::string_view templateName, Vec3 position, Quat rotation,
                         uint8_t group = 0);
    bool Destroy(int32_t view);  // in a room; the owner or the master
    bool DestroyAll();           // in a room, master only
    // The owner of a networked object of the room (0 when unknown); scene views are nobody's.
    int32_t ViewOwner(int32_t view) const;
    bool IsMine(int32_t view) const { return localActor() != 0 && ViewOwner(view) == localActor(); }
    // The master loads `scene` everywhere: a SceneLoadRequested for it is delivered here and to
    // every other member. False unless master in a room, or for an unknown scene.
    bool LoadScene(std::string_view scene);

    // ---- poses and fights ----
    // Streams the pose of our kite `view` (unreliable, sequenced); false outside a room.
    bool SendPose(int32_t view, const Pose& pose);
    // Our string was entered by `opponent`'s; the server's arbiter may start a fight.
    bool SendFightContact(int32_t opponent);
    // Our current let-out and pull speeds, which the arbiter decides from.
    bool SendFightSpeeds(float dhil, float khech);

  private:
    // What waits for delivery: a checked packet, the end of the link, or an event made here.
    struct LinkClosed {
        EndReason reason;  // TimedOut or Lost; a refusal received before it wins
    };
    using Pending = std::variant<wire::PacketT, LinkClosed, Event>;

    void Receive(const TransportEvent& event);
    wire::Rule CheckView(const wire::CallRow& call, int32_t view) const;
    void Apply(wire::PacketT& packet);
    void ApplyRoomJoined(wire::RoomJoinedT& m);
    void ApplyMemberLeft(const wire::MemberLeftT& m);
    void ApplyRpc(wire::RpcEventT& m);
    void ApplyInstantiated(const wire::InstantiatedT& m);
    void ApplyDestroyed(const wire::DestroyedT& m);
    void ApplyPlayerProperties(wire::PlayerPropertiesChangedT& m);
    void ApplyRoomProperties(wire::RoomPropertiesChangedT& m);
    void ApplyRoomList(const wire::RoomListT& m);
    void ApplyOperationFailed(const wire::OperationFailedT& m);
    void ApplyRedirect(const wire::RedirectT& m);
    void FollowRedirect();  // greeted by the host process: the request again, with the ticket
    void ApplyMemberJoined(const wire::MemberJoinedT& m);
    void ApplyPose(const wire::PoseT& m);
    wire::Rule ReadRoom(const wire::RoomJoinedT& m, Room& room) const;
    void ApplyResumed(wire::RoomJoinedT& m);
    void ApplyMemberAway(int32_t actor, bool away, double holdUntil);
    // Opens a new link to take the seat back; false once the resume time is up.
    bool Reconnect();
    void LinkOpened();  // a new link, not yet greeted, starts its time-outs now
    void GiveUpSeat(const std::string& why);

    void Emit(Event event);
    void SetState(State state, EndReason reason = EndReason::None, std::string message = {});
    void CloseLink(EndReason reason);
    void LeaveRoomState();
    void LeaveLobbyState();  // clears the room list and tells the game every row went
    void EndSession();       // what a closed connection leaves: no lobby, no room
    bool CanJoin() const;    // ConnectedToServer or InLobby
    void BeginJoin(wire::Operation operation);
    wire::Properties OwnProperties() const;  // the kept local properties, for a join
    bool InRoomState() const {
        return state_ == State::InRoom || state_ == State::Leaving || state_ == State::Reconnecting;
    }
    Member* MutableMember(int32_t actor);
    template <typename Message>
    void Send(Message message, uint8_t channel = wire::kReliableChannel, bool reliable = true);
    void Drop(const std::string& what, const std::string& rule);
    void Log(const std::string& line) const;

    Settings settings_;
    std::unique_ptr<Transport> transport_;
    State state_ = State::Disconnected;
    State joinFrom_ = State::ConnectedToServer;
    wire::Operation joinAskedFor_ = wire::Operation::JoinRoom;  // what the game asked, redirected or not
    EndReason endReason_ = EndReason::None;
    std::string nickname_;
    std::string accountsUrl_;
    bool linkOpen_ = false;  // the transport was opened and has not closed
    bool welcomed_ = false;  // a Welcome arrived on this link (not necessarily delivered)
    bool helloSent_ = false;  // on this link
    std::string sessionToken_;
    std::string refusal_;    // the server's reason, until the link closes
    double now_ = 0;
    double connectStartedAt_ = 0;
    double lastHeardAt_ = 0;
    double nextPingAt_ = 0;
    int pingsSent_ = 0;
    TimeSync time_;

    bool paused_ = false;
    bool delivering_ = false;  // inside NextEvent: events made now come before what is pending
    std::deque<Pending> pending_;
    std::deque<Event> ready_;

    bool inLobby_ = false;
    RoomList roomList_;
    Room room_;
    std::map<int32_t, int32_t> objects_;         // view -> owner of the room's networked objects
    Properties localProperties_;                 // written outside a room, carried by the next join
    std::set<std::string> writtenWhileJoining_;  // too late for the join in flight
    std::string resumeToken_;          // of the last RoomJoined; single-use
    std::string linkHost_;             // the process this link goes to (a redirect moves it)
    uint16_t linkPort_ = 0;
    struct Redirected {
        wire::Operation operation;
        std::string name;
        std::string ticket;
        bool lobby;  // join the host's lobby first, as we were in one
        std::string fromHost;  // the process that sent us on, to go back to if the host is away
        uint16_t fromPort = 0;
        std::string failed;  // why the host did not take us, on our way back
    };
    std::optional<Redirected> redirect_;        // sent on once the host process greets us
    bool ReturnFromRedirect();  // the host did not answer or refused us: back to the sender
    std::optional<wire::CreateRoomT> pendingCreate_;  // the last CreateRoom, for a redirect
    double resumeUntil_ = 0;           // local time the reconnecting stops
    std::set<int32_t> replayedViews_;  // objects we knew before the drop: their replay is no news
    uint32_t nextRequest_ = 1;
    uint32_t nextPoseSequence_ = 1;
    Stats stats_;
};

}  // namespace kite::net
