#pragma once
// Every key of the stored settings, spelled once. No other code spells a key.
// The spellings are part of the players' saved data: never "correct" one.
//
// Chosen: std::string constants, so that passing one to StoredSettings, which
// takes const std::string&, costs no conversion or allocation on the hot reads.
// Being strings, they are not for use by other files' static initialisers.
//
// Markers hold 0 until done and then 100; on/off settings hold 0 for on, 1 for off;
// modes are 1 (India) and 2 (Pakistan); items and levels count from 1.

#include <array>
#include <string>
#include <string_view>

#include "common/play_modes.h"

namespace Keys {

// Economy and inventory.
inline const std::string TOTAL_COIN = "TOTAL_COIN";  // int: coin balance
inline const std::string TOTAL_SPIN = "TOTAL_SPIN";  // int: fortune-wheel turns available

// Progress and scores.
inline const std::string LVL_NO = "LVL_NO";                      // int: level to play, 1..15
inline const std::string LVL_COMPLETED = "LVL_COMPLETED";        // int: highest unlocked level
inline const std::string Mode_1_HighScore = "Mode_1_HighScore";  // int: best cuts in one game
inline const std::string DAILY_HighScore = "DAILY_HighScore";    // int: today's best cuts
inline const std::string WEEKLY_HighScore = "WEEKLY_HighScore";  // int: this week's total
inline const std::string TEMP_WEEKLY_HighScore = "TEMP_WEEKLY_HighScore";  // int: week before today
inline const std::string ACCEPT_DAY = "ACCEPT_DAY";  // string: weekday of the last roll-over
inline const std::string FirstTime_Tutorial_Open = "FirstTime_Tutorial_Open";  // int marker
inline const std::string ONETIME_GAME_OPEN_MOREGAME =
    "ONETIME_GAME_OPEN_MOREGAME";                                // int: 1 once played
inline const std::string ACHIEVE_REWARD_1 = "ACHIEVE_REWARD_1";  // int marker: reward 1 paid
inline const std::string ACHIEVE_REWARD_2 = "ACHIEVE_REWARD_2";  // int marker: reward 2 paid
inline const std::string ACHIEVE_REWARD_3 = "ACHIEVE_REWARD_3";  // int marker: reward 3 paid
inline const std::string ACHIEVE_REWARD_4 = "ACHIEVE_REWARD_4";  // int marker: reward 4 paid
inline const std::string ACHIEVE_REWARD_5 = "ACHIEVE_REWARD_5";  // int marker: reward 5 paid
inline const std::string ACHIEVE_REWARD_6 = "ACHIEVE_REWARD_6";  // int marker: reward 6 paid

// Settings.
inline const std::string SOUND = "SOUND";                // int: effects, 0 on, 1 off
inline const std::string MUSIC = "MUSIC";                // int: music and ambience, 0 on, 1 off
inline const std::string VIBRATE = "VIBRATE";            // int: vibration, 0 on, 1 off
inline const std::string SOUND_VOLUME = "SOUND_VOLUME";  // float: master volume 0..1
inline const std::string MUSIC_VOLUME = "MUSIC_VOLUME";  // float: music volume 0..1
inline const std::string TAP_SOUND_VOLUME = "TAP_SOUND_VOLUME";  // float: click volume 0..1
inline const std::string FirstTimeButton = "FirstTimeButton";    // int marker: layout recorded

// Theme, way to play and navigation.
inline const std::string IND_PAK_MODE_SELECT = "IND_PAK_MODE_SELECT";  // int: theme 1 or 2
inline const std::string FIRST_TIME_SELECT_COUNTRY = "FIRST_TIME_SELECT_COUNTRY";  // int marker
inline const std::string MODE_SELECT = "MODE_SELECT";              // int: 1 classic, 2 level mode
inline const std::string ONLINE_MODE = "ONLINE_MODE";              // int: 1 online match, 0 offline
inline const std::string OFFLINE_ROOM_JOIN = "OFFLINE_ROOM_JOIN";  // int: 1 simulated room
inline const std::string CHK_HOME = "CHK_HOME";  // int: 1 the loading screen loads home
inline const std::string CHK_HOME_ModeSelect = "CHK_HOME_ModeSelect";  // int: open mode panel
inline const std::string CHK_HOME_LVL_SELECT_OPEN = "CHK_HOME_LVL_SELECT_OPEN";  // int: level panel
inline const std::string CHK_HOME_PlayerSearching = "CHK_HOME_PlayerSearching";  // int: re-search
inline const std::string CALL_ADS_AT_HOME = "CALL_ADS_AT_HOME";    // int: interstitial at home
inline const std::string CURRENT_ACTION_ID = "CURRENT_ACTION_ID";  // int: theme asking for reset

// Rewards and prompts.
inline const std::string RATE_REWARD_ONETIME = "RATE_REWARD_ONETIME";    // int marker
inline const std::string SHARE_REWARD_ONETIME = "SHARE_REWARD_ONETIME";  // int marker
inline const std::string RATE_CLICK = "RATE_CLICK";                      // int: 1 once rate pressed
inline const std::string RATE_ALERT_OPEN = "RATE_ALERT_OPEN";        // int: levels since the prompt
inline const std::string VIDEO_REWARD_CLICK = "VIDEO_REWARD_CLICK";  // int: 1 coins, 2 a turn
inline const std::string KITE_SCREEN_CLICK = "KITE_SCREEN_CLICK";    // int: which video button

// Free-coin timers.
inline const std::string FREECOIN_ENABLE_TIME = "FREECOIN_ENABLE_TIME";      // float seconds
inline const std::string FREECOIN_ENABLE_TIME_2 = "FREECOIN_ENABLE_TIME_2";  // float seconds
inline const std::string FREECOIN_ENABLE_TIME_3 = "FREECOIN_ENABLE_TIME_3";  // float seconds
inline const std::string EXIT_TIME = "EXIT_TIME";        // string: binary date-time as decimal
inline const std::string FOUCUS_SSS = "FOUCUS_SSS";      // int: 1 exit time not yet applied
inline const std::string One_Time_SET = "One_Time_SET";  // int: 1 once timers initialised

// Profile and social.
inline const std::string MAIN_Player_NAME = "MAIN_Player_NAME";  // string: display name
inline const std::string LoggedType = "LoggedType";  // string: "Facebook", "Guest" or ""
inline const std::string Selected_Avtar_ID = "Selected_Avtar_ID";  // int: avatar, from 1
inline const std::string Avtar_DEFAULT_VALUE_SET_ONETIME =
    "Avtar_DEFAULT_VALUE_SET_ONETIME";  // int marker
inline const std::string MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW =
    "MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW";  // int marker: name entered or logged in
inline const std::string YesterDay_Winner_Name = "YesterDay_Winner_Name";  // string
inline const std::string LastWeek_Winner_Name = "LastWeek_Winner_Name";    // string

// Online play.
inline const std::string CURRENT_ROOM_CODE = "CURRENT_ROOM_CODE";      // string: private room code
inline const std::string OFFLINE_AI_NAME = "OFFLINE_AI_NAME";          // string: simulated opponent
inline const std::string OFFLINE_AI_AVTAR_ID = "OFFLINE_AI_AVTAR_ID";  // int: avatar, from 0
inline const std::string M_AI_KITE_INDEX = "M_AI_KITE_INDEX";          // int: AI kite 1..15
inline const std::string M_AI_Character_Cloth_INDEX = "M_AI_Character_Cloth_INDEX";  // int 0..4
inline const std::string M_AI_Dori_INDEX = "M_AI_Dori_INDEX";            // int: AI string 1..11
inline const std::string M_OFFLINE_PLAY_AGAIN = "M_OFFLINE_PLAY_AGAIN";  // int: 1 replaying
inline const std::string Opponent_Player_Name_Save = "Opponent_Player_Name_Save";  // string
inline const std::string Connnected = "Connnected";  // int: 1 another player entered the room
inline const std::string LeavingOtherPlayer = "LeavingOtherPlayer";      // int: 1 opponent left
inline const std::string LeavePlayerName = "LeavePlayerName";            // string: leaver's name
inline const std::string LeavingPlayerCountry = "LeavingPlayerCountry";  // int
inline const std::string LeavingPlayerScore = "LeavingPlayerScore";      // int
inline const std::string LeavingPlayerAvtar = "LeavingPlayerAvtar";      // int
inline const std::string ChangeMasterPosition = "ChangeMasterPosition";  // int: 1 left at home

// Version markers.
inline const std::string OneTIME_Value_SET = "OneTIME_Value_SET";  // int marker: first run done
inline const std::string NEW_UPDATE_OneTIME_Value_SET =
    "NEW_UPDATE_OneTIME_Value_SET";                                          // int marker
inline const std::string MULTIPLAYER_NEW_Update = "MULTIPLAYER_NEW_Update";  // int: 0, 100, 101

// Keys without a counterpart: written and never read, or read and never written.
inline const std::string Selected_Control = "Selected_Control";        // int, written 1 only
inline const std::string RandomTail = "RandomTail";                    // int, written only
inline const std::string CAR_SOUND = "CAR_SOUND";                      // int, copy of SOUND
inline const std::string PlayWithOthers = "PlayWithOthers";            // int, written 1 only
inline const std::string RATE_Dialog_Setting = "RATE_Dialog_Setting";  // int, written 1 only
inline const std::string Selected_Kite = "Selected_Kite";            // int, developer buttons only
inline const std::string Selected_Reel = "Selected_Reel";            // int, developer buttons only
inline const std::string User_Address_Store = "User_Address_Store";  // string, written only
inline const std::string User_Mobile_Store = "User_Mobile_Store";    // string, written only
inline const std::string LEVEL_NO = "LEVEL_NO";                      // int, read only (always 0)
inline const std::string SCENE_NO = "SCENE_NO";                      // int, read only (always 0)
inline const std::string User_Name = "User_Name";                    // string, read only
inline const std::string USER_ID_GET = "USER_ID_GET";                // string, read only
inline const std::string OneTimeLogin_Reward = "OneTimeLogin_Reward";  // int, read only

// Computed families. Numbers are decimal without leading zeros; kites and reels
// run 1..kItemsPerMode, modes 1..kModeCount.
inline constexpr int kItemsPerMode = 15;
inline constexpr int kModeCount = Theme::kCount;

// "KITE_<kite>_MODE_<mode>_BUY", int: 1 owned, 0 not.
std::string KiteBuyKey(int kite, int mode);
// "REEL_<reel>_MODE_<mode>_BUY", int: 1 owned, 0 not.
std::string ReelBuyKey(int reel, int mode);
// "Selected_Kite_MODE_<mode>", int: kite flown outside level mode.
std::string SelectedKiteKey(int mode);
// "Selected_Reel_MODE_<mode>", int: reel used outside level mode.
std::string SelectedReelKey(int mode);

// The names of the ButtonId values, in their order; each names a movable control.
inline constexpr std::array<std::string_view, 9> kButtonIdNames = {
    "Tutorial", "Dhil", "Left", "Right", "Khecho", "Joystick", "Score", "Reset", "Pause"};
// Layout suffixes: saved position, then factory position.
inline constexpr std::array<std::string_view, 4> kLayoutSuffixes = {"X", "Y", "XDefault",
                                                                    "YDefault"};
// The control's name followed by the suffix ("DhilX", "PauseYDefault"), float.
std::string ControlLayoutKey(std::string_view buttonIdName, std::string_view suffix);

}  // namespace Keys
