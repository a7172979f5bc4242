/*
 * Seeds, migrates, rolls over and resets the player's stored progress. Marker values in the store
 * decide what still has to run: CaptureOldData copies the old progress to memory, erases the store
 * and sets its marker to 100, then the home screen's start writes the defaults, lays the captured
 * values over them and moves the marker to 101. The daily roll-over and RecordGameCuts share the
 * daily and weekly scores and TEMP_WEEKLY_HighScore, which holds the week's total from before
 * today. The order of the start steps matters, because later ones overwrite keys written by
 * earlier ones.
 */
#include "menus/stored_settings_routines.h"

#include "common/play_modes.h"
#include "platform/saturating_add.h"
#include "platform/stored_settings.h"

namespace StoredSettingsRoutines {

namespace {

using S = StoredSettings;

// Kite 1 and reel 1 selected in both themes, in the order the first run writes them.
void SelectFirstItems() {
    S::WriteInt(Keys::SelectedKiteKey(Theme::India), 1);
    S::WriteInt(Keys::SelectedReelKey(Theme::India), 1);
    S::WriteInt(Keys::SelectedKiteKey(Theme::Pakistan), 1);
    S::WriteInt(Keys::SelectedReelKey(Theme::Pakistan), 1);
}

// Overwrites the whole owned list of one mode, zeros included, so nothing stored before survives.
// Item 1 is written as owned whatever the arrays hold; item n is taken from index n - 1.
void WriteOwnedFirstItemOnly(int mode, const std::array<int, Keys::kItemsPerMode>& kites,
                             const std::array<int, Keys::kItemsPerMode>& reels) {
    for (int n = 1; n <= Keys::kItemsPerMode; ++n) {
        S::WriteInt(Keys::KiteBuyKey(n, mode), n == 1 ? 1 : kites[n - 1]);
        S::WriteInt(Keys::ReelBuyKey(n, mode), n == 1 ? 1 : reels[n - 1]);
    }
}

// A captured 0 means the old store held no value, so the default already written stays. With 0
// captured coins, for example, the player keeps the 500 from the first-run step.
void WriteIfSet(const std::string& key, int captured) {
    if (captured >= 1) S::WriteInt(key, captured);
}

void RunHook(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

void RunHomeScreenStartSettingsSteps(const MigrationCapture* capture,
                                     const std::string& weekdayName,
                                     const HomeScreenStartHooks& hooks) {
    MarkRateAndShareRewardsClaimed();
    // The migration's erase also removes the first-run marker, so after a capture this step runs
    // again and writes its defaults. It has to come before the restore, or those defaults would
    // replace the restored coins, level and selections.
    RunFirstRunStep();
    // The second-version step resets the level lock to 1, and the migration's erase
    // has just removed its marker; run it before the restore so that it cannot undo
    // the restored level lock.
    RunSecondVersionStep();
    RunMigrationRestoreStep(capture);
    ClearPlayContext();
    RunHook(hooks.readPanelSettings);
    RunDailyRollOver(weekdayName);
    RunHook(hooks.ratePromptAndReturnFlags);
    WriteSoundCheckValues();
    RunHook(hooks.applySoundSettings);
}

void MarkRateAndShareRewardsClaimed() {
    S::WriteInt(Keys::RATE_REWARD_ONETIME, kMarkerDone);
    S::WriteInt(Keys::SHARE_REWARD_ONETIME, kMarkerDone);
}

void RunFirstRunStep() {
    if (S::ReadInt(Keys::OneTIME_Value_SET) != 0) return;
    S::WriteInt(Keys::IND_PAK_MODE_SELECT, Theme::India);
    S::WriteInt(Keys::KiteBuyKey(1, Theme::India), 1);
    S::WriteInt(Keys::ReelBuyKey(1, Theme::India), 1);
    S::WriteInt(Keys::KiteBuyKey(1, Theme::Pakistan), 1);
    S::WriteInt(Keys::ReelBuyKey(1, Theme::Pakistan), 1);
    SelectFirstItems();
    S::WriteInt(Keys::LVL_NO, 1);
    S::WriteInt(Keys::LVL_COMPLETED, 1);
    S::WriteInt(Keys::WEEKLY_HighScore, 0);
    S::WriteInt(Keys::DAILY_HighScore, 0);
    S::WriteInt(Keys::TOTAL_COIN, kStartingCoins);
    // Written last, after the values it vouches for; from the next start on the step returns at
    // once and leaves the player's progress alone.
    S::WriteInt(Keys::OneTIME_Value_SET, kMarkerDone);
}

void RunMigrationRestoreStep(const MigrationCapture* capture) {
    // Without a capture the marker stays at 100 and nothing is written. Once RestoreOldData has
    // set 101 this test fails, so a capture still in memory is not written a second time over
    // newer progress.
    if (S::ReadInt(Keys::MULTIPLAYER_NEW_Update) == kMarkerDone && capture)
        RestoreOldData(*capture);
}

void RunSecondVersionStep() {
    if (S::ReadInt(Keys::NEW_UPDATE_OneTIME_Value_SET) != 0) return;
    S::WriteFloat(Keys::MUSIC_VOLUME, kStartingVolume);
    S::WriteFloat(Keys::TAP_SOUND_VOLUME, kStartingVolume);
    S::WriteFloat(Keys::SOUND_VOLUME, kStartingVolume);
    S::WriteInt(Keys::LVL_NO, 1);
    S::WriteInt(Keys::LVL_COMPLETED, 1);
    S::WriteInt(Keys::NEW_UPDATE_OneTIME_Value_SET, kMarkerDone);
}

void ClearPlayContext() {
    S::WriteInt(Keys::ONLINE_MODE, 0);
    S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 0);
}

void RunDailyRollOver(const std::string& weekdayName) {
    if (weekdayName == S::ReadString(Keys::ACCEPT_DAY)) return;
    S::WriteString(Keys::ACCEPT_DAY, weekdayName);
    S::WriteInt(Keys::TOTAL_SPIN, 1);
    if (weekdayName == "Monday") {
        S::WriteInt(Keys::WEEKLY_HighScore, 0);
        S::WriteInt(Keys::TEMP_WEEKLY_HighScore, 0);
    } else {
        // Freezes the total reached so far as the base for the new day. RecordGameCuts adds only
        // today's best to it, so several good games on one day do not pile up.
        S::WriteInt(Keys::TEMP_WEEKLY_HighScore, S::ReadInt(Keys::WEEKLY_HighScore));
    }
    S::WriteInt(Keys::DAILY_HighScore, 0);
}

void WriteSoundCheckValues() {
    S::WriteInt(Keys::MUSIC, 0);
    S::WriteInt(Keys::SOUND, 0);
}

bool CaptureOldData(MigrationCapture& capture) {
    // Both 100 (captured) and 101 (restored) stop here, so the store is erased by the migration at
    // most once.
    if (S::ReadInt(Keys::MULTIPLAYER_NEW_Update) != 0) return false;
    capture.Old_Coin = S::ReadInt(Keys::TOTAL_COIN);
    capture.Old_LVL = S::ReadInt(Keys::LVL_COMPLETED);
    capture.Old_Score = S::ReadInt(Keys::Mode_1_HighScore);
    for (int n = 1; n <= Keys::kItemsPerMode; ++n) {
        capture.Old_Kite_Ind[n - 1] = S::ReadInt(Keys::KiteBuyKey(n, Theme::India));
        capture.Old_Reel_Ind[n - 1] = S::ReadInt(Keys::ReelBuyKey(n, Theme::India));
        capture.Old_Kite_Pak[n - 1] = S::ReadInt(Keys::KiteBuyKey(n, Theme::Pakistan));
        capture.Old_Reel_Pak[n - 1] = S::ReadInt(Keys::ReelBuyKey(n, Theme::Pakistan));
    }
    capture.Selected_Old_Kite_Ind = S::ReadInt(Keys::SelectedKiteKey(Theme::India));
    capture.Selected_Old_Reel_Ind = S::ReadInt(Keys::SelectedReelKey(Theme::India));
    capture.Selected_Old_Kite_Pak = S::ReadInt(Keys::SelectedKiteKey(Theme::Pakistan));
    capture.Selected_Old_Reel_Pak = S::ReadInt(Keys::SelectedReelKey(Theme::Pakistan));
    capture.Selected_Country = S::ReadInt(Keys::IND_PAK_MODE_SELECT);
    capture.Country_Open_Val = S::ReadInt(Keys::FIRST_TIME_SELECT_COUNTRY);
    // The erase reaches the file only with the frame's commit, together with the restore
    // of the same start, so a crash in between leaves the earlier version's data intact.
    S::EraseAll();
    // Has to follow the erase, which would otherwise remove the marker too and make the next call
    // capture an empty store.
    S::WriteInt(Keys::MULTIPLAYER_NEW_Update, kMarkerDone);
    return true;
}

// LVL_NO is not part of the capture and keeps the 1 written by the earlier start steps. The owned
// lists are written in full, while the other values go through WriteIfSet.
void RestoreOldData(const MigrationCapture& capture) {
    WriteIfSet(Keys::IND_PAK_MODE_SELECT, capture.Selected_Country);
    WriteIfSet(Keys::FIRST_TIME_SELECT_COUNTRY, capture.Country_Open_Val);
    WriteIfSet(Keys::TOTAL_COIN, capture.Old_Coin);
    WriteIfSet(Keys::LVL_COMPLETED, capture.Old_LVL);
    WriteIfSet(Keys::Mode_1_HighScore, capture.Old_Score);
    WriteOwnedFirstItemOnly(Theme::India, capture.Old_Kite_Ind, capture.Old_Reel_Ind);
    WriteOwnedFirstItemOnly(Theme::Pakistan, capture.Old_Kite_Pak, capture.Old_Reel_Pak);
    WriteIfSet(Keys::SelectedKiteKey(Theme::India), capture.Selected_Old_Kite_Ind);
    WriteIfSet(Keys::SelectedReelKey(Theme::India), capture.Selected_Old_Reel_Ind);
    WriteIfSet(Keys::SelectedKiteKey(Theme::Pakistan), capture.Selected_Old_Kite_Pak);
    WriteIfSet(Keys::SelectedReelKey(Theme::Pakistan), capture.Selected_Old_Reel_Pak);
    S::WriteInt(Keys::MULTIPLAYER_NEW_Update, kMigrationRestored);
}

Event<int>& GameCutsRecorded() {
    // Created on the first call, so a subscriber can register at any point of the program's start
    // and still get the one shared event.
    static Event<int> recorded;
    return recorded;
}

void RecordGameCuts(int cuts) {
    GameCutsRecorded().Invoke(cuts);
    // An equal count passes and rewrites the same totals.
    if (cuts < S::ReadInt(Keys::DAILY_HighScore)) return;
    S::WriteInt(Keys::DAILY_HighScore, cuts);
    // The total is rebuilt from its base instead of being added to. With 30 from earlier days, a
    // game of 12 gives 42 and a later one of 15 gives 45, not 57. The addition saturates, so a
    // huge total stays at the limit instead of overflowing.
    S::WriteInt(Keys::WEEKLY_HighScore,
                SaturatingAdd(S::ReadInt(Keys::TEMP_WEEKLY_HighScore), S::ReadInt(Keys::DAILY_HighScore)));
}

void Reset_Data(const std::function<void()>& refreshLevelButtonsAndBadge) {
    // The empty braces make arrays of zeros, so items 2 and up become unowned and item 1 stays
    // owned.
    WriteOwnedFirstItemOnly(Theme::India, {}, {});
    WriteOwnedFirstItemOnly(Theme::Pakistan, {}, {});
    SelectFirstItems();
    S::WriteInt(Keys::LVL_NO, 1);
    S::WriteInt(Keys::LVL_COMPLETED, 1);
    S::WriteInt(Keys::WEEKLY_HighScore, 0);
    S::WriteInt(Keys::DAILY_HighScore, 0);
    S::WriteInt(Keys::Mode_1_HighScore, 0);
    S::WriteInt(Keys::TOTAL_SPIN, 1);
    S::WriteFloat(Keys::FREECOIN_ENABLE_TIME, 0.f);
    S::WriteFloat(Keys::FREECOIN_ENABLE_TIME_2, 0.f);
    S::WriteFloat(Keys::FREECOIN_ENABLE_TIME_3, 0.f);
    // The levels and scores are already reset here, so the refresh shows the new state; a hook
    // that read the coins would still see the old balance.
    RunHook(refreshLevelButtonsAndBadge);
    S::WriteInt(Keys::TOTAL_COIN, kStartingCoins);
}

}  // namespace StoredSettingsRoutines
