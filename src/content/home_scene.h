#pragma once
// A stand-in home scene until the home screen itself is built: the persistent "SOUND"
// object, the panels that the back key and the return flags switch, and a start that
// runs the stored-settings steps, the return flags and the sound check, so that the
// way back from a play scene can be followed. The home-screen work replaces it.

#include <array>
#include <string>

namespace HomeSceneLayout {

inline constexpr const char* kMainPanel = "HomeScreen_Can";
inline constexpr const char* kExitPanel = "Exit_Can";
inline constexpr const char* kModeSelectPanel = "ModeSelect_Can";
inline constexpr const char* kLevelSelectPanel = "LevelSelect_Can";
inline constexpr const char* kPlayerListPanel = "PlayerList_Can";
// Chosen: the eight dialogs the back key closes, in its order: the ones that open over
// the home panels and are closed by a single "back" or "close".
inline constexpr std::array<const char*, 8> kDialogPanels{
    "Setting_Dialog", "RateUS_Can",  "No_Internet_Can", "LostAllData_Can",
    "FortuneWheel_Can", "FreeCoin_Can", "Tournament_Can", "Country_Select_Can"};

}  // namespace HomeSceneLayout

// Registers the scene "HomeScreen".
void RegisterHomeScene();
