#pragma once
// The names two game instances exchange through the multiplayer service: remote calls,
// per-player and per-room properties, and the networked template. Spelled once here;
// the wire protocol's table carries the same names with their argument types.

#include <string>

namespace Calls {
// On the kite view (handled by FlyingKite).
inline const std::string SendMyCurrentKite = "SendMyCurrentKite";
inline const std::string SendKhech_Dhil_Data = "SendKhech_Dhil_Data";
inline const std::string ResetDoori = "ResetDoori";
inline const std::string ResetMyHealth = "ResetMyHealth";
inline const std::string DeathPlayer = "DeathPlayer";
inline const std::string SendDeadData = "SendDeadData";
inline const std::string PatchData = "PatchData";
inline const std::string VibrateDevice = "VibrateDevice";
inline const std::string SendCurrentHealth = "SendCurrentHealth";
inline const std::string UpdateScore = "UpdateScore";
inline const std::string ChangeCurrentPosition = "ChangeCurrentPosition";
inline const std::string EnemyPositionDirection = "EnemyPositionDirection";
inline const std::string DoriDataSend = "DoriDataSend";
// On the match view (handled by Player_Spawner, "SendStartTime" by CountdownTimer).
inline const std::string getPlayer = "getPlayer";
inline const std::string SendStartTime = "SendStartTime";
inline const std::string PauseGame = "PauseGame";
inline const std::string ResumeGame = "ResumeGame";
inline const std::string WantToPlayAgain = "WantToPlayAgain";
inline const std::string WaitingTimeConfirmation = "WaitingTimeConfirmation";
inline const std::string SendBackConfirmation = "SendBackConfirmation";
inline const std::string RestartGameON = "RestartGameON";
inline const std::string LoadMyScene = "LoadMyScene";
inline const std::string SendEmoji_Other = "SendEmoji_Other";
}  // namespace Calls

namespace PlayerProps {
inline const std::string score = "score";                          // int
inline const std::string Country = "Country";                      // int: 1 India, 2 Pakistan
inline const std::string Avtar = "Avtar";                          // int: avatar, from 1
inline const std::string Position = "Position";                    // int: spawn point 0..2
inline const std::string fb_id = "fb_id";                          // string: social id or ""
inline const std::string IsPlayerReady = "IsPlayerReady";          // bool
inline const std::string PlayerLives = "PlayerLives";              // int, always 3
inline const std::string PlayerLoadedLevel = "PlayerLoadedLevel";  // bool, always false
// The looks of the player's kite, also sent with "SendMyCurrentKite"; carried here so a copy
// made after that call still wears them.
inline const std::string Kite = "Kite";  // int: kite number, from 1
inline const std::string Tail = "Tail";  // int: tail index, from 0
inline const std::string Reel = "Reel";  // int: reel number, from 1
}  // namespace PlayerProps

namespace RoomProps {
inline const std::string selectedKite_1 = "selectedKite_1";    // int
inline const std::string selectedKite_2 = "selectedKite_2";    // int
inline const std::string currentRoomTime = "currentRoomTime";  // int: match length in minutes
inline const std::string MaxPingKey = "MaxPingKey";            // int: milliseconds shown in the list
inline const std::string Avtar = "Avtar";                      // int
inline const std::string RoomTime = "RoomTime";                // float
inline const std::string StartTime = "StartTime";              // float: seconds after the room's creation
}  // namespace RoomProps

namespace NetTemplates {
inline const std::string player_Prefeb = "player_Prefeb";  // the online player object
}  // namespace NetTemplates

// The match controller's scene view: the same fixed id on every client, and the protocol's own
// (tests/app/network_names_test.cpp holds the game's names to the protocol's table).
inline constexpr int kMatchViewId = 1;
