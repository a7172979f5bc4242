// The level controller's play flow: scene start, the objective dialog, the frame
// checks, the lost-kite countdown, the results with their coins and high scores, and
// the continue after a rewarded video.

#include <string>
#include <vector>

#include "ads/ads_config.h"
#include "ads/fb_ads.h"
#include "ads/google_mobile_ads_demo_script.h"
#include "ads/live_ad_ids.h"
#include "platform/standin/install.h"
#include "level_fixture.h"

namespace {

// The failed dialog serves level mode as well as classic, whatever its name says: the tests for
// levels 4, 5 and 8 wait for it too.
const std::string kFailed = "Dialogs_Can/LVL_Failed_Can_QuickMode";
const std::string kComplete = "Dialogs_Can/LVL_Complete_Can";
const std::string kCountdown = "Dialogs_Can/Respawning_Wait_Dialog";

TEST_F(LevelTest, LevelOneWonWithOneCutPaysTenCoinsAndUnlocksLevelTwo) {
    LevelMode(1);
    // The stored progress equals the level being played, which is the case in which a win raises
    // it, here from 1 to 2.
    S::WriteInt(Keys::LVL_COMPLETED, 1);
    S::WriteInt(Keys::TOTAL_COIN, 500);
    Build();
    // The objective dialog holds the flight until it is closed.
    EXPECT_TRUE(Shown("Dialogs_Can/Info_Can"));
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 1);
    EXPECT_EQ(Playarea::CHK_PauseALERT_OPEN, 1);
    // The level's row is applied a short wait after the start, not in the first frame. The clock
    // is held by the dialog meanwhile and still reads the full 300 s.
    Seconds(0.2);
    // The table is applied after the rig's own start set its target.
    EXPECT_EQ(Player_Camera::Kite_LVL_Target, 1);
    EXPECT_FLOAT_EQ(Playarea::timeLeft, 300.f);
    EXPECT_EQ(TextOf("Playarea_Can/Timer_Obj_For_LVL/Timer_TXT"), "05:00");
    EXPECT_EQ(TextOf("Playarea_Can/KiteLife_Obj_For_LVL/Kite_Life_TXT"), "1 KITE REMAINING");

    Press("BT_Info_Dialog_OK");
    EXPECT_FALSE(Shown("Dialogs_Can/Info_Can"));
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 0);
    EXPECT_EQ(Playarea::CHK_PauseALERT_OPEN, 0);
    Seconds(1.0);
    EXPECT_EQ(TextOf("Playarea_Can/Timer_Obj_For_LVL/Timer_TXT"), "04:59");

    // One cut meets level 1's target of 1, so the next frame takes the level as won and holds the
    // play.
    Player_Camera::TotalKite_Cutting = 1;
    Frames();
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 1);
    const float frozen = Playarea::timeLeft;
    // The two waits bracket the delay before the result: not yet there after 1.05 s, shown by 1.15
    // s.
    GameSeconds(1.05);
    EXPECT_FALSE(Shown(kComplete));
    GameSeconds(0.1);
    EXPECT_TRUE(Shown(kComplete));
    EXPECT_EQ(Playarea::LVL_Earn_Coin, 10);
    // One cut pays 10 coins on top of the stored 500. The win also counts RATE_ALERT_OPEN up by
    // one, the counter that BT_Next checks before it opens the rate prompt.
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 510);
    EXPECT_EQ(S::ReadInt(Keys::LVL_COMPLETED), 2);
    EXPECT_EQ(S::ReadInt(Keys::RATE_ALERT_OPEN), 1);
    EXPECT_FLOAT_EQ(Playarea::timeLeft, frozen) << "the clock stops with the result";
    GameSeconds(0.5);
    EXPECT_TRUE(Shown("Dialogs_Can/Reward_Collect_Can"));
    GameSeconds(5.0);
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 510) << "a level pays once";
}

TEST_F(LevelTest, LevelCompletedBeforeDoesNotUnlockAgainAndLastLevelShowsNoReward) {
    struct Case {
        int level, completedBefore, completedAfter;
        bool reward;
    };
    // Progress rises only when the level played equals it: level 1 with 5 stored stays at 5, level
    // 5 with 5 stored gives 6. Winning level 15 stores 16, a number that names no level, and opens
    // no reward panel.
    const Case cases[] = {{1, 5, 5, true}, {5, 5, 6, true}, {14, 14, 15, true}, {15, 15, 16, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        TearDown();
        SetUp();
        LevelMode(c.level);
        S::WriteInt(Keys::LVL_COMPLETED, c.completedBefore);
        Build();
        StartLevel();
        Playarea::CHK_LEVEL_Complete = 1;
        // Two seconds cover both the wait for the result, a little over one second, and the half
        // second until the reward panel.
        GameSeconds(2.0);
        EXPECT_EQ(S::ReadInt(Keys::LVL_COMPLETED), c.completedAfter);
        EXPECT_EQ(Shown("Dialogs_Can/Reward_Collect_Can"), c.reward);
    }
}

TEST_F(LevelTest, LevelEightCountsDownFourSecondsAndRefillsTheNextKite) {
    LevelMode(8);
    Build();
    StartLevel();
    EXPECT_EQ(TextOf("Playarea_Can/KiteLife_Obj_For_LVL/Kite_Life_TXT"), "2 KITE REMAINING");
    // The icons count from zero: with two kites left, entry 1 is lit and entry 2 is not. After the
    // loss entry 1 goes out as well.
    EXPECT_EQ(area->KiteLife[1]->sprite, area->KiteLife_ON);
    EXPECT_EQ(area->KiteLife[2]->sprite, area->KiteLife_Off);
    Seconds(1.0);

    // The kite is lost in a fight far out.
    kite->transform().SetPosition({5, 20, 40});
    FlyingKite::KitePatch = 1;
    Player_Camera::Health = 0.f;
    Playarea::CHK_GameOver = 1;
    const double lostAt = Time::timeAsDouble;
    Frames();
    EXPECT_TRUE(Shown(kCountdown));
    EXPECT_EQ(area->LVL_MODE_KITE_LIFE, 1);
    // A lost kite also gives the other side a point.
    EXPECT_EQ(Player_Camera::Offline_AI_score, 1);
    std::vector<std::string> texts;
    // The limit of 6 s ends the loop if the countdown never closes; the checks below then fail
    // instead of the test hanging.
    while (Shown(kCountdown) && Time::timeAsDouble < lostAt + 6) {
        std::string text = TextOf(kCountdown + "/Respawning_info_TXT");
        // The text is read every frame but kept only when it changes, so the many frames of the
        // countdown come down to its four lines in order.
        if (texts.empty() || texts.back() != text) texts.push_back(text);
        Frames();
    }
    const std::vector<std::string> expected = {
        "<size=70>RE-FLYING IN</size> 4 SECONDS", "<size=70>RE-FLYING IN</size> 3 SECONDS",
        "<size=70>RE-FLYING IN</size> 2 SECONDS", "<size=70>RE-FLYING IN</size> 1 SECONDS"};
    EXPECT_EQ(texts, expected);
    EXPECT_NEAR(Time::timeAsDouble - lostAt, 4.0, 0.05);
    EXPECT_EQ(Playarea::CHK_GameOver, 0);
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 0);
    EXPECT_FLOAT_EQ(Player_Camera::Health, 100.f);
    EXPECT_EQ(FlyingKite::KitePatch, 0);
    Vector3 p = kite->transform().position();
    EXPECT_NEAR(glm::length(p), 0.f, 0.5f) << "the kite is reset to its launch point";
    // The label and the icons get one more frame to catch up with the new number of kites.
    Frames();
    EXPECT_EQ(TextOf("Playarea_Can/KiteLife_Obj_For_LVL/Kite_Life_TXT"), "1 KITE REMAINING");
    EXPECT_EQ(area->KiteLife[1]->sprite, area->KiteLife_Off);

    // The last kite lost: straight to the game over.
    Playarea::CHK_GameOver = 1;
    Frames();
    EXPECT_FALSE(Shown(kCountdown));
    EXPECT_FALSE(Shown("Playarea_Can/BT_Pause")) << "the in-play interface goes at once";
    GameSeconds(3.05);
    EXPECT_TRUE(Shown(kFailed));
}

TEST_F(LevelTest, TimeRunningOutStillPaysTenCoinsPerCut) {
    LevelMode(4);  // 2 to cut in 50 s
    Build();
    StartLevel();
    // One cut is short of the target of 2, so the level is lost, yet that cut still pays its 10
    // coins.
    Player_Camera::TotalKite_Cutting = 1;
    // The full limit can be waited out from here because the clock stood still while the objective
    // dialog was open.
    GameSeconds(50.0);
    EXPECT_EQ(TextOf("Playarea_Can/Timer_Obj_For_LVL/Timer_TXT"), "00:00");
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 1);
    GameSeconds(3.1);
    EXPECT_TRUE(Shown(kFailed));
    EXPECT_FALSE(Shown(kComplete));
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 10);
    EXPECT_EQ(Playarea::LVL_Earn_Coin, 10);
}

TEST_F(LevelTest, ClassicEndsAtTheFirstLostKiteWithTheResultAndCoins) {
    ClassicMode();
    S::WriteInt(Keys::TOTAL_COIN, 100);
    Build();
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 0);
    EXPECT_FALSE(Shown("Dialogs_Can/Info_Can"));
    EXPECT_FALSE(Shown("Playarea_Can/Timer_Obj_For_LVL"));
    EXPECT_FALSE(Shown("Playarea_Can/KiteLife_Obj_For_LVL"));
    EXPECT_FALSE(Shown("Playarea_Can/Level_NO_For_LVL"));
    Seconds(10.0);
    EXPECT_FLOAT_EQ(Playarea::timeLeft, 130.f) << "the classic mode has no clock";

    Player_Camera::TotalKite_Cutting = 3;
    Playarea::CHK_GameOver = 1;
    Frames();
    EXPECT_FALSE(Shown(kCountdown));
    // 2.9 s and then 0.2 s more bracket the three seconds between the lost kite and the result.
    GameSeconds(2.9);
    EXPECT_FALSE(Shown(kFailed));
    GameSeconds(0.2);
    EXPECT_TRUE(Shown(kFailed));
    // Three cuts pay 30 coins on top of the 100 stored before Build.
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 130);
    EXPECT_EQ(S::ReadInt(Keys::Mode_1_HighScore), 3);
    // The buttons come later than the dialog, within the next two seconds. The test of the
    // continue relies on this gap.
    EXPECT_FALSE(Shown(kFailed + "/PlayAgain_Button"));
    GameSeconds(2.0);
    EXPECT_TRUE(Shown(kFailed + "/PlayAgain_Button"));
    EXPECT_TRUE(Shown(kFailed + "/PlayWithOther_Button"));
}

TEST_F(LevelTest, ARewardedVideoContinuesOnceAndPaysOnlyNewCuts) {
    ClassicMode();
    Build();
    Player_Camera::TotalKite_Cutting = 2;
    Playarea::CHK_GameOver = 1;
    GameSeconds(3.5);
    ASSERT_TRUE(Shown(kFailed));
    ASSERT_EQ(S::ReadInt(Keys::TOTAL_COIN), 20);

    FlyingKite::KitePatch = 1;
    // Raises the event that reports a finished video, with no network behind it. The checks that
    // follow run without a frame in between, so the handler itself has to bring the play back.
    AdMediation::onRewardedAdCompleted().Invoke("net", "default");
    EXPECT_FALSE(Shown(kFailed));
    EXPECT_TRUE(Shown("Playarea_Can/BT_Pause"));
    EXPECT_EQ(Playarea::CHK_GameOver, 0);
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 0);
    EXPECT_EQ(FlyingKite::KitePatch, 0);
    EXPECT_FLOAT_EQ(Player_Camera::Health, 100.f);
    // The button is switched off by the continue, which holds a run to one of them.
    EXPECT_FALSE(area->LVL_Fail_WatchVideo_BT->interactable);
    // Long enough for the buttons of the first result to appear, had its sequence not been stopped
    // by the continue.
    GameSeconds(4.0);
    EXPECT_FALSE(Shown(kFailed + "/PlayAgain_Button")) << "the stopped result shows nothing late";

    // The cut count runs on through the continue. The third cut makes the result show 3 * 10 = 30
    // coins, but only the 10 not yet paid are added to the stored 20.
    Player_Camera::TotalKite_Cutting = 3;
    Playarea::CHK_GameOver = 1;
    GameSeconds(3.5);
    EXPECT_TRUE(Shown(kFailed));
    EXPECT_EQ(Playarea::LVL_Earn_Coin, 30);
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 30) << "the first two cuts were paid already";
}

TEST_F(LevelTest, AContinueAfterATimeOutEndsAgainAtOnce) {
    LevelMode(5);
    Build();
    StartLevel();
    // Level 5 allows 40 s; the other 4 s cover the wait before the result.
    GameSeconds(44.0);
    ASSERT_TRUE(Shown(kFailed));
    // The same continue can be reached through this event as well as through the mediation one. It
    // adds no time, so the clock is still at zero and the next frame ends the level again.
    FBAds::onRewardedVideoFinished.Invoke();
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 0);
    Frames();
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 1);
    GameSeconds(3.1);
    EXPECT_TRUE(Shown(kFailed));
}

TEST_F(LevelTest, WatchVideoButtonFollowsTheReadyVideoAndNeedsTheAdController) {
    ClassicMode();
    Build();
    EXPECT_FALSE(area->LVL_Fail_WatchVideo_BT->interactable) << "no video is ready";
    Playarea::CHK_GameOver = 1;
    GameSeconds(3.5);
    // Called on the controller because the button is not interactable here.
    area->BT_WatchVideo_To_Life();  // no ad controller: nothing happens
    EXPECT_TRUE(Shown(kFailed));
}

TEST_F(LevelTest, OneAiSetUpIsSwitchedOnAtRandom) {
    ClassicMode();
    Build(4);
    int on = 0;
    // Build creates the setups switched off. Counting those that are on keeps the test independent
    // of which one the seed picks.
    for (GameObject* setup : setups) on += setup->activeSelf() ? 1 : 0;
    EXPECT_EQ(on, 1);
}

TEST_F(LevelTest, FirstPlayShowsTheTutorialOnce) {
    // The mode is written directly because ClassicMode() would also mark the tutorial as seen.
    S::WriteInt(Keys::MODE_SELECT, 1);
    Build();
    EXPECT_TRUE(Shown("Dialogs_Can/Tutorial"));
    EXPECT_EQ(S::ReadInt(Keys::FirstTime_Tutorial_Open), 100);
    EXPECT_EQ(S::ReadInt(Keys::ONETIME_GAME_OPEN_MOREGAME), 1);
}

TEST_F(LevelTest, InALevelTheFirstPlayTutorialWaitsForTheObjectiveAndShowsOnce) {
    S::WriteInt(Keys::MODE_SELECT, 2);
    S::WriteInt(Keys::LVL_NO, 1);
    Build();
    EXPECT_TRUE(Shown("Dialogs_Can/Info_Can"));
    EXPECT_FALSE(Shown("Dialogs_Can/Tutorial")) << "not over the objective";
    // The key is stored when the tutorial appears and not when the scene starts, so a player who
    // leaves at the objective dialog still gets it next time.
    EXPECT_EQ(S::ReadInt(Keys::FirstTime_Tutorial_Open), 0) << "not remembered before it shows";
    StartLevel();
    EXPECT_FALSE(Shown("Dialogs_Can/Info_Can"));
    EXPECT_TRUE(Shown("Dialogs_Can/Tutorial")) << "once the objective is closed";
    EXPECT_EQ(S::ReadInt(Keys::FirstTime_Tutorial_Open), 100);
    Press("BT_Tutorial_Close");

    // The next play of any mode goes without it.
    for (int mode : {2, 1}) {
        // The reset empties the store, so the 100 written when the tutorial showed is gone and has
        // to be written again to stand for a later play.
        ResetGameWorld();
        S::WriteInt(Keys::MODE_SELECT, mode);
        S::WriteInt(Keys::FirstTime_Tutorial_Open, 100);
        Build();
        if (mode == 2) StartLevel();
        EXPECT_FALSE(Shown("Dialogs_Can/Tutorial")) << "mode " << mode;
    }
}

TEST_F(LevelTest, OfflineRoomTimesTwoMinutesWithAHundredKites) {
    ClassicMode();
    S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 1);
    Build();
    // The room has no objective dialog to hold the clock, so the frame run by Build has already
    // taken a little off the 120 s.
    EXPECT_NEAR(Playarea::timeLeft, 120.f, 0.1f);
    EXPECT_EQ(area->LVL_MODE_KITE_LIFE, 100);
    EXPECT_TRUE(Shown("Playarea_Can/Timer_Obj_For_LVL"));
    Playarea::CHK_GameOver = 1;
    Frames();
    EXPECT_TRUE(Shown(kCountdown)) << "a lost kite costs one of the hundred";
    const float before = Playarea::timeLeft;
    Seconds(1.0);
    EXPECT_LT(Playarea::timeLeft, before) << "the room's clock runs through the countdown";
}

TEST_F(LevelTest, HighScoresFollowTheBestAndTheDailyRule) {
    struct Case {
        int cuts, best, daily, weekBefore;
        int bestAfter, dailyAfter, weeklyAfter;
    };
    // First row: 5 cuts reach both the best of 3 and the daily 2, and the week becomes 10 + 5 =
    // 15. Third row: 2 cuts miss the best of 9 but beat the daily 1, so the week becomes 4 + 2 =
    // 6.
    const Case cases[] = {
        {5, 3, 2, 10, 5, 5, 15},  // both reached
        {3, 3, 3, 10, 3, 3, 13},  // ties count
        {2, 9, 1, 4, 9, 2, 6},    // a daily best only
        {1, 9, 4, 4, 9, 4, -1},   // neither: the week is left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cuts " + std::to_string(c.cuts));
        S::WriteInt(Keys::Mode_1_HighScore, c.best);
        S::WriteInt(Keys::DAILY_HighScore, c.daily);
        S::WriteInt(Keys::TEMP_WEEKLY_HighScore, c.weekBefore);
        // -1 is a value none of the sums can give, so finding it afterwards means that the weekly
        // score was not written.
        S::WriteInt(Keys::WEEKLY_HighScore, -1);
        Player_Camera::TotalKite_Cutting = c.cuts;
        // SaveHighScores is static and works from the store and the cut count alone, so no scene
        // is built.
        Playarea::SaveHighScores();
        EXPECT_EQ(S::ReadInt(Keys::Mode_1_HighScore), c.bestAfter);
        EXPECT_EQ(S::ReadInt(Keys::DAILY_HighScore), c.dailyAfter);
        EXPECT_EQ(S::ReadInt(Keys::WEEKLY_HighScore), c.weeklyAfter);
    }
}

}  // namespace

namespace {

// The whole continue as a player does it: the result's button, the primary network's
// video watched and closed, the game back in play.
TEST_F(LevelTest, WatchVideoButtonContinuesThroughTheAdController) {
    standin::AdStandIns ads = standin::InstallAdStandIns();
    AdsConfig::Use(LiveAdIds());
    GameObject::Create("FBAds")->AddComponent<FBAds>();
    // The button is offered only when the mediation manager has a video when play starts.
    ads.mediation->LoadRewardedVideo();
    // Waits for the slower of the two networks, with a small margin. Build must come after this,
    // since the button's state is settled when play starts.
    Seconds(std::max(ads.primary->settings().loadSeconds, ads.mediation->loadSeconds) + 0.1);
    ClassicMode();
    Build();
    ASSERT_TRUE(area->LVL_Fail_WatchVideo_BT->interactable);

    Playarea::CHK_GameOver = 1;
    GameSeconds(3.5);
    Press(kFailed + "/LVL_Fail_WatchVideo_BT");
    // The mediation manager's video enabled the button, but it is the primary network that shows
    // one.
    ASSERT_TRUE(ads.primary->settings().showingRewarded);
    // Lets the video run past its full length before it is closed, so that it counts as watched.
    Seconds(ads.primary->settings().rewardedSeconds + 0.5);
    standin::AdOverlay* overlay = ads.primary->settings().showingRewarded.Get();
    ASSERT_NE(overlay, nullptr);
    overlay->transform().Find("Close")->gameObject().GetComponent<Button>()->Click();
    Frames(3);
    EXPECT_FALSE(Shown(kFailed));
    EXPECT_EQ(Playarea::CHK_GameOver, 0);
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 0);
    EXPECT_TRUE(Shown("Playarea_Can/BT_Pause"));

    standin::UninstallAdStandIns();
    FBAds::ResetStatics();
    AdsConfig::ResetForTests();
}

}  // namespace

namespace {

TEST_F(LevelTest, TheLevelTableIsAppliedAfterTheObjectiveDialogOpens) {
    struct Case {
        int level, target;
        float seconds;
        const char* timer;
        int kites;
        const char* kitesText;
    };
    const Case cases[] = {
        {1, 1, 300, "05:00", 1, "1 KITE REMAINING"},   {8, 4, 90, "01:30", 2, "2 KITE REMAINING"},
        {14, 7, 150, "02:30", 3, "3 KITE REMAINING"},  {16, 3, 130, "02:10", 1, "1 KITE REMAINING"},
        {0, 3, 130, "02:10", 1, "1 KITE REMAINING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        TearDown();
        SetUp();
        LevelMode(c.level);
        Build();
        Seconds(0.2);
        EXPECT_EQ(Player_Camera::Kite_LVL_Target, c.target);
        EXPECT_FLOAT_EQ(Playarea::timeLeft, c.seconds) << "held while the dialog shows";
        EXPECT_EQ(area->LVL_MODE_KITE_LIFE, c.kites);
        EXPECT_EQ(TextOf("Playarea_Can/Timer_Obj_For_LVL/Timer_TXT"), c.timer);
        EXPECT_EQ(TextOf("Playarea_Can/KiteLife_Obj_For_LVL/Kite_Life_TXT"), c.kitesText);
        // The controller also keeps the time split in two fields, which must add up to the limit:
        // 90 s is 1 * 60 + 30.
        EXPECT_FLOAT_EQ(area->minutes * 60 + area->seconds, c.seconds);
    }
}

// The interstitial placements the flow asks for, read from the entry point's record.
TEST_F(LevelTest, InterstitialPlacementsFollowTheMoment) {
    struct Case {
        const char* name;
        int mode, level, offlineRoom;
        int atStart;          // placement after the scene starts (0: none asked)
        int afterResult;      // placement after a lost game's result (0: none asked)
    };
    const Case cases[] = {
        {"classic", 1, 1, 0, 2, 5},
        {"offline room", 1, 1, 1, 0, 5},
        {"level 1", 2, 1, 0, 6, 0},  // no result placement on level 1
        {"level 2", 2, 2, 0, 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        standin::InstallAdStandIns();
        auto* entry = GameObject::Create("GoogleMobileAdsDemoScript")->AddComponent<GoogleMobileAdsDemoScript>();
        // Zero marks that nothing was asked for, so a different value after Build is the placement
        // requested by the scene start.
        entry->Current_ADS_ID = 0;
        S::WriteInt(Keys::MODE_SELECT, c.mode);
        S::WriteInt(Keys::LVL_NO, c.level);
        S::WriteInt(Keys::OFFLINE_ROOM_JOIN, c.offlineRoom);
        S::WriteInt(Keys::FirstTime_Tutorial_Open, 100);
        Build();
        EXPECT_EQ(entry->Current_ADS_ID, c.atStart);
        if (c.mode == 2) StartLevel();
        area->BT_Pause();
        EXPECT_EQ(entry->Current_ADS_ID, 3);
        // Pausing left 3 in the record. Without clearing it, a result that asks for nothing, as on
        // level 1, would look as if it had.
        entry->Current_ADS_ID = 0;
        // Asks for the result directly, without a lost kite. The flag is raised while the game is
        // paused, and the resume lets the sequence run.
        Playarea::CHK_ShowResult = 1;
        area->BT_Resume();
        GameSeconds(5.1);
        EXPECT_EQ(entry->Current_ADS_ID, c.afterResult);
        standin::UninstallAdStandIns();
        GoogleMobileAdsDemoScript::ResetStatics();
    }
}

}  // namespace
