// Whole games through the automation driver, played as a player plays them: one game
// process per test, the next command chosen from the last answer (driver_player.h).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "driver_player.h"

namespace {

using namespace driver_play;

constexpr int kMostVideoSeconds = 30;

ScreenPoint ScreenOf(Player& player, const std::string& path) {
    ScreenPoint point;
    EXPECT_TRUE(ReadPoint(player.Do("position " + path)["screen"], point)) << path;
    return point;
}

// What the steering reads is where a touch lands: the play controls under a tap, the
// kite in the middle of the view that follows it, the joystick's knob under a held
// finger. Refused commands change nothing, the game clock included.
TEST(WholeGamesThroughTheDriver, TheSteeringCommandsReadTheScreenAsATouchSeesIt) {
    Player player(30);
    ASSERT_TRUE(player.EnterPlay(kClassicMode));
    player.StartPlaying();

    const ScreenPoint pause = ScreenOf(player, "Playarea_Can/BT_Pause");
    player.Do("tap " + std::to_string(pause.x) + " " + std::to_string(pause.y));
    EXPECT_TRUE(player.Shown("Pause_Can"));
    player.Do("press BT_Resume");

    const ScreenPoint middle = ScreenOf(player, "Playarea_Can");
    const ScreenPoint kite = ScreenOf(player, "Kite");
    EXPECT_NEAR(kite.x, middle.x, 1.0);
    EXPECT_NEAR(kite.y, middle.y, 1.0);

    const json kites = player.Do("ai-kites")["kites"];
    ASSERT_FALSE(kites.empty());
    for (const json& k : kites) {
        EXPECT_EQ(k["cut"], false);
        EXPECT_EQ(k["fighting"], false);
        // The string ends at the kite's bridle and starts at the flier's hands, below it.
        const json &to = k["to"], &at = k["kite"], &from = k["from"];
        EXPECT_LT(std::hypot(to[0].get<double>() - at[0].get<double>(), to[1].get<double>() - at[1].get<double>(),
                             to[2].get<double>() - at[2].get<double>()),
                  1.0);
        EXPECT_LT(from[1].get<double>(), at[1].get<double>());
    }

    const ScreenPoint stick = ScreenOf(player, "M_Joystic");
    const std::string pushed = std::to_string(stick.x - 40) + " " + std::to_string(stick.y + 40);
    player.Do("touch down " + std::to_string(stick.x) + " " + std::to_string(stick.y));
    player.Do("touch move " + pushed);
    player.Do("frames 5");
    const ScreenPoint knob = ScreenOf(player, "M_Joystic/Knob");
    EXPECT_LT(knob.x, stick.x - 20) << "the held finger has the knob to the left";
    EXPECT_GT(knob.y, stick.y + 20);

    const int frame = player.Do("frames 0")["frame"].get<int>();
    for (const std::string refused : {"touch down 1 1", "touch move left up", "touch", "touch up now", "position",
                                      "position No_Such_Element", "ai-kites now"}) {
        json answer = player.game().Send(refused);
        EXPECT_EQ(answer["ok"], false) << refused;
        EXPECT_TRUE(answer["error"].is_string()) << refused;
    }
    EXPECT_EQ(player.Do("frames 0")["frame"].get<int>(), frame);
    EXPECT_LT(ScreenOf(player, "M_Joystic/Knob").x, stick.x - 20) << "still held where it was";

    player.Do("touch up");
    player.Do("frames 2");
    const ScreenPoint released = ScreenOf(player, "M_Joystic/Knob");
    EXPECT_NEAR(released.x, stick.x, 1.0);
    EXPECT_NEAR(released.y, stick.y, 1.0);
    for (const std::string refused : {"touch up", "touch move 1 1"}) EXPECT_EQ(player.game().Send(refused)["ok"], false);
    EXPECT_EQ(player.Quit(), 0);
}

std::string Countdown(int seconds) { return "<size=70>RE-FLYING IN</size> " + std::to_string(seconds) + " SECONDS"; }

// Classic mode ends with the first lost kite; the result pays 10 coins per cut.
TEST(WholeGamesThroughTheDriver, AClassicGameCutsAKiteLosesTheNextAndPaysForTheCut) {
    Player player(11);
    ASSERT_TRUE(player.EnterPlay(kClassicMode));
    player.StartPlaying();
    EXPECT_FALSE(player.Shown("Info_Can")) << "classic play starts at once";
    const int coinsBefore = player.Stored(Keys::TOTAL_COIN);

    ASSERT_EQ(player.SteerAndFight(true), Outcome::Won);
    EXPECT_EQ(player.Flag("Player_Camera.TotalKite_Cutting"), 1);
    EXPECT_EQ(player.Flag("Playarea.CHK_GameOver"), 0);
    EXPECT_EQ(player.Stored(Keys::TOTAL_COIN), coinsBefore) << "coins are paid by the result, not by the cut";

    ASSERT_EQ(player.SteerAndFight(false), Outcome::Lost);
    player.Do("seconds " + std::to_string(kResultDelaySeconds - 0.2));
    EXPECT_FALSE(player.Shown(kResult));
    EXPECT_FALSE(player.Shown("Playarea_Can")) << "the play controls go when the kite is lost";
    EXPECT_EQ(player.Stored(Keys::TOTAL_COIN), coinsBefore);
    player.Do("seconds 0.4");
    ASSERT_TRUE(player.Shown(kResult));
    EXPECT_EQ(player.Text(kResult + "/KiteCut_TXT"), "1");
    EXPECT_EQ(player.Text(kResult + "/EarnCoin_TXT"), std::to_string(kCoinsPerCut));
    EXPECT_EQ(player.Stored(Keys::TOTAL_COIN), coinsBefore + kCoinsPerCut);
    EXPECT_EQ(player.Stored(Keys::Mode_1_HighScore), 1);
    // The lost kite did not start a second life.
    EXPECT_FALSE(player.Shown("Respawning_Wait_Dialog"));
    EXPECT_EQ(player.Quit(), 0);
}

// Level 1 asks for one cut: the cut completes it, pays 10 coins and unlocks level 2,
// which the next button then starts.
TEST(WholeGamesThroughTheDriver, LevelOneIsWonWithOneCutAndUnlocksLevelTwo) {
    Player player(12);
    ASSERT_TRUE(player.EnterPlay(kLevelMode, 1));
    ASSERT_TRUE(player.Shown("Info_Can"));
    EXPECT_EQ(player.Text("Kite_Target_Info"), "1 <size=60>Kite Cut</size>");
    EXPECT_EQ(player.Text("Time_Target_Info"), "05:00 <size=60>min</size>");
    EXPECT_EQ(player.Stored(Keys::LVL_COMPLETED), 1);
    const int coinsBefore = player.Stored(Keys::TOTAL_COIN);
    player.StartPlaying();
    EXPECT_FALSE(player.Shown("Info_Can"));

    ASSERT_EQ(player.SteerAndFight(true), Outcome::Won);
    player.Do("seconds 1.3");
    ASSERT_TRUE(player.Shown(kComplete));
    EXPECT_FALSE(player.Shown(kResult));
    EXPECT_EQ(player.Text(kComplete + "/KiteCut_TXT"), "1/1");
    EXPECT_EQ(player.Text(kComplete + "/EarnCoin_TXT"), std::to_string(kCoinsPerCut));
    EXPECT_EQ(player.Stored(Keys::TOTAL_COIN), coinsBefore + kCoinsPerCut);
    EXPECT_EQ(player.Stored(Keys::LVL_COMPLETED), 2);
    // The level clock stands behind the dialog, and nothing is paid again.
    const std::string clock = player.Text("Timer_TXT");
    player.Do("seconds 3");
    EXPECT_EQ(player.Text("Timer_TXT"), clock);
    EXPECT_EQ(player.Stored(Keys::TOTAL_COIN), coinsBefore + kCoinsPerCut);

    player.CloseAds();
    player.CollectReward();
    player.Do("press BT_Next");
    EXPECT_EQ(player.Stored(Keys::LVL_NO), 2);
    ASSERT_TRUE(player.WaitForPlayScene());
    EXPECT_TRUE(player.Shown("Info_Can"));
    EXPECT_EQ(player.Text("Kite_Target_Info"), "2 <size=60>Kite Cut</size>");
    EXPECT_EQ(player.Quit(), 0);
}

// Level 8 gives two kites: the first lost one is replaced after a countdown of 4, 3,
// 2, 1 seconds; the second ends the level.
TEST(WholeGamesThroughTheDriver, LevelEightReplacesTheFirstLostKiteAfterACountdown) {
    Player player(13);
    ASSERT_TRUE(player.EnterPlay(kLevelMode, 8));
    player.StartPlaying();
    EXPECT_EQ(player.Text("Kite_Life_TXT"), "2 KITE REMAINING");

    ASSERT_EQ(player.SteerAndFight(false), Outcome::Lost);
    // Every frame of the countdown, as the player watches it.
    std::vector<std::string> texts;
    std::vector<double> shownAt;
    double hiddenAt = -1;
    std::string livesDuringCountdown;
    for (int frame = 0; frame < int((kRespawnSeconds + 2) / kFrameSeconds); ++frame) {
        if (player.Shown("Respawning_Wait_Dialog")) {
            std::string text = player.Text("Respawning_info_TXT");
            if (texts.empty() || texts.back() != text) {
                texts.push_back(text);
                shownAt.push_back(player.Now());
            }
            livesDuringCountdown = player.Text("Kite_Life_TXT");
        } else if (!texts.empty()) {
            hiddenAt = player.Now();
            break;
        }
        player.Do("frames 1");
    }
    const std::vector<std::string> expected = {Countdown(4), Countdown(3), Countdown(2), Countdown(1)};
    ASSERT_EQ(texts, expected);
    for (size_t i = 1; i < shownAt.size(); ++i)
        EXPECT_NEAR(shownAt[i] - shownAt[i - 1], 1.0, 2 * kFrameSeconds) << texts[i];
    ASSERT_GT(hiddenAt, 0) << "the countdown never ended";
    EXPECT_NEAR(hiddenAt - shownAt.front(), kRespawnSeconds, 2 * kFrameSeconds);
    EXPECT_EQ(livesDuringCountdown, "1 KITE REMAINING");

    // The next kite flies, with the level clock running again.
    EXPECT_EQ(player.Flag("Playarea.CHK_GameOver"), 0);
    EXPECT_EQ(player.Flag("Playarea.CHK_ALERT_OPEN"), 0);
    EXPECT_EQ(player.Flag("Player_Camera.Health"), 100);
    const double timeLeft = player.Flag("Playarea.timeLeft");
    player.Do("seconds 1");
    EXPECT_LT(player.Flag("Playarea.timeLeft"), timeLeft - 0.9);
    EXPECT_FALSE(player.Shown(kResult));

    // The last kite lost: no countdown, the result.
    ASSERT_EQ(player.SteerAndFight(false), Outcome::Lost);
    player.Do("frames 2");
    EXPECT_FALSE(player.Shown("Respawning_Wait_Dialog"));
    player.Do("seconds " + std::to_string(kResultDelaySeconds + 0.2));
    EXPECT_TRUE(player.Shown(kResult));
    EXPECT_EQ(player.Text("Kite_Life_TXT"), "1 KITE REMAINING");
    EXPECT_EQ(player.Quit(), 0);
}

// After a lost game a rewarded video buys one more kite, if the ad service had a video
// ready when the game started: the first game of a run has none (its start asks for
// one), so the player plays again. The cut paid before the continue is not paid again.
TEST(WholeGamesThroughTheDriver, ARewardedVideoContinuesALostGameOncePayingEachCutOnce) {
    Player player(14);
    ASSERT_TRUE(player.EnterPlay(kClassicMode));
    player.StartPlaying();
    ASSERT_EQ(player.SteerAndFight(false), Outcome::Lost);
    player.Do("seconds 5.2");
    ASSERT_TRUE(player.Shown(kResult));
    EXPECT_FALSE(player.Pressable(kResult + "/LVL_Fail_WatchVideo_BT")) << "no video was ready at the start";
    player.CloseAds();
    ASSERT_TRUE(player.Shown("PlayAgain_Button"));
    player.Do("press PlayAgain_Button");
    ASSERT_TRUE(player.WaitForPlayScene());

    // The second game: one cut, then a lost kite.
    const int coinsBefore = player.Stored(Keys::TOTAL_COIN);
    ASSERT_EQ(player.SteerAndFight(true), Outcome::Won);
    ASSERT_EQ(player.SteerAndFight(false), Outcome::Lost);
    player.Do("seconds " + std::to_string(kResultDelaySeconds + 0.2));
    ASSERT_TRUE(player.Shown(kResult));
    EXPECT_EQ(player.Stored(Keys::TOTAL_COIN), coinsBefore + kCoinsPerCut);
    player.CloseAds();
    ASSERT_TRUE(player.Pressable(kResult + "/LVL_Fail_WatchVideo_BT"));

    player.Do("press LVL_Fail_WatchVideo_BT");
    ASSERT_TRUE(player.Shown(kAdOverlay));
    EXPECT_EQ(player.Text(kAdOverlay + "/TitleArea/Title"), "Rewarded video");
    // Watched to its end. The game runs on behind it, so the result's own interstitial
    // may open over it meanwhile; the video is the first overlay all the same.
    const std::string countdown = kAdOverlay + "/CountdownArea/Countdown";
    for (int second = 0; second < kMostVideoSeconds && !player.Text(countdown).empty(); ++second)
        player.Do("seconds 1");
    EXPECT_EQ(player.Text(countdown), "") << "the video never ended";
    EXPECT_TRUE(player.Shown(kResult)) << "nothing is given before the video closes";
    EXPECT_EQ(player.Flag("Playarea.CHK_GameOver"), 1);
    EXPECT_EQ(player.Text(kAdOverlay + "/TitleArea/Title"), "Rewarded video");
    player.Do("press " + kAdOverlay + "/Close");
    player.Do("frames 2");
    player.CloseAds();
    EXPECT_FALSE(player.Shown(kAdOverlay));
    EXPECT_FALSE(player.Shown(kResult));
    EXPECT_TRUE(player.Shown("Playarea_Can"));
    EXPECT_EQ(player.Flag("Playarea.CHK_GameOver"), 0);
    EXPECT_EQ(player.Flag("Playarea.CHK_ALERT_OPEN"), 0);
    EXPECT_EQ(player.Flag("Player_Camera.Health"), 100);

    // Play goes on: another fight, lost, ends the game again without a second continue.
    ASSERT_EQ(player.SteerAndFight(false), Outcome::Lost);
    player.Do("seconds " + std::to_string(kResultDelaySeconds + 0.2));
    ASSERT_TRUE(player.Shown(kResult));
    EXPECT_EQ(player.Text(kResult + "/EarnCoin_TXT"), std::to_string(kCoinsPerCut));
    EXPECT_EQ(player.Stored(Keys::TOTAL_COIN), coinsBefore + kCoinsPerCut) << "the cut was paid twice";
    EXPECT_FALSE(player.Pressable(kResult + "/LVL_Fail_WatchVideo_BT")) << "one continue per game";
    EXPECT_EQ(player.Quit(), 0);
}

// Each result button that leads home writes its return flags and goes through the
// loading screen, which clears "CHK_HOME" on its way to the home screen.
TEST(WholeGamesThroughTheDriver, TheResultButtonsWriteTheirReturnFlagsAndLeadHome) {
    struct Case {
        bool levelWon;  // the level-complete dialog, or the lost game's result
        std::string button;
        bool levelList, modePanel, playerSearch;  // the panel flags it writes
        bool adAtHome;                            // it asks the home screen for an interstitial
    };
    const std::vector<Case> cases = {
        {false, "Home_Button", false, false, false, true},
        {false, "BT_Home_ModeSelect", false, true, false, true},
        {false, "PlayWithOther_Button", false, false, true, true},
        {true, "BT_Complete_Home", false, false, false, true},
        {true, "BT_Home_LevelSelect_Screen", true, false, false, false},
    };
    int seed = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Player player(seed++);
        ASSERT_TRUE(c.levelWon ? player.EnterPlay(kLevelMode, 1) : player.EnterPlay(kClassicMode));
        player.StartPlaying();
        ASSERT_EQ(player.SteerAndFight(c.levelWon), c.levelWon ? Outcome::Won : Outcome::Lost);
        // Long enough for every button of the result, the late play-again row included.
        player.Do("seconds 5.5");
        player.CloseAds();
        player.CollectReward();
        ASSERT_TRUE(player.Shown(c.levelWon ? kComplete : kResult));

        player.Do("press " + c.button);
        EXPECT_EQ(player.Scene(), SceneNames::Loading);
        EXPECT_EQ(player.Stored(Keys::CHK_HOME), 1);
        EXPECT_EQ(player.Stored(Keys::CHK_HOME_LVL_SELECT_OPEN), int(c.levelList));
        EXPECT_EQ(player.Stored(Keys::CHK_HOME_ModeSelect), int(c.modePanel));
        EXPECT_EQ(player.Stored(Keys::CHK_HOME_PlayerSearching), int(c.playerSearch));
        EXPECT_EQ(player.Stored(Keys::CALL_ADS_AT_HOME), int(c.adAtHome));
        player.Do("seconds 3");
        EXPECT_EQ(player.Scene(), SceneNames::HomeScreen);
        EXPECT_EQ(player.Stored(Keys::CHK_HOME), 0);
        EXPECT_EQ(player.Quit(), 0);
    }
}

}  // namespace
