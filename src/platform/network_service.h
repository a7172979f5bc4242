#pragma once
// The multiplayer service as the engine sees it: a connection to a server that offers
// a lobby, rooms, player and room properties, remote calls addressed to network views,
// networked instantiation, scene sync, network time, the kite pose stream and the
// string-fight arbiter. The app installs the real client (platform/net/) with
// Network::Install; tests install their own. Names travel here as text ("getPlayer",
// "score"); how they cross the wire is the service's business.
//
// Connection states, in the order a session goes through them:
//   Disconnected -> Connecting -> ConnectedToServer <-> InLobby
//   ConnectedToServer or InLobby -> Joining -> InRoom -> Leaving -> ConnectedToServer
// and back to Disconnected from anywhere when the connection ends (with a reason).
//
// A dropped connection in a room is not the end of it: the state goes InRoom -> Reconnecting
// while the service reconnects by itself and takes the seat back (the server holds it about
// 15 s). The room stays as it was meanwhile (room() is not null, no LeftRoom, nothing can be
// sent); then InRoom again with the same local player and objects, and the changes made while
// away arrive as the usual events (members, properties, master, Destroyed, Instantiated of new
// objects, the buffered calls sent meanwhile; others are lost). No JoinedRoom is sent for it.
// When the seat is gone it ends as a leave: LeftRoom, then ConnectedToServer or Disconnected.
// The other members see MemberAway while a player is reconnecting and MemberBack when it is
// back; when its hold runs out they see MemberLeft as for any leaver.
//
// Every method is called on the game thread. Operations return at once; their outcome
// arrives as events from Poll, in the order the server sent them.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/math.h"

// A member of the room, by its actor number (0: nobody). A player argument arrives as
// the receiver's own reference to that member, so it equals the owner of that member's views.
struct NetPlayer {
    int actorNumber = 0;
    explicit operator bool() const { return actorNumber != 0; }
    bool operator==(const NetPlayer&) const = default;
};

// A remote-call argument or a property value. A double is only ever a property (the room's
// "StartTime": the seconds after the room's creation the match clock runs from, set once
// per match by the master, 0 when cleared).
using NetValue = std::variant<int, float, bool, std::string, NetPlayer, double>;
using NetProperties = std::map<std::string, NetValue>;

enum class NetState { Disconnected, Connecting, ConnectedToServer, InLobby, Joining, InRoom, Leaving,
                      Reconnecting };
// Readable name of a state ("InLobby"), for logs and the automation driver.
const char* NetStateName(NetState state);

// Who receives a remote call. All and AllBuffered run on the sender at once as well; the
// service keeps AllBuffered calls for members who join later (in sending order).
enum class RpcTarget { All, Others, AllBuffered };

// What the game asks the service to connect with.
struct NetSettings {
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    std::string gameVersion;  // clients of different versions never share a lobby
    std::string nickName;
    // The signed-in account's session token, "" for a guest; read at connect time and on each
    // Poll, so a sign-in on a live connection reaches the server too. May be empty.
    std::function<std::string()> sessionToken;
};

struct RoomOptions {
    int maxPlayers = 2;                               // 2..8
    bool isOpen = true;                               // others may join
    bool isVisible = true;                            // listed in the lobby and found at random
    NetProperties customRoomProperties;               // set at creation
    std::vector<std::string> customRoomPropertiesForLobby;  // carried in the room list too
};

// One row of the lobby's room list.
struct RoomListing {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    NetProperties customProperties;  // the lobby-visible ones
};

struct NetMember {
    NetPlayer player;
    std::string nickName;
    NetProperties customProperties;
    bool isAway = false;  // its connection dropped; the server holds its seat for its return
};

// The room the client is in.
struct NetRoom {
    std::string name;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    NetProperties customProperties;
    std::vector<NetMember> members;  // joining order
    NetPlayer localPlayer;
    NetPlayer masterClient;
    double createdAt = 0;  // network time of the room's creation

    const NetMember* Member(NetPlayer player) const {
        for (const NetMember& m : members)
            if (m.player == player) return &m;
        return nullptr;
    }
};

enum class RoomOperation { Create, Join, JoinRandom };
enum class JoinFailure { Exists, Full, Closed, NotFound, TooManyAttempts, Refused };

// A kite's pose on the stream: where the kite is and where its string is tied.
struct KitePose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 stringAnchor{0, 0, 0};
};

namespace NetEvents {
struct StateChanged { NetState state; std::string reason; };  // reason: why a connection ended
struct RoomListUpdated { bool full; };                        // the service's list changed
struct JoinedRoom {};
struct LeftRoom {};
struct OperationFailed { RoomOperation operation; JoinFailure failure; std::string message; };
struct MemberEntered { NetMember member; };
struct MemberLeft { NetMember member; };  // with the properties it had when it left
struct MasterChanged { NetPlayer master; };
// Another member's connection dropped; its seat (objects, properties) is held until
// `holdUntil` (network time). MemberBack: it took the seat back. MemberLeft if it does not.
struct MemberAway { NetMember member; double holdUntil; };
struct MemberBack { NetMember member; };
struct PlayerPropertiesChanged { NetPlayer player; NetProperties changed; };
struct RoomPropertiesChanged { NetProperties changed; };
struct Rpc { int viewId; std::string call; NetPlayer sender; std::vector<NetValue> args; bool buffered; };
// `requestNumber` is the one Instantiate returned when the local player asked for it, else 0.
struct Instantiated { int viewId; std::string templateName; NetPlayer owner; Vector3 position;
                      Quaternion rotation; int group; uint32_t requestNumber; };
struct Destroyed { std::vector<int> viewIds; };
struct SceneLoadRequested { std::string scene; };
// `time`: network time at which the server relayed the pose, to interpolate by.
struct PoseReceived { int viewId; NetPlayer sender; KitePose pose; double time; };
// The server's arbiter took up a fight: `defender`'s string was entered by `attacker`'s.
struct FightStarted { int fight; NetPlayer defender; NetPlayer attacker; double decideAt; };
// The arbiter's decision, from the speeds each side last sent.
struct FightOutcome { int fight; NetPlayer winner; NetPlayer loser; float winnerSpeed; float loserSpeed; };
}  // namespace NetEvents

using NetEvent = std::variant<NetEvents::StateChanged, NetEvents::RoomListUpdated, NetEvents::JoinedRoom,
                              NetEvents::LeftRoom, NetEvents::OperationFailed, NetEvents::MemberEntered,
                              NetEvents::MemberLeft, NetEvents::MasterChanged,
                              NetEvents::PlayerPropertiesChanged, NetEvents::RoomPropertiesChanged,
                              NetEvents::Rpc, NetEvents::Instantiated, NetEvents::Destroyed,
                              NetEvents::SceneLoadRequested, NetEvents::PoseReceived,
                              NetEvents::FightStarted, NetEvents::FightOutcome,
                              NetEvents::MemberAway, NetEvents::MemberBack>;

class MultiplayerService {
public:
    virtual ~MultiplayerService() = default;

    // Starts connecting with `settings` unless connected or connecting already.
    virtual void Connect(const NetSettings& settings) = 0;
    // Ends the connection; a StateChanged to Disconnected follows.
    virtual void Disconnect() = 0;
    // Pumps the connection and appends what arrived, in order. `now` is real seconds.
    virtual void Poll(double now, std::vector<NetEvent>& events) = 0;
    // While held, Poll keeps the connection alive but hands over nothing (a scene load, a
    // paused queue); the room and its members stay as the events handed over left them.
    virtual void HoldMessages(bool hold) = 0;

    virtual NetState state() const = 0;
    // True while the server answers (the game's internet reachability).
    virtual bool serverAnswers() const = 0;
    // The server's clock in seconds, the same on every client within a few milliseconds,
    // never going back; 0 before the first sync. `now` is real seconds.
    virtual double time(double now) = 0;

    virtual void SetNickName(const std::string& nickName) = 0;
    virtual std::string nickName() const = 0;

    virtual void JoinLobby() = 0;
    virtual void LeaveLobby() = 0;
    // The lobby's rooms as last reported (empty outside the lobby).
    virtual const std::vector<RoomListing>& roomList() const = 0;

    virtual void CreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual void JoinRoom(const std::string& name) = 0;
    virtual void JoinRandomRoom() = 0;
    virtual void LeaveRoom() = 0;
    // The room the client is in, null outside one.
    virtual const NetRoom* room() const = 0;
    virtual void SetRoomFlags(bool isOpen, bool isVisible) = 0;

    // Writes properties of `player` (the local one, or another where the protocol lets any
    // member write them) and of the room; every member hears of the change.
    virtual void SetPlayerProperties(NetPlayer player, const NetProperties& properties) = 0;
    virtual void SetRoomProperties(const NetProperties& properties) = 0;

    // Sends a call to the copies of view `viewId` on `target` (never back to the sender).
    virtual void SendRpc(int viewId, const std::string& call, RpcTarget target,
                         const std::vector<NetValue>& args) = 0;
    // Asks for a networked object; the Instantiated event carries this request number.
    virtual uint32_t Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                                 int group) = 0;
    virtual void Destroy(int viewId) = 0;
    virtual void DestroyAll() = 0;
    // The master's scene load, for the other members to follow.
    virtual void LoadScene(const std::string& scene) = 0;

    // The local kite's pose, unreliable and sequenced. The server keeps the latest of each
    // player: a fight opens only where the two strings it places are within reach.
    virtual void SendPose(int viewId, const KitePose& pose) = 0;
    // The opponent's string entered ours; the server's arbiter starts one fight per pair.
    // Its FightOutcome decides the fight for both devices: each then sends its own branch's
    // calls (death, dead kite, health, the cut to score, "score"), and the server drops any
    // such call or "score" rise that no decided fight implies.
    virtual void ReportFightContact(NetPlayer opponent) = 0;
    // This side's current let-out and pull speeds, for the arbiter's decision (a
    // "SendKhech_Dhil_Data" call counts the same). Each must be a tap step from the last: a
    // rise of 1.5 up to 70, the same again, or back to the rest speed 10.
    virtual void SendFightSpeeds(float dhil, float khech) = 0;
};
