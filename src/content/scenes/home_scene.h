#pragma once
// The home scene: the festival sky behind the menus, the home screen's panels (main,
// mode selection, levels, kites and reels, the fortune wheel) and its dialogs, on one
// canvas named "HomeScreen_UI" laid out for 1280 x 720. Buttons are named after their
// handlers ("BT_Classic_Mode", "BT_LEVEL_1") so scripts and tests can press them.

#include <array>

namespace HomeSceneLayout {

inline constexpr const char* kCanvas = "HomeScreen_UI";
inline constexpr const char* kMainPanel = "HomeScreen_Can";
inline constexpr const char* kExitPanel = "Exit_Can";
inline constexpr const char* kModeSelectPanel = "ModeSelect_Can";
inline constexpr const char* kLevelSelectPanel = "LevelSelect_Can";
inline constexpr const char* kKiteSelectPanel = "KiteSelect_Can";
inline constexpr const char* kFirstTimePanel = "FirstTime_Country_Can";
inline constexpr const char* kNamePanel = "Login_EnterName_Can";
inline constexpr const char* kLoginChoicePanel = "Login_Selection_Can";
inline constexpr const char* kSettingsDialog = "Setting_Dialog";
inline constexpr const char* kWheelDialog = "FortuneWheel_Can";
inline constexpr const char* kRateDialog = "RateUS_Can";
inline constexpr const char* kNoInternetDialog = "No_Internet_Can";
inline constexpr const char* kLostAllDataDialog = "LostAllData_Can";
inline constexpr const char* kBuyConfirmDialog = "Buy_Confirm_Can";
inline constexpr const char* kNotEnoughCoinsDialog = "Not_EnoughCoin_Can";
inline constexpr const char* kMessageDialog = "Valid_Info_Dialog";
// Chosen: the eight dialogs the back key closes, topmost kind first, so a dialog opened
// over another (the lose-all-data question over the settings) is closed first.
inline constexpr std::array<const char*, 8> kDialogPanels{
    kLostAllDataDialog, kMessageDialog,        kNoInternetDialog, kRateDialog,
    kBuyConfirmDialog,  kNotEnoughCoinsDialog, kWheelDialog,      kSettingsDialog};

}  // namespace HomeSceneLayout

// Registers the scene "HomeScreen".
void RegisterHomeScene();
