#pragma once
// The AI kite rig templates the spawners instantiate: a rig root holding the kite (with
// its behaviour, body, collider and model), the string's two points (the flier's end
// carries the string's trigger volume and the cut detector), two candidate fliers with
// their animations and the flier's reel.

#include <string>

inline const std::string kAiKiteTemplate = "AI_Kite";
inline constexpr float kAiKiteHeightUnits = 1.2f;  // the AI kite's model, tip to tip
// The same rig flown in the simulated room, with the room's pull rolls.
inline const std::string kAiKiteOfflineRoomTemplate = "AI_Kite_OfflineRoom";

// Registers kAiKiteTemplate and kAiKiteOfflineRoomTemplate with the templates.
void RegisterAiKiteTemplate();
