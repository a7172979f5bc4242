#pragma once
// The automation driver's view of online play: the client's state and room, the service's
// operations, and a listener on the match view, for the multiplayer tests (the commands
// are rows of the driver's table, described there).

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace DriverNetwork {

using Words = std::vector<std::string>;

// The connection state, reachability, nickname, network time and the room with its
// members and their properties (null outside a room).
nlohmann::json Describe();
// The lobby's room list.
nlohmann::json Rooms();

// Each answers {"ok":true} once the request is made, or an error for words that do not
// fit; the outcome shows in Describe and in `wait` conditions.
nlohmann::json Connect(const Words& words);     // [NICKNAME]
nlohmann::json JoinLobby();
nlohmann::json CreateRoom(const Words& words);  // NAME [visible|hidden] [MAX] [MINUTES]
nlohmann::json JoinRoom(const Words& words);    // NAME
nlohmann::json JoinRandomRoom();
nlohmann::json LeaveRoom();
nlohmann::json SetProperty(const Words& words);      // KEY VALUE: the local player's
nlohmann::json SetRoomProperty(const Words& words);  // KEY VALUE

// A listener on the match view: it hears every call the protocol sends through it.
nlohmann::json Listen();
// What the listener heard, oldest first: call, sender and arguments.
nlohmann::json Heard();
// Sends CALL with ARGS (typed as the protocol's table types them) through the match
// view to the call's own target.
nlohmann::json SendCall(const Words& words);  // CALL [ARG...]

// Whether a `wait` condition holds now; an error (in `error`) for one that is not a
// condition: state NAME | members N | heard CALL | property ACTOR KEY VALUE |
// room-property KEY VALUE | master | scene NAME.
std::optional<bool> Holds(const Words& condition, std::string& error);

}  // namespace DriverNetwork
