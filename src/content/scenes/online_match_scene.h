#pragma once
// The online match "PlayArea_IND_Online": the play scene of the player's theme with three
// spawn points in place of the AI, the match controller with its match view and clock, the
// live score board, the emoji strip, the waiting, opponent-left, request and refusal panels,
// the direction arrows and the two-player result board; and the networked player template.

#include <string>

#include "platform/math.h"

namespace OnlineMatchLayout {
inline constexpr int kSpawnPointCount = 3;
// Chosen: the three points stand in a row of rooftops facing the same sky, the master's in
// the middle, so a kite steered sideways meets the neighbour's string.
inline constexpr Vector3 kSpawnPoints[kSpawnPointCount] = {{0, 0, 0}, {-5, 0, 1}, {5, 0, 1}};
inline const std::string kScoreEntryTemplate = "Online_Score_Entry";
inline const std::string kEmojiEntryTemplate = "Online_Emoji_Entry";
}  // namespace OnlineMatchLayout

// Registers the scene, the player template ("player_Prefeb") and the entry templates.
void RegisterOnlineMatchScene();
