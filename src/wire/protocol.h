// The kite service's wire protocol, shared by the client library and kite-server.
//
// Transport. ENet over UDP, two channels: channel 0 reliable and ordered (every message but
// the pose), channel 1 unreliable and sequenced (Pose only, 20 a second per kite). Each ENet
// packet is one FlatBuffers `Packet` (kite.fbs) whose body is one message; a receiver runs
// the Verifier over every buffer before it reads a field (Decode in codec.h) and drops what
// fails. Calls, properties, templates and scenes travel as the small ids of the tables below,
// never as names.
//
// Session. The client connects and sends Hello (application id, game version, protocol
// version, nickname). The server answers Welcome (the nickname as it keeps it: at most
// kMaxNameChars characters, control characters removed, the server time, and the account
// service's address when the server is told it, checked by CheckServiceUrl) or Refused with
// a reason and disconnects: another application or protocol version never gets in. Clients
// of different game versions are kept in separate lobbies and never see each other's rooms.
//
// Accounts. After Hello, and again whenever the player signs in or out, the client may send
// SignIn with its account session's token; a server that runs the account service checks it
// and keeps the account for that connection (an empty, wrong or expired token: a guest), and
// no answer follows. The token is never logged, relayed or kept. A fight the arbiter decides
// gives the winner's account one cut in that match (a match: a room's scene load). Chosen:
// a message of its own rather than a field of Hello, because the game signs in on its home
// screen while already connected. At most Limits::signInsPerMinute are checked.
//
// Lobby. JoinLobby answers LobbyJoined and a RoomList with `full` set (every visible room);
// afterwards each change to a visible room (added, players, open, visible, lobby-visible
// properties) arrives as a RoomList of the changed rooms, a removed or hidden room with
// `removed` set. Joining a room leaves the lobby; LeaveLobby answers LobbyLeft.
//
// Rooms. CreateRoom (name, 2..8 players, open, visible, properties, lobby-visible property
// ids, clean-up on leave), JoinRoom by name (invisible rooms too), JoinRandomRoom (open,
// visible, not full) and LeaveRoom; the three that enter a room carry the entering player's
// own properties, so no member ever sees it without them. Success is RoomJoined: the room's
// state, every member in joining order with their properties, the receiver's actor number
// and the master client. Then, before any live message, the room's buffer in sending order:
// the Instantiated of every live object and every AllBuffered call still kept. Failure is
// OperationFailed with a reason (Exists, Full, Closed, NotFound, TooManyAttempts: join by
// name is limited per client and minute; Refused: the request broke the table, as the
// message says). Actor numbers count from 1 per room and are never reused in it; the
// creator is the master, and when the master leaves the next member in joining order becomes
// it (MemberLeft carries the new master). Rooms are removed when their last member leaves; in
// a room created with clean-up on leave (the default) a leaver's objects and buffered calls
// go with it (Destroyed to those who stay).
//
// Properties. SetPlayerProperties and SetRoomProperties carry (id, value) pairs from the
// property tables; the server checks type, range and who may write, applies them and sends
// PlayerPropertiesChanged / RoomPropertiesChanged to every member, the writer included.
// SetRoomFlags switches open and visible (any member may).
//
// Calls. Rpc (view, call id, target, arguments in order) is checked against the call table:
// the call exists, the target is the call's, the arguments have its types and ranges, and
// the sender may address that view with that call (its own kite view, another member's kite
// view only for the calls marked so, the match view). The server stamps the real sender and
// relays RpcEvent to the others; it never echoes a call: the sender runs calls to All
// itself. AllBuffered calls are also kept for later joiners (RpcEvent.buffered is set).
//
// Objects. Instantiate (a template id, position, rotation, group, a request number) makes the
// server allocate a view id, the same on every client, and send Instantiated to every member,
// the sender included. Scene views (the match view) have fixed ids below
// kFirstInstantiatedViewId. Destroy (owner or master) and DestroyAll (master) answer Destroyed.
// LoadScene by the master reaches every other member as SceneLoaded.
//
// Time. The server's clock is seconds as a double; TimeRequest is answered at once with
// TimeReply (the client's own stamp and the server time) so clients sync to it.
//
// Poses and fights. Pose streams a kite's position, rotation and string anchor; the server
// relays it to the others with the sender's actor and its own clock, and keeps each member's
// latest. FightContact reports that the opponent's string entered the sender's; the arbiter
// takes it up only when the two latest poses put the strings (anchor to kite) within
// Limits::fightReachUnits of each other, plus Limits::poseAgeUnitsPerSecond for every second
// the older pose has aged (none older than Limits::maxPoseAgeSeconds). It starts one fight
// at a time per player (FightStarted, numbered, to all members), and kFightSeconds later
// decides it once from the speeds each side last sent (the faster hand wins, the reporting
// side on a tie) and sends FightOutcome with the same number to every member. Both devices
// then play the winner's and the loser's branch from that outcome, not from a decision of
// their own.
//
// Speeds. FightSpeeds and the SendKhech_Dhil_Data call both carry a member's let-out and
// pull speeds; each must be a legal step of the tap rules from the value last accepted: the
// same value again, a rise of kTapStep (from below kMaxTapSpeed), or a fall back to
// kRestSpeed; rises no faster than Limits::tapsPerSecond (bursts of Limits::tapBurst).
//
// Outcomes. What a decided fight implies is all a client may claim about it. For
// Limits::outcomeCallSeconds after a FightOutcome, once each: the winner's DeathPlayer (naming
// itself) and ResetMyHealth, SendDeadData for the loser's kite from either side, and the
// loser's UpdateScore through the winner's kite; SendCurrentHealth only from a member in a
// fight (or within that time of its end). A player's "score" may be reset to 0 or written
// lower at any time, and rise by at most one for each fight it won since. A message that
// breaks one of these fight rules is dropped, counted and logged like any refusal, but it is
// no strike towards a disconnection.
//
// Seats. RoomJoined carries a resume token (random, single-use). When a member's connection
// drops without a goodbye (kGoodbyeData on the transport's disconnect), the server keeps its
// seat for Limits::seatHoldSeconds: actor, properties, objects and buffered calls, and tells
// the others MemberAway; calls sent meanwhile that are not buffered do not reach it. A new
// connection that says Hello and then Resume with the token gets the seat back: RoomJoined
// with `resumed`, the same actor, a new token and the live objects' views, then the
// Instantiated of every live object and the buffered calls sent while it was away; the others
// hear MemberBack. A wrong, used or expired token is OperationFailed(Resume, NotFound). When
// the hold runs out the member leaves as any leaver does (MemberLeft, its objects go).
//
// Several processes. Server processes may share one lobby through a room directory (Redis).
// A CreateRoom, JoinRoom or JoinRandomRoom that belongs on another process (the room is
// there, or a new room goes to the least loaded process) is answered Redirect: the host's
// address, the room's name and a single-use ticket (kTicketChars hex digits, valid
// kTicketSeconds, bound to the operation, game version, room name and nickname). The client
// connects there, says Hello, and sends CreateRoom, or JoinRoom by that name, with the ticket;
// the host takes the ticket once and refuses a missing, used, expired or foreign one with
// OperationFailed(Refused, the reason). Without a ticket a process makes only the rooms its
// directory places there and joins only its own rooms. While the directory cannot be reached
// those are refused too (OperationFailed(Refused, the reason)); rooms already open go on.
//
// Buffer. Only the last PatchData per view is kept (a later one replaces the earlier, at the
// end). Chosen: the master's LoadScene also clears the room's buffered calls (objects stay
// until destroyed) and lets "StartTime" be set again: a scene load is the start of a match,
// rematches included, so the buffer never outgrows one match. "StartTime" (a double) is
// written once per match, by the master; writing 0 clears it at any time.
//
// Trust. The server drops and counts every message that fails a check (size, rate, verifier,
// table, permission), with one log line naming peer, message and rule, and disconnects a
// client that keeps failing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wire/kite_generated.h"

namespace kite::wire {

constexpr char kApplicationId[] = "kite-festival";
constexpr uint32_t kProtocolVersion = 1;
// Chosen: 7777, a port games commonly use and free on a desktop; kite-server listens there
// unless told otherwise, and the game looks for a server there when none is given.
constexpr uint16_t kDefaultPort = 7777;

constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kPoseChannel = 1;
constexpr uint8_t kChannelCount = 2;
constexpr double kPoseRatePerSecond = 20.0;

// Defaults of the server's limits (each is a command-line setting of kite-server).
struct Limits {
  size_t maxMessageBytes = 4096;       // Chosen: several times a room creation with every property
  double messagesPerSecond = 100.0;    // Chosen: poses (20/s) plus taps and fight ticks, 3x headroom
  double messageBurst = 200.0;         // token bucket size
  size_t bufferedCallsPerRoom = 512;   // buffered calls and live objects together
  size_t maxRooms = 1000;
  size_t maxClients = 1000;
  // Chosen: more rows than a player scrolls through; a shared lobby of thousands of rooms sends
  // each member this many, those with a free place first.
  size_t lobbyRooms = 100;
  size_t joinByNamePerMinute = 10;     // Chosen: trying all 9000 codes then takes 15 hours
  double refusalsBeforeDisconnect = 20.0;  // strike bucket: this many refusals in a burst
  double refusalsForgivenPerSecond = 0.5;
  double peerTimeoutSeconds = 5.0;     // a peer silent this long leaves
  double helloTimeoutSeconds = 5.0;    // a connection that never says Hello is dropped
  double seatHoldSeconds = 15.0;       // a dropped member's seat waits this long for its resume
  // Chosen: a few string thicknesses: the strings' trigger volumes touch well inside it.
  double fightReachUnits = 5.0;
  double maxPoseAgeSeconds = 0.5;      // ten missed poses: too old to place a string
  // Chosen: the kite's let-out speed at the ceiling (28 units a second), rounded up.
  double poseAgeUnitsPerSecond = 30.0;
  // Chosen: fast drumming with two fingers; a burst absorbs taps bunched by the network.
  double tapsPerSecond = 15.0;
  double tapBurst = 4.0;
  double outcomeCallSeconds = 10.0;    // a decided fight's calls are taken this long
  // Chosen: sign-ins and sign-outs by hand, with room to spare; each one is a database read.
  size_t signInsPerMinute = 6;
};

constexpr size_t kTicketChars = 32;      // 128 random bits as hex
constexpr double kTicketSeconds = 10.0;   // Chosen: a reconnect on a slow link, with room to spare
constexpr size_t kMaxNameChars = 16;      // nicknames and room names, in characters
constexpr size_t kMaxStringArgChars = 64;
constexpr uint8_t kMinRoomPlayers = 2;
constexpr uint8_t kMaxRoomPlayers = 8;
constexpr size_t kMaxPropertiesPerMessage = 16;
constexpr int32_t kMatchViewId = 1;       // the online match controller's scene view
constexpr int32_t kFirstInstantiatedViewId = 1000;
constexpr double kFightSeconds = 2.0;     // four half-second ticks
constexpr float kRestSpeed = 10.f;        // a side that sent no speed is at rest
constexpr float kMaxTapSpeed = 70.f;      // the online tap ceiling
constexpr float kTapStep = 1.5f;          // one tap's rise
// The transport's disconnect data of a client that leaves for good (its seat is not held).
constexpr uint32_t kGoodbyeData = 1;

enum class ArgType : uint8_t { Int, Float, Bool, String, Player, Double };

// The views a member may send a call through.
enum ViewUse : uint8_t {
  kOwnKite = 1,    // the kite view of an object the sender instantiated
  kOtherKite = 2,  // another member's kite view
  kMatchView = 4,  // the match scene view
};

enum class ViewKind : uint8_t { Kite, Match };

// The type and range of one argument or property value. Ints and floats are checked against
// [min, max]; strings against maxChars (characters) and, when oneOf is not empty, its list.
struct ValueRow {
  std::string name;
  ArgType type = ArgType::Int;
  double min = 0;
  double max = 0;
  size_t maxChars = kMaxStringArgChars;
  std::vector<std::string> oneOf;
};

struct CallRow {
  uint16_t id;
  std::string name;
  std::vector<ValueRow> args;
  Target target;
  uint8_t views;  // ViewUse bits
};

enum class Writer : uint8_t {
  Self,    // only the member itself writes its own value
  Member,  // any member of the room may write it (scores reset, spawn points re-chosen)
  Master,  // room properties written after creation by the master client
};

struct PropertyRow {
  uint16_t id;
  ValueRow value;
  Writer writer;
};

struct TemplateRow {
  uint16_t id;
  std::string name;
  ViewKind view;  // the kind of the one view an instance carries
};

struct SceneRow {
  uint16_t id;
  std::string name;
};

struct SceneViewRow {
  int32_t id;
  std::string name;
  ViewKind view;
};

// The tables. They live for the whole program and never change.
const std::vector<CallRow>& Calls();
const std::vector<PropertyRow>& PlayerProperties();
const std::vector<PropertyRow>& RoomProperties();
const std::vector<TemplateRow>& Templates();
const std::vector<SceneRow>& Scenes();
const std::vector<SceneViewRow>& SceneViews();

// Lookups by id or name; null when the table has no such row.
const CallRow* FindCall(uint16_t id);
const CallRow* FindCall(std::string_view name);
const PropertyRow* FindPlayerProperty(uint16_t id);
const PropertyRow* FindPlayerProperty(std::string_view name);
const PropertyRow* FindRoomProperty(uint16_t id);
const PropertyRow* FindRoomProperty(std::string_view name);
const TemplateRow* FindTemplate(uint16_t id);
const TemplateRow* FindTemplate(std::string_view name);
const SceneRow* FindScene(uint16_t id);
const SceneRow* FindScene(std::string_view name);
const SceneViewRow* FindSceneView(int32_t id);

// Id of a row known to exist (a typo in a literal name is a programming error: it throws).
uint16_t CallId(std::string_view name);
uint16_t PlayerPropertyId(std::string_view name);
uint16_t RoomPropertyId(std::string_view name);
uint16_t TemplateId(std::string_view name);
uint16_t SceneId(std::string_view name);

const char* TargetName(Target target);
const char* FailureName(Failure failure);

}  // namespace kite::wire
