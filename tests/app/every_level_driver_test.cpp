// Every level, 1 to 15, played through the automation driver as a player who chose it
// on the level panel: the objective dialog, the play, the result, and the way home.
// Each level runs in a game process of its own with a fresh data folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "driver_player.h"

namespace {

using namespace driver_play;

// One seed for every level, so that each plays the same way on every run.
constexpr int kSeed = 5;
constexpr double kCompleteDialogSeconds = 1.3;  // the level-complete dialog, after the deciding cut
// The result's late steps: the reward, the interstitial, the music.
constexpr double kResultSettleSeconds = 5.0;
constexpr double kCountdownEndSeconds = kRespawnSeconds + 0.1;
constexpr double kLoadingSeconds = 3.0;
constexpr int kLastRewardLevel = 14;
// The clock is run out in steps, each well inside the driver's bound for one answer.
constexpr double kClockWaitSeconds = 20.0;
constexpr int kMostClockWaits = 30;
constexpr int kAchievementCoins = 500;
// Completed levels that reach an achievement, and the marker of its paid reward.
const std::vector<std::pair<int, std::string>> kLevelAchievements = {
    {5, Keys::ACHIEVE_REWARD_4}, {10, Keys::ACHIEVE_REWARD_5}, {15, Keys::ACHIEVE_REWARD_6}};
constexpr int kRewardPaid = 100;
// Best scores that reach an achievement (none is paid yet in a fresh data folder).
constexpr int kBestScoreAchievements[] = {5, 10, 15};

enum class Ending {
    Won,        // the target cut
    TimeOut,    // the clock runs out after the first fights
    KitesLost,  // every kite lost in fights after the first fights
};

struct LevelCase {
    int level;
    // The level's numbers as the objective dialog gives them.
    int kitesToCut;
    int timeLimitSeconds;
    std::string timeLimit;  // mm:ss
    int kites;
    // How the player comes to it and plays it.
    int unlockedUpTo;  // stored "LVL_COMPLETED" before the level starts
    Ending ending;
    // Fights won before the clock or the kites run out; a win fights on to the target.
    int firstFights;
};

void PrintTo(const LevelCase& c, std::ostream* out) {
    *out << "level " << c.level;
}

std::string Clock(double seconds) {
    const int whole = std::max(0, int(seconds));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    return text;
}

std::string KitesRemaining(int kites) {
    return std::to_string(kites) + " KITE REMAINING";
}

int Cuts(Player& player) {
    return int(player.Flag("Player_Camera.TotalKite_Cutting"));
}

bool AnyFightRunning(Player& player) {
    const json answer = player.Do("ai-kites");
    for (const json& k : answer["kites"])
        if (k["fighting"] == true) return true;
    return false;
}

// Steers into a fight and taps through it, and through any other fight the string
// crossed into meanwhile (a fight once started runs to its end, even after the level
// is complete); true when the fights were won and the cut count grew.
bool WinFights(Player& player) {
    const int before = Cuts(player);
    if (!player.SteerIntoFight()) return false;
    for (int frame = 0; frame < kMostFightFrames; ++frame) {
        if (player.Flag("Playarea.CHK_GameOver") == 1) return false;
        if (player.Flag("FlyingKite.KitePatch") == 0 && !AnyFightRunning(player))
            return Cuts(player) > before;
        if (player.Shown("Playarea_Can/BT_Dhil")) player.Do("press Playarea_Can/BT_Dhil");
        player.Do("frames 1");
    }
    return false;
}

class EveryLevel : public ::testing::TestWithParam<LevelCase> {};

// The level's objective dialog holds the flight and the clock until the player starts
// the level; then it plays to its result, which pays 10 coins per cut once and unlocks
// the next level only when this one was the highest open, and the result's home button
// leads through the loading screen to the home screen.
TEST_P(EveryLevel, PlaysFromTheObjectiveToTheResultAndHome) {
    const LevelCase& c = GetParam();
    Player player(kSeed);
    player.Do("frames 2");
    player.Do("set-int " + Keys::LVL_COMPLETED + " " + std::to_string(c.unlockedUpTo));
    // A player this far has had the rewards of the levels completed so far.
    for (const auto& [completed, paid] : kLevelAchievements)
        if (c.unlockedUpTo - 1 >= completed)
            player.Do("set-int " + paid + " " + std::to_string(kRewardPaid));
    ASSERT_TRUE(player.EnterPlay(kLevelMode, c.level));

    // ---- The objective ----
    ASSERT_TRUE(player.Shown("Info_Can"));
    EXPECT_EQ(player.Text("Kite_Target_Info"),
              std::to_string(c.kitesToCut) + " <size=60>Kite Cut</size>");
    EXPECT_EQ(player.Text("Time_Target_Info"), c.timeLimit + " <size=60>min</size>");
    EXPECT_EQ(player.Text("Kite_Life_TXT"), KitesRemaining(c.kites));
    EXPECT_EQ(player.Text("Timer_TXT"), c.timeLimit);
    EXPECT_EQ(player.Text("Level_NO_For_LVL/LVL_NO_TXT"), "LEVEL - " + std::to_string(c.level));
    player.Do("seconds 1");
    EXPECT_EQ(player.Flag("Playarea.timeLeft"), c.timeLimitSeconds)
        << "the clock waits for the player";
    const int coinsBefore = player.Stored(Keys::TOTAL_COIN);
    player.StartPlaying();
    ASSERT_FALSE(player.Shown("Info_Can"));
    ASSERT_EQ(player.Flag("Playarea.CHK_ALERT_OPEN"), 0);

    // ---- The play ----
    const double startedAt = player.Now();
    const int fights = c.ending == Ending::Won ? c.kitesToCut : c.firstFights;
    for (int fight = 1; fight <= fights && Cuts(player) < c.kitesToCut; ++fight) {
        ASSERT_TRUE(WinFights(player))
            << "fight " << fight << ", " << player.Now() - startedAt << " s into the level";
        // Only the cut that reaches the target ends the level.
        if (Cuts(player) < c.kitesToCut) {
            EXPECT_EQ(player.Flag("Playarea.CHK_ALERT_OPEN"), 0)
                << "ended after " << Cuts(player) << " cuts";
        }
    }
    const int cuts = Cuts(player);
    std::printf("level %d: %d cuts in %.1f s of play\n", c.level, cuts, player.Now() - startedAt);
    const int coinsEarned = cuts * kCoinsPerCut;
    const std::string cutText = std::to_string(cuts) + "/" + std::to_string(c.kitesToCut);
    std::string homeButton;

    if (c.ending == Ending::Won) {
        ASSERT_GE(cuts, c.kitesToCut);
        player.Do("seconds " + std::to_string(kCompleteDialogSeconds));
        ASSERT_TRUE(player.Shown(kComplete));
        EXPECT_FALSE(player.Shown(kResult));
        EXPECT_EQ(player.Text(kComplete + "/KiteCut_TXT"), cutText);
        EXPECT_EQ(player.Text(kComplete + "/EarnCoin_TXT"), std::to_string(coinsEarned));
        const double played = player.Flag("Playarea.timeCount");
        EXPECT_NEAR(played + player.Flag("Playarea.timeLeft"), c.timeLimitSeconds, 0.01);
        EXPECT_EQ(player.Text(kComplete + "/TotalTime_TXT"), Clock(played) + " <size=60>min</size>");
        homeButton = "BT_Complete_Home";
    } else {
        ASSERT_LT(cuts, c.kitesToCut);
        if (c.ending == Ending::TimeOut) {
            // The kite flies on untouched while the clock runs out.
            for (int wait = 0; wait < kMostClockWaits && player.Flag("Playarea.timeLeft") > 0;
                 ++wait) {
                const double left = player.Flag("Playarea.timeLeft");
                player.Do("seconds " +
                          std::to_string(std::clamp(left, kFrameSeconds, kClockWaitSeconds)));
            }
            player.Do("frames 1");
            EXPECT_EQ(player.Flag("Playarea.CHK_GameOver"), 0)
                << "the kite was lost while the clock ran";
            EXPECT_EQ(player.Text("Kite_Life_TXT"), KitesRemaining(c.kites))
                << "a kite was lost while the clock ran";
            EXPECT_EQ(player.Text("Timer_TXT"), "00:00");
        } else {
            for (int kite = c.kites; kite >= 1; --kite) {
                ASSERT_EQ(player.SteerAndFight(false), Outcome::Lost)
                    << "with " << kite << " kites left";
                player.Do("frames 2");
                EXPECT_EQ(player.Shown("Respawning_Wait_Dialog"), kite > 1)
                    << "with " << kite << " kites left";
                if (kite == 1) break;
                EXPECT_EQ(player.Text("Kite_Life_TXT"), KitesRemaining(kite - 1));
                player.Do("seconds " + std::to_string(kCountdownEndSeconds));
                ASSERT_FALSE(player.Shown("Respawning_Wait_Dialog"));
                ASSERT_EQ(player.Flag("Playarea.CHK_GameOver"), 0) << "the next kite flies";
            }
            EXPECT_EQ(player.Text("Kite_Life_TXT"), KitesRemaining(1));
        }
        EXPECT_FALSE(player.Shown(kResult)) << "the result waits 3 s";
        player.Do("seconds " + std::to_string(kResultDelaySeconds + 0.2));
        ASSERT_TRUE(player.Shown(kResult));
        EXPECT_FALSE(player.Shown(kComplete));
        EXPECT_EQ(player.Text(kResult + "/KiteCut_TXT"), cutText);
        EXPECT_EQ(player.Text(kResult + "/EarnCoin_TXT"), std::to_string(coinsEarned));
        homeButton = "Home_Button";
    }
    const bool unlocks = c.ending == Ending::Won && c.level >= c.unlockedUpTo;
    const int unlocked = c.unlockedUpTo + (unlocks ? 1 : 0);
    EXPECT_EQ(player.Stored(Keys::TOTAL_COIN), coinsBefore + coinsEarned);
    EXPECT_EQ(player.Stored(Keys::LVL_COMPLETED), unlocked);

    // ---- The result's late steps pay nothing more ----
    player.Do("seconds " + std::to_string(kResultSettleSeconds));
    if (c.ending == Ending::Won) {
        EXPECT_EQ(player.Shown("Reward_Collect_Can"), c.level <= kLastRewardLevel)
            << "the level reward";
    }
    player.CloseAds();
    player.CollectReward();
    EXPECT_EQ(player.Stored(Keys::TOTAL_COIN), coinsBefore + coinsEarned) << "paid twice";
    EXPECT_EQ(player.Stored(Keys::LVL_COMPLETED), unlocked);
    EXPECT_EQ(Cuts(player), cuts);

    // ---- Home ----
    player.Do("press " + homeButton);
    EXPECT_EQ(player.Scene(), SceneNames::Loading);
    EXPECT_EQ(player.Stored(Keys::CHK_HOME), 1);
    EXPECT_EQ(player.Stored(Keys::CALL_ADS_AT_HOME), 1);
    for (const std::string& panel : {Keys::CHK_HOME_LVL_SELECT_OPEN, Keys::CHK_HOME_ModeSelect,
                                     Keys::CHK_HOME_PlayerSearching})
        EXPECT_EQ(player.Stored(panel), 0) << panel;
    player.Do("seconds " + std::to_string(kLoadingSeconds));
    ASSERT_EQ(player.Scene(), SceneNames::HomeScreen);
    EXPECT_EQ(player.Stored(Keys::CHK_HOME), 0);
    EXPECT_EQ(player.Stored(Keys::CALL_ADS_AT_HOME), 0)
        << "the home screen's interstitial on arrival";
    EXPECT_TRUE(player.Shown(kAdOverlay)) << "the home screen's interstitial on arrival";
    // The level's cuts are kept as the best score (by the lost game's result, or by the
    // home button), and the home screen pays each achievement the first time it sees it.
    EXPECT_EQ(player.Stored(Keys::Mode_1_HighScore), cuts);
    int achieved = 0;
    for (const auto& [completed, paid] : kLevelAchievements)
        if (c.unlockedUpTo - 1 < completed && unlocked - 1 >= completed) ++achieved;
    for (int best : kBestScoreAchievements)
        if (cuts >= best) ++achieved;
    EXPECT_EQ(player.Stored(Keys::TOTAL_COIN),
              coinsBefore + coinsEarned + achieved * kAchievementCoins);
    EXPECT_EQ(player.Stored(Keys::LVL_COMPLETED), unlocked);
    EXPECT_EQ(player.Stored(Keys::LVL_NO), c.level);
    EXPECT_EQ(player.Quit(), 0);
}

// The level table as the player reads it, and how each level is played on kSeed: every
// ending comes up, a level replayed below the highest open one, and the levels whose
// win reaches an achievement.
const std::vector<LevelCase> kLevels = {
    {1, 1, 300, "05:00", 1, 1, Ending::Won, 0},
    {2, 2, 300, "05:00", 1, 15, Ending::Won, 0},
    {3, 3, 300, "05:00", 1, 3, Ending::TimeOut, 1},
    {4, 2, 50, "00:50", 1, 4, Ending::Won, 0},
    {5, 2, 40, "00:40", 1, 5, Ending::Won, 0},
    {6, 3, 70, "01:10", 1, 6, Ending::KitesLost, 1},
    {7, 3, 60, "01:00", 1, 7, Ending::Won, 0},
    {8, 4, 90, "01:30", 2, 8, Ending::KitesLost, 1},
    {9, 4, 80, "01:20", 2, 9, Ending::Won, 0},
    {10, 5, 110, "01:50", 2, 10, Ending::Won, 0},
    {11, 5, 100, "01:40", 2, 11, Ending::TimeOut, 1},
    {12, 6, 130, "02:10", 3, 12, Ending::KitesLost, 1},
    {13, 6, 120, "02:00", 3, 13, Ending::Won, 0},
    {14, 7, 150, "02:30", 3, 14, Ending::Won, 0},
    {15, 7, 140, "02:20", 3, 15, Ending::Won, 0},
};

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
