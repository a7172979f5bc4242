#pragma once
// The AI kite rig templates the spawners instantiate: a rig root holding the kite (with
// its behaviour, body, collider and model), the string's two points (the flier's end
// carries the string's trigger volume and the cut detector), two candidate fliers with
// their animations and the flier's reel.

#include <string>

#include "platform/math.h"

class GameObject;
class Transform;

inline const std::string kAiKiteTemplate = "AI_Kite";
inline constexpr float kAiKiteHeightUnits = 1.2f;  // the AI kite's model, tip to tip
// The same rig flown in the simulated room, with the room's pull rolls.
inline const std::string kAiKiteOfflineRoomTemplate = "AI_Kite_OfflineRoom";

// A little person under `rig` at the flier's place, hidden: the torso wears `clothes`; head,
// legs and the arms are parts beneath it, posed by its three clips ("holding_firki",
// "dancing", "idle_standing").
GameObject* BuildFlier(const char* name, Color clothes, Transform& rig);

// The string's start under `rig` at `localPosition`, named "LinePoint1", with the string's
// volume: a trigger, so it reports crossings and pushes nothing, empty until its kite or rig
// first stretches it along the string.
GameObject* BuildStringStart(Transform& rig, Vector3 localPosition);

// Registers kAiKiteTemplate and kAiKiteOfflineRoomTemplate with the templates.
void RegisterAiKiteTemplate();
