// What the client library hands the game: typed values, the room and lobby as it keeps them,
// and one event type per notification. Names of calls, properties, templates and scenes are
// those of the protocol table (src/wire/protocol.cpp); the wire carries their ids.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "wire/protocol.h"

namespace kite::net {

// A room member by actor number; arrives wherever a call has a player argument.
struct PlayerRef {
    int32_t actor = 0;
    bool operator==(const PlayerRef&) const = default;
};

// One call argument or property value: int, float, bool, string, player or double.
using Value = std::variant<int32_t, float, bool, std::string, PlayerRef, double>;
using Args = std::vector<Value>;
using Properties = std::map<std::string, Value>;  // property name -> value

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

struct Member {
    int32_t actor = 0;
    std::string nickname;
    Properties properties;  // the current values, as the last change notification left them
    bool away = false;      // its connection dropped; the server holds its seat
};

// The room the client is in.
struct Room {
    std::string name;
    uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    Properties properties;
    std::vector<std::string> lobbyProperties;  // names carried in the room list
    double createdAt = 0;                      // network time of the room's creation
    std::vector<Member> members;               // in joining order
    int32_t master = 0;
    int32_t localActor = 0;
};

// One row of the lobby's room list.
struct RoomInfo {
    std::string name;
    uint8_t players = 0;
    uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    Properties properties;  // the lobby-visible ones
};

struct RoomOptions {
    std::string name;
    uint8_t maxPlayers = 2;
    bool open = true;
    bool visible = true;
    Properties properties;
    std::vector<std::string> lobbyProperties;
    bool cleanupOnLeave = true;  // a leaver's objects and buffered calls go with it
};

struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 anchor;  // where the string leaves the reel
};

// ---- events ----

// Connection states; the state machine is described at the top of client.h.
enum class State : uint8_t {
    Disconnected,
    Connecting,
    ConnectedToServer,
    InLobby,
    Joining,
    InRoom,
    Leaving,
    Reconnecting  // the link dropped in a room; the room is kept while the seat is taken back
};

// Why a connection ended.
enum class EndReason : uint8_t {
    None,       // not ended (or never started)
    Requested,  // the game called Disconnect
    Refused,    // the server refused us; the message says why
    TimedOut,   // no greeting from the server within the connect time-out
    Lost,       // an established connection dropped (the server closed it or went silent)
};

struct StateChanged {
    State previous;
    State state;
    EndReason reason = EndReason::None;  // set when state is Disconnected
    std::string message;                 // the server's reason when refused
};

// The room list changed: names of the rows added or changed, and of those removed. After a
// full list `full` is set and the rows are the whole lobby.
struct RoomListChanged {
    bool full = false;
    std::vector<std::string> changed;
    std::vector<std::string> removed;
};

struct OperationFailed {
    wire::Operation operation;
    wire::Failure failure;
    std::string message;
};

struct MemberJoined {
    int32_t actor;  // already in room()->members, with the properties it entered with
};
// The leaver as it was last known, properties included.
struct MemberLeft {
    Member member;
};
struct MasterChanged {
    int32_t previous;
    int32_t master;
};
// A member's connection dropped and the server holds its seat until `holdUntil` (network
// time); MemberBack when it took the seat back, MemberLeft when the hold ran out.
struct MemberAway {
    int32_t actor;
    double holdUntil;
};
struct MemberBack {
    int32_t actor;
};

struct PlayerPropertiesChanged {
    int32_t actor;
    int32_t by;  // the member who wrote them
    Properties changed;
};
struct RoomPropertiesChanged {
    int32_t by;
    Properties changed;
};
struct RoomFlagsChanged {
    bool open;
    bool visible;
};

// A remote call for `view`: from another member, or our own call to All run locally.
struct CallReceived {
    int32_t sender;
    int32_t view;
    std::string call;
    Args args;
    bool buffered = false;  // replayed from the room's buffer or sent to AllBuffered
};

struct Instantiated {
    int32_t view;
    int32_t owner;
    std::string templateName;
    Vec3 position;
    Quat rotation;
    uint8_t group = 0;
    uint32_t request = 0;  // the number Instantiate answered, when the object is ours
    bool mine = false;
};
struct Destroyed {
    std::vector<int32_t> views;
};

// The master loaded a scene: load it too (the master's own load is reported to it as well).
struct SceneLoadRequested {
    std::string scene;
};

struct PoseReceived {
    int32_t sender;
    int32_t view;
    uint32_t sequence;
    double serverTime;  // network time the server relayed it, to interpolate by
    Pose pose;
};

struct FightStarted {
    uint32_t fight;  // the number its outcome carries
    int32_t defender;
    int32_t attacker;
    double decideAt;  // network time of the decision
};
struct FightOutcome {
    uint32_t fight;
    int32_t winner;
    int32_t loser;
    float winnerSpeed;
    float loserSpeed;
};

using Event = std::variant<StateChanged, RoomListChanged, OperationFailed, MemberJoined, MemberLeft,
                           MasterChanged, PlayerPropertiesChanged, RoomPropertiesChanged,
                           RoomFlagsChanged, CallReceived, Instantiated, Destroyed,
                           SceneLoadRequested, PoseReceived, FightStarted, FightOutcome,
                           MemberAway, MemberBack>;

const char* StateName(State state);           // "InRoom", ... for log lines
const char* EndReasonName(EndReason reason);  // "TimedOut", ... for log lines

}  // namespace kite::net
