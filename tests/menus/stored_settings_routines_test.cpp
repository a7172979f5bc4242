// The stored-settings routines: the home screen's start on fresh and earlier-version
// stores, the migration, the daily roll-over, the weekly accounting and the reset.

#include "menus/stored_settings_routines.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/debug.h"
#include "platform/store/sqlite_settings.h"
#include "platform/store/temp_folder.h"
#include "platform/stored_settings.h"

namespace {

using S = StoredSettings;
namespace R = StoredSettingsRoutines;

// The settings store is static and shared by the whole process, so it is emptied on both sides of
// a test. Tests with several rows must also empty it between rows, unless the rows are meant to
// build on each other.
class SettingsRoutinesTest : public ::testing::Test {
  protected:
    void SetUp() override { S::ResetForTests(); }
    void TearDown() override { S::ResetForTests(); }

    // A home-screen scene start: Chat_Status_Manager's capture when it exists, then the
    // home screen's start.
    static void StartHomeScreen(const std::string& weekday, MigrationCapture* instance) {
        // The capture has to come first, because the steps after it write first-run values over
        // the earlier progress. A null instance skips the capture and also leaves the steps with
        // nothing to restore from.
        if (instance) R::CaptureOldData(*instance);
        R::RunHomeScreenStartSettingsSteps(instance, weekday);
    }
};

struct IntValue {
    std::string key;
    int value;
};

// Reports each mismatch with its key and carries on. A key that was never written reads as 0, so a
// row expecting 0 does not prove that the key exists; tests that care use Contains.
void ExpectInts(const std::vector<IntValue>& expected) {
    for (const IntValue& e : expected) EXPECT_EQ(S::ReadInt(e.key), e.value) << e.key;
}

// Items owned in a mode: kite and reel numbers whose buy key reads 1.
std::vector<int> Owned(const char* family, int mode) {
    // Filled in ascending item number, so results can be compared with an ordered list such as {1,
    // 4}.
    std::vector<int> owned;
    for (int n = 1; n <= Keys::kItemsPerMode; ++n) {
        // A family other than "KITE" is read as reels.
        const std::string key =
            std::string(family) == "KITE" ? Keys::KiteBuyKey(n, mode) : Keys::ReelBuyKey(n, mode);
        if (S::ReadInt(key) == 1) owned.push_back(n);
    }
    return owned;
}

TEST_F(SettingsRoutinesTest, AFreshInstallHasTheFirstRunValuesAfterTheFirstStart) {
    MigrationCapture instance;
    StartHomeScreen("Wednesday", &instance);
    // One start takes an empty store the whole way: the marker MULTIPLAYER_NEW_Update ends at 101,
    // the value that means the restore is finished. The coins stay at 500 although there was no
    // earlier total to bring back.
    ExpectInts({{Keys::TOTAL_COIN, 500},
                {Keys::TOTAL_SPIN, 1},
                {Keys::IND_PAK_MODE_SELECT, 1},
                {Keys::SelectedKiteKey(1), 1},
                {Keys::SelectedReelKey(1), 1},
                {Keys::SelectedKiteKey(2), 1},
                {Keys::SelectedReelKey(2), 1},
                {Keys::LVL_NO, 1},
                {Keys::LVL_COMPLETED, 1},
                {Keys::SOUND, 0},
                {Keys::MUSIC, 0},
                {Keys::ONLINE_MODE, 0},
                {Keys::OFFLINE_ROOM_JOIN, 0},
                {Keys::RATE_REWARD_ONETIME, 100},
                {Keys::SHARE_REWARD_ONETIME, 100},
                {Keys::MULTIPLAYER_NEW_Update, 101},
                {Keys::OneTIME_Value_SET, 100},
                {Keys::NEW_UPDATE_OneTIME_Value_SET, 100},
                {Keys::FIRST_TIME_SELECT_COUNTRY, 0},
                {Keys::Mode_1_HighScore, 0}});
    for (int mode : {1, 2}) {
        EXPECT_EQ(Owned("KITE", mode), std::vector<int>{1}) << "mode " << mode;
        EXPECT_EQ(Owned("REEL", mode), std::vector<int>{1}) << "mode " << mode;
    }
    // Exact comparison works here because 0.5 has an exact binary form.
    for (const std::string* key :
         {&Keys::MUSIC_VOLUME, &Keys::TAP_SOUND_VOLUME, &Keys::SOUND_VOLUME})
        EXPECT_EQ(S::ReadFloat(*key), 0.5f) << *key;
    EXPECT_EQ(S::ReadString(Keys::ACCEPT_DAY), "Wednesday");
    EXPECT_EQ(S::ReadString(Keys::MAIN_Player_NAME), "");
}

TEST_F(SettingsRoutinesTest, TheHomeScreensOwnStepsRunBetweenTheRightSettingsSteps) {
    // Both values start at 1 and are turned to 0 by the steps, so what a hook reads tells how far
    // the steps had come when it ran.
    S::WriteInt(Keys::ONLINE_MODE, 1);
    S::WriteInt(Keys::MUSIC, 1);
    std::vector<std::string> seen;
    HomeScreenStartHooks hooks;
    hooks.readPanelSettings = [&] {
        seen.push_back("panels: online " + std::to_string(S::ReadInt(Keys::ONLINE_MODE)) +
                       ", day '" + S::ReadString(Keys::ACCEPT_DAY) + "'");
    };
    hooks.ratePromptAndReturnFlags = [&] {
        seen.push_back("flags: day '" + S::ReadString(Keys::ACCEPT_DAY) + "', music " +
                       std::to_string(S::ReadInt(Keys::MUSIC)));
    };
    hooks.applySoundSettings = [&] {
        seen.push_back("sound: music " + std::to_string(S::ReadInt(Keys::MUSIC)));
    };
    R::RunHomeScreenStartSettingsSteps(nullptr, "Friday", hooks);
    // Online mode is cleared before the panels are read, while the day is still unset. The day is
    // recorded before the flags step, and music is switched on only between the flags and the
    // sound step. Moving a hook changes one of these strings.
    EXPECT_EQ(seen, (std::vector<std::string>{"panels: online 0, day ''",
                                              "flags: day 'Friday', music 1", "sound: music 0"}));
}

// A store left by the earlier version of the game.
struct EarlierStore {
    const char* name;
    // levelsUnlocked is written to both LVL_COMPLETED and LVL_NO, but only the first is brought
    // back.
    int coins, levelsUnlocked, highScore, theme, themeChosen;
    int mode, kite, reel;  // owned and selected in `mode`, beside item 1
    // The values after migration. They match the stored ones except where the store held 0 coins,
    // which ends at 500.
    int expectCoins, expectLevels;
};

// The first row reads: 2300 coins, 7 levels unlocked, high score 12, theme 1 with 100 as its
// chosen mark, then mode 1 with kite 4 and reel 1, and after the migration 2300 coins and 7
// levels.
const EarlierStore kEarlierStores[] = {
    {"2300 coins, level 7, kite 4 of mode 1", 2300, 7, 12, 1, 100, 1, 4, 1, 2300, 7},
    {"0 coins keeps the first-run 500", 0, 3, 0, 1, 100, 1, 1, 1, 500, 3},
    {"Pakistan theme, reel 6 of mode 2", 40, 15, 3, 2, 100, 2, 1, 6, 40, 15},
};

void WriteEarlierStore(const EarlierStore& e) {
    // With both one-time markers at 100 the store looks initialised, but MULTIPLAYER_NEW_Update is
    // left unwritten and so reads 0. That 0 is what makes the next start capture the earlier
    // progress.
    S::WriteInt(Keys::OneTIME_Value_SET, 100);
    S::WriteInt(Keys::NEW_UPDATE_OneTIME_Value_SET, 100);
    S::WriteInt(Keys::TOTAL_COIN, e.coins);
    S::WriteInt(Keys::LVL_COMPLETED, e.levelsUnlocked);
    S::WriteInt(Keys::LVL_NO, e.levelsUnlocked);
    S::WriteInt(Keys::Mode_1_HighScore, e.highScore);
    S::WriteInt(Keys::IND_PAK_MODE_SELECT, e.theme);
    S::WriteInt(Keys::FIRST_TIME_SELECT_COUNTRY, e.themeChosen);
    // Item 1 is owned and selected in both modes. This must precede the writes for the row's own
    // items, which replace the selection in that row's mode.
    for (int mode : {1, 2}) {
        S::WriteInt(Keys::KiteBuyKey(1, mode), 1);
        S::WriteInt(Keys::ReelBuyKey(1, mode), 1);
        S::WriteInt(Keys::SelectedKiteKey(mode), 1);
        S::WriteInt(Keys::SelectedReelKey(mode), 1);
    }
    S::WriteInt(Keys::KiteBuyKey(e.kite, e.mode), 1);
    S::WriteInt(Keys::ReelBuyKey(e.reel, e.mode), 1);
    S::WriteInt(Keys::SelectedKiteKey(e.mode), e.kite);
    S::WriteInt(Keys::SelectedReelKey(e.mode), e.reel);
    // From here on the values are ones the migration does not carry over. They differ from the
    // first-run values, so a leftover shows up in ExpectRestored.
    S::WriteString(Keys::MAIN_Player_NAME, "Ravi");
    S::WriteFloat(Keys::SOUND_VOLUME, 0.2f);
    S::WriteInt(Keys::SOUND, 1);
    S::WriteInt(Keys::TOTAL_SPIN, 3);
    // The same weekday as the start in the tests. A daily roll-over alone would therefore keep the
    // 3 turns, and the expected 1 shows that they were not carried over.
    S::WriteString(Keys::ACCEPT_DAY, "Thursday");
    S::WriteFloat(Keys::ControlLayoutKey("Dhil", "X"), 12.5f);
}

// Expects a store from WriteEarlierStore that was then started on a "Thursday"; another day would
// fail the ACCEPT_DAY check. Progress, theme and items must be back, while the name, volumes,
// switches and control layout must be at their first-run state.
void ExpectRestored(const EarlierStore& e) {
    ExpectInts({{Keys::TOTAL_COIN, e.expectCoins},
                {Keys::LVL_COMPLETED, e.expectLevels},
                {Keys::LVL_NO, 1},
                {Keys::Mode_1_HighScore, e.highScore},
                {Keys::IND_PAK_MODE_SELECT, e.theme},
                {Keys::FIRST_TIME_SELECT_COUNTRY, e.themeChosen},
                {Keys::SelectedKiteKey(e.mode), e.kite},
                {Keys::SelectedReelKey(e.mode), e.reel},
                {Keys::SelectedKiteKey(3 - e.mode), 1},
                {Keys::MULTIPLAYER_NEW_Update, 101},
                {Keys::SOUND, 0},
                {Keys::TOTAL_SPIN, 1}});
    // Item 1 is owned in any case, so a row that names item 1 expects {1} and not a second entry.
    EXPECT_EQ(Owned("KITE", e.mode),
              (e.kite == 1 ? std::vector<int>{1} : std::vector<int>{1, e.kite}));
    EXPECT_EQ(Owned("REEL", e.mode),
              (e.reel == 1 ? std::vector<int>{1} : std::vector<int>{1, e.reel}));
    // 3 - mode is the other mode, 1 for 2 and 2 for 1. Nothing of the row's items may spill over
    // into it.
    EXPECT_EQ(Owned("KITE", 3 - e.mode), std::vector<int>{1});
    EXPECT_EQ(S::ReadFloat(Keys::SOUND_VOLUME), 0.5f);
    EXPECT_EQ(S::ReadString(Keys::MAIN_Player_NAME), "");
    EXPECT_EQ(S::ReadString(Keys::ACCEPT_DAY), "Thursday");
    // Checks for absence, since reading a value could not tell a removed key from one stored as 0.
    EXPECT_FALSE(S::Contains(Keys::ControlLayoutKey("Dhil", "X")));
}

TEST_F(SettingsRoutinesTest, TheFirstStartOfTheNewVersionBringsBackTheEarlierProgress) {
    for (const EarlierStore& e : kEarlierStores) {
        SCOPED_TRACE(e.name);
        S::ResetForTests();
        WriteEarlierStore(e);
        MigrationCapture instance;
        StartHomeScreen("Thursday", &instance);
        ExpectRestored(e);
        // Later starts neither capture nor restore again.
        S::WriteInt(Keys::TOTAL_COIN, 777);
        // A new, empty capture: Old_Coin still at 0 afterwards shows that a store at marker 101 is
        // not captured again.
        MigrationCapture later;
        StartHomeScreen("Thursday", &later);
        // 777 is neither the captured total nor the first-run 500, so it survives only if the
        // start writes no coins at all.
        EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 777);
        EXPECT_EQ(later.Old_Coin, 0);
    }
}

TEST_F(SettingsRoutinesTest, WithoutTheInstanceTheRestoreWaitsAtMarker100) {
    WriteEarlierStore(kEarlierStores[0]);
    MigrationCapture captured;
    // Returns true because the marker was 0 and there was something to capture. The values now
    // live only in this struct, and the marker moves on to 100.
    ASSERT_TRUE(R::CaptureOldData(captured));
    // Without an instance the first-run values are written but there is nothing to restore from,
    // so the marker must stay at 100 for a later start to finish the work.
    R::RunHomeScreenStartSettingsSteps(nullptr, "Thursday");
    EXPECT_EQ(S::ReadInt(Keys::MULTIPLAYER_NEW_Update), 100);
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 500);
    EXPECT_EQ(Owned("KITE", 1), std::vector<int>{1});

    // A later start in the same run, with the instance holding the capture.
    R::RunHomeScreenStartSettingsSteps(&captured, "Thursday");
    // This start does not capture again. It finds marker 100, takes the values from the struct and
    // closes the migration: coins go from 500 to 2300, kite 4 returns beside kite 1, and the
    // marker becomes 101.
    EXPECT_EQ(S::ReadInt(Keys::MULTIPLAYER_NEW_Update), 101);
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 2300);
    EXPECT_EQ(S::ReadInt(Keys::LVL_COMPLETED), 7);
    EXPECT_EQ(Owned("KITE", 1), (std::vector<int>{1, 4}));
}

TEST_F(SettingsRoutinesTest, AfterARestartBetweenCaptureAndRestoreTheFirstRunValuesStand) {
    WriteEarlierStore(kEarlierStores[0]);
    // The capture is held in memory and not in the store, so abandoning this struct stands for the
    // end of the run.
    MigrationCapture lostWithTheRun;
    R::CaptureOldData(lostWithTheRun);
    R::RunHomeScreenStartSettingsSteps(nullptr, "Thursday");
    S::WriteInt(Keys::KiteBuyKey(9, 2), 1);  // bought after the first run values

    MigrationCapture fresh;  // the next run's instance finds marker 100: nothing to capture
    StartHomeScreen("Thursday", &fresh);
    // The restore runs with an empty capture. It still moves the marker to 101, but leaves the 500
    // coins and level 1 as they are.
    ExpectInts(
        {{Keys::MULTIPLAYER_NEW_Update, 101}, {Keys::TOTAL_COIN, 500}, {Keys::LVL_COMPLETED, 1}});
    // Kite 9 of mode 2, bought in between, is no longer owned: the restore rewrites the ownership
    // keys from the capture, which holds no items.
    for (int mode : {1, 2}) EXPECT_EQ(Owned("KITE", mode), std::vector<int>{1}) << mode;
    // Kite 15 is not owned, yet its key exists, so unowned items are written out and not left
    // absent.
    EXPECT_TRUE(S::Contains(Keys::KiteBuyKey(15, 2)));
}

TEST_F(SettingsRoutinesTest, AGameKilledBetweenCaptureAndFrameCommitKeepsTheEarlierData) {
    TempFolder folder;
    const auto file = folder / "settings.db";
    ASSERT_TRUE(SqliteSettings::Open(file));
    WriteEarlierStore(kEarlierStores[0]);
    // Close saves the writes without a CommitFrame. It also has to come before the fork, because
    // an open SQLite connection must not be carried into a child process.
    S::Close();

    // A real process is needed, since the test is about what reaches the file when the game dies
    // between two commits.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Debug::SetQuiet(true);
        MigrationCapture instance;
        // Exit code 2 reports that the child could not open the store or capture, so the parent
        // does not take a failed set-up for a kill at the right moment.
        if (!SqliteSettings::Open(file) || !R::CaptureOldData(instance)) _exit(2);
        // _exit skips destructors and exit handlers, so nothing gets a last chance to commit, and
        // the child does not go on to run the remaining tests.
        _exit(0);  // dies before the end-of-frame commit
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_TRUE(SqliteSettings::Open(file));
    // The marker still reads 0: what the capture wrote was lost with the uncommitted frame, so the
    // next start sees an untouched earlier store and can capture again.
    EXPECT_EQ(S::ReadInt(Keys::MULTIPLAYER_NEW_Update), 0);
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 2300);
    MigrationCapture instance;
    StartHomeScreen("Thursday", &instance);
    // Committed, closed and opened again, so that the final checks read what is in the file and
    // not what is held in memory.
    S::CommitFrame();
    S::Close();
    ASSERT_TRUE(SqliteSettings::Open(file));
    ExpectRestored(kEarlierStores[0]);
}

// The stored values before the roll-over, then the values expected after it, in the same order.
struct RollOverCase {
    const char* name;
    std::string lastDay, today;
    int spins, daily, weekly, temp;  // before
    int expectSpins, expectDaily, expectWeekly, expectTemp;
};

// On a new weekday the daily best moves into the running sum and restarts at 0. In the second row
// 14 + 6 = 20 becomes TEMP_WEEKLY_HighScore, and the turns are set to 1. A new Monday clears both
// weekly values instead. An equal weekday name changes nothing, even a week later, which is why
// the second Monday row keeps its 5 and 5.
const RollOverCase kRollOvers[] = {
    {"same weekday, even a week later", "Tuesday", "Tuesday", 3, 6, 20, 14, 3, 6, 20, 14},
    {"next day: one turn, new daily best", "Tuesday", "Wednesday", 3, 6, 20, 14, 1, 0, 20, 20},
    {"Monday starts a new week", "Sunday", "Monday", 0, 6, 20, 14, 1, 0, 0, 0},
    {"Monday after a skipped week", "Monday", "Monday", 2, 5, 5, 0, 2, 5, 5, 0},
    {"first start ever", "", "Saturday", 0, 0, 0, 0, 1, 0, 0, 0},
};

TEST_F(SettingsRoutinesTest, TheDailyRollOverComparesWeekdayNames) {
    for (const RollOverCase& c : kRollOvers) {
        SCOPED_TRACE(c.name);
        S::ResetForTests();
        // For the first start the key is left unwritten and not stored as an empty string, as it
        // would be in a new store.
        if (!c.lastDay.empty()) S::WriteString(Keys::ACCEPT_DAY, c.lastDay);
        S::WriteInt(Keys::TOTAL_SPIN, c.spins);
        S::WriteInt(Keys::DAILY_HighScore, c.daily);
        S::WriteInt(Keys::WEEKLY_HighScore, c.weekly);
        S::WriteInt(Keys::TEMP_WEEKLY_HighScore, c.temp);
        R::RunDailyRollOver(c.today);
        ExpectInts({{Keys::TOTAL_SPIN, c.expectSpins},
                    {Keys::DAILY_HighScore, c.expectDaily},
                    {Keys::WEEKLY_HighScore, c.expectWeekly},
                    {Keys::TEMP_WEEKLY_HighScore, c.expectTemp}});
        EXPECT_EQ(S::ReadString(Keys::ACCEPT_DAY), c.today);
    }
}

// The weekly figure is the sum of the earlier days' bests plus today's best. Traced through:
// Tuesday 5, Wednesday 5 + 2 = 7, Thursday without games still 7, Friday 7 + 6 = 13, the next
// Tuesday 13 + 1 = 14, and Monday starts over with 2.
TEST_F(SettingsRoutinesTest, TheWeeklyTotalSumsEachDaysBestUntilAMondayStart) {
    struct Day {
        const char* weekday;
        std::vector<int> games;  // cuts per game
        int expectWeekly;
    };
    const Day days[] = {
        {"Tuesday", {3, 5, 4}, 5},
        {"Wednesday", {2}, 7},
        {"Thursday", {}, 7},
        {"Friday", {6, 6}, 13},
        // Next week, never opened on Monday: the total goes on.
        {"Tuesday", {1}, 14},
        {"Monday", {2}, 2},
    };
    // The rows share one store with no reset between them, so their order matters and each builds
    // on the totals of the rows before it.
    for (const Day& day : days) {
        SCOPED_TRACE(day.weekday);
        R::RunHomeScreenStartSettingsSteps(nullptr, day.weekday);
        // Tuesday's 4 falls below the best of 5 and does not count. Friday's second 6 equals the
        // best and recomputes the same 13, so it is not added twice.
        for (int cuts : day.games) R::RecordGameCuts(cuts);
        EXPECT_EQ(S::ReadInt(Keys::WEEKLY_HighScore), day.expectWeekly);
    }
}

TEST_F(SettingsRoutinesTest, AGameCountsWhenItReachesTheDailyBest) {
    struct Case {
        int cuts, expectDaily, expectWeekly;
    };
    // With a daily best of 5 and 10 from earlier days, 3 cuts change nothing. 5 cuts equal the
    // best and set the weekly figure to 10 + 5 = 15, and 8 cuts raise the best and give 10 + 8 =
    // 18.
    for (const Case& c : {Case{3, 5, 99}, Case{5, 5, 15}, Case{8, 8, 18}}) {
        SCOPED_TRACE(c.cuts);
        S::ResetForTests();
        S::WriteInt(Keys::DAILY_HighScore, 5);
        S::WriteInt(Keys::TEMP_WEEKLY_HighScore, 10);
        S::WriteInt(Keys::WEEKLY_HighScore, 99);  // stale, so a recomputation shows
        R::RecordGameCuts(c.cuts);
        EXPECT_EQ(S::ReadInt(Keys::DAILY_HighScore), c.expectDaily);
        EXPECT_EQ(S::ReadInt(Keys::WEEKLY_HighScore), c.expectWeekly);
    }
}

TEST_F(SettingsRoutinesTest, ThreeSavedWheelTurnsAreCutBackToOneNextDay) {
    R::RunHomeScreenStartSettingsSteps(nullptr, "Friday");
    // Turns above one are kept through another start on the same weekday and are set to 1 once the
    // weekday name changes.
    S::WriteInt(Keys::TOTAL_SPIN, 3);
    R::RunHomeScreenStartSettingsSteps(nullptr, "Friday");
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_SPIN), 3);
    R::RunHomeScreenStartSettingsSteps(nullptr, "Saturday");
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_SPIN), 1);
}

TEST_F(SettingsRoutinesTest, ResetDataResetsProgressAndKeepsThePlayersChoices) {
    MigrationCapture instance;
    StartHomeScreen("Sunday", &instance);
    S::WriteInt(Keys::TOTAL_COIN, 9000);
    S::WriteInt(Keys::LVL_COMPLETED, 12);
    S::WriteInt(Keys::LVL_NO, 11);
    S::WriteInt(Keys::Mode_1_HighScore, 40);
    S::WriteInt(Keys::DAILY_HighScore, 9);
    S::WriteInt(Keys::WEEKLY_HighScore, 30);
    S::WriteInt(Keys::TEMP_WEEKLY_HighScore, 21);
    S::WriteInt(Keys::TOTAL_SPIN, 4);
    // Kites in mode 2 and reels in mode 1, including item 15, so a reset that skips a mode, a
    // family or the upper items leaves something behind.
    for (int n : {3, 7, 15}) {
        S::WriteInt(Keys::KiteBuyKey(n, 2), 1);
        S::WriteInt(Keys::ReelBuyKey(n, 1), 1);
    }
    S::WriteInt(Keys::SelectedKiteKey(2), 7);
    S::WriteInt(Keys::SelectedReelKey(1), 15);
    for (const std::string* key : {&Keys::FREECOIN_ENABLE_TIME, &Keys::FREECOIN_ENABLE_TIME_2,
                                   &Keys::FREECOIN_ENABLE_TIME_3})
        S::WriteFloat(*key, 1234.5f);
    // What the reset leaves.
    S::WriteString(Keys::MAIN_Player_NAME, "Asha");
    // These values differ from the first-run ones wherever a first-run value exists, so a reset
    // that reached too far would be noticed.
    S::WriteInt(Keys::Selected_Avtar_ID, 2);
    S::WriteString(Keys::LoggedType, "Guest");
    S::WriteInt(Keys::SOUND, 1);
    S::WriteFloat(Keys::MUSIC_VOLUME, 0.25f);
    S::WriteInt(Keys::IND_PAK_MODE_SELECT, 2);
    S::WriteInt(Keys::FIRST_TIME_SELECT_COUNTRY, 100);
    S::WriteInt(Keys::ACHIEVE_REWARD_3, 100);
    S::WriteFloat(Keys::ControlLayoutKey("Pause", "YDefault"), -40.f);

    int refreshes = 0;
    // The callback runs in the middle of the reset, and its checks fix that place: level and
    // timers are already back, while the coins still read 9000.
    R::Reset_Data([&] {
        ++refreshes;
        // The level buttons are refreshed after the progress and the timers, before the coins.
        EXPECT_EQ(S::ReadInt(Keys::LVL_COMPLETED), 1);
        EXPECT_EQ(S::ReadFloat(Keys::FREECOIN_ENABLE_TIME_3), 0.f);
        EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 9000);
    });
    // The checks inside the callback would pass unnoticed if it were not called, so the count
    // proves that they ran, and ran once.
    EXPECT_EQ(refreshes, 1);
    ExpectInts({{Keys::TOTAL_COIN, 500},
                {Keys::LVL_COMPLETED, 1},
                {Keys::LVL_NO, 1},
                {Keys::Mode_1_HighScore, 0},
                {Keys::DAILY_HighScore, 0},
                {Keys::WEEKLY_HighScore, 0},
                {Keys::TOTAL_SPIN, 1},
                {Keys::SelectedKiteKey(1), 1},
                {Keys::SelectedKiteKey(2), 1},
                {Keys::SelectedReelKey(1), 1},
                {Keys::SelectedReelKey(2), 1}});
    for (int mode : {1, 2}) {
        EXPECT_EQ(Owned("KITE", mode), std::vector<int>{1}) << mode;
        EXPECT_EQ(Owned("REEL", mode), std::vector<int>{1}) << mode;
    }
    for (const std::string* key : {&Keys::FREECOIN_ENABLE_TIME, &Keys::FREECOIN_ENABLE_TIME_2,
                                   &Keys::FREECOIN_ENABLE_TIME_3})
        EXPECT_EQ(S::ReadFloat(*key), 0.f) << *key;

    // The values that must come through unchanged. The migration and one-time markers are among
    // them, so a reset does not make the next start migrate or initialise the store again.
    ExpectInts({{Keys::Selected_Avtar_ID, 2},
                {Keys::SOUND, 1},
                {Keys::IND_PAK_MODE_SELECT, 2},
                {Keys::FIRST_TIME_SELECT_COUNTRY, 100},
                {Keys::ACHIEVE_REWARD_3, 100},
                {Keys::TEMP_WEEKLY_HighScore, 21},
                {Keys::MULTIPLAYER_NEW_Update, 101},
                {Keys::OneTIME_Value_SET, 100},
                {Keys::RATE_REWARD_ONETIME, 100}});
    EXPECT_EQ(S::ReadString(Keys::MAIN_Player_NAME), "Asha");
    EXPECT_EQ(S::ReadString(Keys::LoggedType), "Guest");
    EXPECT_EQ(S::ReadString(Keys::ACCEPT_DAY), "Sunday");
    EXPECT_EQ(S::ReadFloat(Keys::MUSIC_VOLUME), 0.25f);
    EXPECT_EQ(S::ReadFloat(Keys::ControlLayoutKey("Pause", "YDefault")), -40.f);

    // The callback is optional, and leaving it out must not stop the reset.
    R::Reset_Data();  // without the home screen's refresh
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 500);
}

// These strings are the names under which values lie in players' stores, so a changed spelling
// would make existing values unreadable. The item number comes before the mode, and a layout key
// joins control and suffix with no separator: "Dhil" and "X" give "DhilX".
TEST_F(SettingsRoutinesTest, ComputedKeysAreSpelledInDecimalWithoutLeadingZeros) {
    struct Case {
        std::string key, expected;
    };
    const Case cases[] = {
        {Keys::KiteBuyKey(1, 1), "KITE_1_MODE_1_BUY"},
        {Keys::KiteBuyKey(12, 2), "KITE_12_MODE_2_BUY"},
        {Keys::ReelBuyKey(1, 2), "REEL_1_MODE_2_BUY"},
        {Keys::ReelBuyKey(15, 1), "REEL_15_MODE_1_BUY"},
        {Keys::SelectedKiteKey(2), "Selected_Kite_MODE_2"},
        {Keys::SelectedReelKey(1), "Selected_Reel_MODE_1"},
        {Keys::ControlLayoutKey(Keys::kButtonIdNames[1], Keys::kLayoutSuffixes[0]), "DhilX"},
        {Keys::ControlLayoutKey(Keys::kButtonIdNames[8], Keys::kLayoutSuffixes[3]),
         "PauseYDefault"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
}

TEST_F(SettingsRoutinesTest, AControlLayoutFloatReadsBackExactlyAndUnwrittenKeysAreAbsent) {
    TempFolder folder;
    ASSERT_TRUE(SqliteSettings::Open(folder / "settings.db"));
    // The starting value has a fraction that a float cannot hold exactly, so storing it with too
    // few digits would change it.
    float position = -217.3817f;
    for (std::string_view control : Keys::kButtonIdNames) {
        S::WriteFloat(Keys::ControlLayoutKey(control, "X"), position);
        // Gives each control its own value. The step to the neighbouring float towards zero makes
        // it a number that a rounded decimal form would be likely to miss.
        position = std::nextafter(position * 1.37f, 0.f);
    }
    // Closed and opened again, so the values below come from the file.
    S::Close();
    ASSERT_TRUE(SqliteSettings::Open(folder / "settings.db"));
    // The sequence is computed anew from the same start, so both loops must use the same
    // arithmetic and the same order of controls.
    position = -217.3817f;
    for (std::string_view control : Keys::kButtonIdNames) {
        const std::string x = Keys::ControlLayoutKey(control, "X");
        EXPECT_TRUE(S::Contains(x)) << x;
        // Compares the bit patterns, which catches a difference in the last bit that a tolerant
        // comparison would accept.
        EXPECT_EQ(std::bit_cast<uint32_t>(S::ReadFloat(x)), std::bit_cast<uint32_t>(position)) << x;
        // Only the "X" keys were written. Writing one suffix must not create the others, so a
        // control without a stored position can be recognised by its missing key.
        EXPECT_FALSE(S::Contains(Keys::ControlLayoutKey(control, "Y"))) << control;
        EXPECT_FALSE(S::Contains(Keys::ControlLayoutKey(control, "XDefault"))) << control;
        position = std::nextafter(position * 1.37f, 0.f);
    }
}

}  // namespace
