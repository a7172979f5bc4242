#pragma once
// The level and classic play scenes of the two themes: the rooftop the player flies
// from, the player's kite and camera rig with the string, the controls and gauges,
// the alternative AI set-ups with their spawners, and the "SOUND" object.

#include <array>
#include <string>

#include "platform/math.h"

inline const std::string kPlayAreaScene = "PlayArea";         // theme 1, India
inline const std::string kPlayAreaPakScene = "PlayArea_PAK";  // theme 2, Pakistan
// The AI kite rig the play scenes' spawners make: the AI template, dressed.
inline const std::string kPlayAreaAiKiteTemplate = "PlayArea_AI_Kite";

namespace PlayAreaLayout {

inline constexpr Vector3 kRigPosition{0, -3, -6};  // the player's eyes, behind and below the launch point
inline constexpr float kRooftopTopHeight = -4.6f;  // the player stands here
inline constexpr float kGroundTopHeight = -16.f;   // the street, below every height the kite may fly at
inline constexpr int kSetupCount = 4;
inline constexpr int kMaxSpawnersPerSetup = 5;

// The object holding the AI set-ups, which are switched off but the chosen one.
inline constexpr const char* kSetupHolderName = "QuickMode_LVL_Obj";
// Name of AI set-up `index` (0-based): its object holds that set-up's spawners.
std::string SetupName(int index);

}  // namespace PlayAreaLayout

// Registers kPlayAreaScene and kPlayAreaPakScene, and the AI kite templates they use.
void RegisterPlayAreaScenes();
