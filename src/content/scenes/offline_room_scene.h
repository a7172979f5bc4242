#pragma once
// The simulated online room: the play scene of the stored theme with one AI opponent
// at one of the room's AI positions, the room controller with its two score lines,
// arrows, emoji and the two-player score board in place of the one-player result.

namespace OfflineRoomLayout {
inline constexpr int kAiPositionCount = 3;  // positions 0 and 1 take the replacements
inline constexpr int kWaitForAiPlayer =
    5;  // the opponent accepts a rematch with 5 of its 10 s left
}  // namespace OfflineRoomLayout

// Registers "PlayArea_OfflineRoom" and the room's AI kite template.
void RegisterOfflineRoomScene();
