#pragma once
// The stored-settings routines of the home screen's start, the data migration,
// the daily roll-over, the weekly accounting and the reset of all data. The home
// screen, Chat_Status_Manager and Playarea call these; they touch only the store.

#include <array>
#include <functional>
#include <string>

#include "common/stored_keys.h"
#include "platform/event.h"

// The earlier version's progress, captured before the store is erased; lives only
// in memory, in the Chat_Status_Manager instance. Arrays hold item n at n-1;
// "Ind" is mode 1, "Pak" mode 2.
struct MigrationCapture {
    int Old_Coin = 0;
    int Old_LVL = 0;
    int Old_Score = 0;
    std::array<int, Keys::kItemsPerMode> Old_Kite_Ind{};
    std::array<int, Keys::kItemsPerMode> Old_Reel_Ind{};
    std::array<int, Keys::kItemsPerMode> Old_Kite_Pak{};
    std::array<int, Keys::kItemsPerMode> Old_Reel_Pak{};
    int Selected_Old_Kite_Ind = 0;
    int Selected_Old_Reel_Ind = 0;
    int Selected_Old_Kite_Pak = 0;
    int Selected_Old_Reel_Pak = 0;
    int Selected_Country = 0;
    int Country_Open_Val = 0;
};

// The home screen's own steps between the stored-settings steps of its start;
// each is skipped when empty.
struct HomeScreenStartHooks {
    std::function<void()> readPanelSettings;         // after the play context is cleared
    std::function<void()> ratePromptAndReturnFlags;  // after the daily roll-over
    std::function<void()> applySoundSettings;        // after "MUSIC" and "SOUND" are written
};

namespace StoredSettingsRoutines {

inline constexpr int kMarkerDone = 100;
inline constexpr int kMigrationRestored = 101;
inline constexpr int kStartingCoins = 500;
inline constexpr float kStartingVolume = 0.5f;

// The stored-settings steps of the home screen's start, in order, with the home
// screen's own steps as hooks. `capture` is the Chat_Status_Manager instance's
// capture, null when there is no instance; `weekdayName` is today's
// (DeviceClock::LocalWeekdayName()).
void RunHomeScreenStartSettingsSteps(const MigrationCapture* capture,
                                     const std::string& weekdayName,
                                     const HomeScreenStartHooks& hooks = {});

// Start step: marks the rate and share coin rewards as claimed.
void MarkRateAndShareRewardsClaimed();
// Start step: the first-run values, once ("OneTIME_Value_SET").
void RunFirstRunStep();
// Start step: the migration restore, when "MULTIPLAYER_NEW_Update" is 100 and there is a capture.
void RunMigrationRestoreStep(const MigrationCapture* capture);
// Start step: the second version's values, once ("NEW_UPDATE_OneTIME_Value_SET").
void RunSecondVersionStep();
// Start step: back to the level context ("ONLINE_MODE" and "OFFLINE_ROOM_JOIN" 0).
void ClearPlayContext();
// Start step: a new day (by weekday name only) gives one wheel turn and a new daily best;
// a new Monday also starts a new week.
void RunDailyRollOver(const std::string& weekdayName);
// Start step: music and effects on.
void WriteSoundCheckValues();

// Migration capture, when Chat_Status_Manager is created: at marker 0 copies the
// earlier version's progress into `capture`, erases the store and sets the marker to
// 100. Returns whether it ran.
bool CaptureOldData(MigrationCapture& capture);
// Migration restore: writes back the captured values that are 1 or more, item 1 of
// each list owned, and the marker 101.
void RestoreOldData(const MigrationCapture& capture);

// Weekly accounting when a game ends with `cuts` kites cut: a daily best reached or
// beaten is stored, and the week's total becomes the earlier days' total plus it.
void RecordGameCuts(int cuts);
// Raised by RecordGameCuts with every match's count, before the local best is kept.
Event<int>& GameCutsRecorded();

// The reset of all data. `refreshLevelButtonsAndBadge` is the home screen's refresh
// of its level locks and high-score badge, run between the timers and the coins.
void Reset_Data(const std::function<void()>& refreshLevelButtonsAndBadge = {});

}  // namespace StoredSettingsRoutines
