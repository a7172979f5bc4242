// Leaderboards and achievements: the scores sent, the chains of unlocks, the one-time
// coin rewards, the two screens waiting for sign-in, and the stand-in's file.

#include <fstream>

#include "common/stored_keys.h"
#include "platform/standin/overlay_host.h"
#include "social/leaderboad_achievement_manage.h"
#include "social_fixture.h"

namespace {

class LeaderboardTest : public SocialTest {
protected:
    // One frame is run so that the manager's start work, reporting scores and paying rewards, is
    // over when this returns. Settings the start should see must be written before the call.
    LeaderBoad_Achievement_Manage* Start() {
        auto* manager = GameObject::Create("LeaderBoad")->AddComponent<LeaderBoad_Achievement_Manage>();
        Headless::AdvanceFrames(1);
        return manager;
    }
    static int Coins() { return StoredSettings::ReadInt(Keys::TOTAL_COIN); }
    // Compares whole request lines, so a search for a score of 5 does not also count a score of
    // 50.
    int Count(const std::string& request) const {
        return int(std::count(services->requests.begin(), services->requests.end(), request));
    }
    // A screen without a "Rows" child gives an empty list, but a null screen is dereferenced, so
    // check shownScreen() first.
    static std::vector<std::string> ScreenRows(GameObject* screen) {
        std::vector<std::string> rows;
        Transform* list = screen->transform().Find("Rows");
        for (int i = 0; list && i < list->childCount(); ++i)
            rows.push_back(list->GetChild(i)->Find("Text")->gameObject().GetComponent<Text>()->text);
        return rows;
    }
};

// Each unlock is worth 500 coins: a best of 15 reaches three classic ones and pays 1500, and all
// six pay 3000. The level score sent is the completed level minus one and stops at 0, so 16 gives
// 15 and both 1 and 0 give 0.
TEST_F(LeaderboardTest, StartReportsBothScoresAndPaysEachReachedRewardOnce) {
    struct Case {
        int best, lvlCompleted;
        int coinsPaid;
        std::vector<std::string> unlocked;
        long long levelScore;
    };
    const Case cases[] = {
        {4, 5, 0, {}, 4},
        {5, 1, 500, {"achievement_newbie"}, 0},
        {15, 1, 1500, {"achievement_newbie", "achievement_rookie", "achievement_proficient"}, 0},
        {9, 11, 1500, {"achievement_newbie", "achievement_beginner", "achievement_intermediate"}, 10},
        {30, 16, 3000,
         {"achievement_newbie", "achievement_rookie", "achievement_proficient", "achievement_beginner",
          "achievement_intermediate", "achievement_faster"},
         15},
        {0, 0, 0, {}, 0},  // before the first run: no negative level score
    };
    for (const Case& c : cases) {
        Engine::ResetForTests();
        StoredSettings::ResetForTests();
        std::filesystem::remove(standin::StandInGameServices::File());
        services = std::make_shared<standin::StandInGameServices>();
        GameServices::Install(services);
        // A balance other than zero shows that rewards are added to the coins and do not replace
        // them.
        StoredSettings::WriteInt(Keys::TOTAL_COIN, 250);
        StoredSettings::WriteInt(Keys::Mode_1_HighScore, c.best);
        StoredSettings::WriteInt(Keys::LVL_COMPLETED, c.lvlCompleted);
        Start();
        EXPECT_EQ(Coins(), 250 + c.coinsPaid) << c.best << "/" << c.lvlCompleted;
        // The whole request list is compared, so order counts: the classic score, the level score,
        // then unlocks from the classic chain before those from the level chain.
        std::vector<std::string> expected{"score leaderboard_top_cutter_in_classic_mode " + std::to_string(c.best),
                                          "score leaderboard_top_challenger " + std::to_string(c.levelScore)};
        for (const auto& id : c.unlocked) expected.push_back("unlock " + id);
        EXPECT_EQ(services->requests, expected);
        for (int i = 0; i < 6; ++i) {
            // Indexes 0 to 2 walk the classic chain and 3 to 5 the level chain, so i = 4 is the
            // level chain's entry 1.
            const auto& a = i < 3 ? LeaderBoad_Achievement_Manage::ClassicChain()[size_t(i)]
                                  : LeaderBoad_Achievement_Manage::LevelChain()[size_t(i - 3)];
            bool reached = std::find(c.unlocked.begin(), c.unlocked.end(), a.id) != c.unlocked.end();
            // A reached achievement leaves 100 under its reward key. This is a stored mark, not
            // the number of coins paid.
            EXPECT_EQ(StoredSettings::ReadInt(*a.rewardKey), reached ? 100 : 0) << a.id;
            EXPECT_EQ(services->IsUnlocked(a.id), reached) << a.id;
        }

        // The next start sends everything again but pays nothing more.
        services->requests.clear();
        // The first manager still exists while this start's frame runs, so the exact match also
        // shows that it does not send its requests a second time.
        Start();
        EXPECT_EQ(Coins(), 250 + c.coinsPaid);
        EXPECT_EQ(services->requests, expected);
    }
}

TEST_F(LeaderboardTest, AchievementScreenPaysNewRewardsThenWaitsForSignIn) {
    // Level 1 gives a level score of 0, so only the classic record can earn coins here.
    StoredSettings::WriteInt(Keys::LVL_COMPLETED, 1);
    auto* manager = Start();
    EXPECT_EQ(Coins(), 0);
    StoredSettings::WriteInt(Keys::Mode_1_HighScore, 10);  // a new record since the start

    manager->ShowAchievement();
    // A record of 10 reaches Newbie and Rookie, 2 x 500 = 1000. The press itself has to look at
    // the record again, as the start saw none.
    EXPECT_EQ(Coins(), 1000) << "paid before any screen";
    EXPECT_EQ(Count("sign in"), 1);
    EXPECT_EQ(Count("show achievements"), 0) << "the first press only signs in";
    // Sign-in takes engine time; the extra 0.1 s carries the clock past its end.
    Headless::AdvanceSeconds(services->signInSeconds + 0.1);
    ASSERT_TRUE(services->IsInitialized());
    // Finishing the sign-in does not open the screen that was asked for. The player has to press
    // again.
    EXPECT_EQ(services->shownScreen(), nullptr);

    manager->ShowAchievement();
    EXPECT_EQ(Coins(), 1000);
    ASSERT_NE(services->shownScreen(), nullptr);
    std::vector<std::string> rows = ScreenRows(services->shownScreen());
    ASSERT_EQ(rows.size(), 6u);
    // rfind with position 0 is a prefix check, so the text after the title may change without
    // breaking this.
    EXPECT_EQ(rows[0].rfind("[Unlocked] Newbie", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("[Unlocked] Rookie", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("[Locked] Proficient", 0), 0u) << rows[2];

    manager->Showleaderbord();
    Headless::AdvanceFrames(1);
    rows = ScreenRows(services->shownScreen());
    ASSERT_EQ(rows.size(), 2u) << "one screen at a time";
    EXPECT_EQ(rows[0], "Top Cutter in Classic Mode: 10");
    EXPECT_EQ(rows[1], "Top Challenger: 0");
    services->shownScreen()->transform().Find("Close")->gameObject().GetComponent<Button>()->Click();
    EXPECT_EQ(services->shownScreen(), nullptr);
}

TEST_F(LeaderboardTest, FailedSignInNeverShowsAScreenButKeepsReporting) {
    services->failSignIn = true;
    StoredSettings::WriteInt(Keys::Mode_1_HighScore, 5);
    auto* manager = Start();
    // Time runs past the end of the failed sign-in after each press, so the next press starts a
    // new attempt and does not meet a pending one.
    for (int press = 0; press < 3; ++press) {
        manager->Showleaderbord();
        Headless::AdvanceSeconds(services->signInSeconds + 0.1);
    }
    EXPECT_FALSE(services->IsInitialized());
    EXPECT_EQ(services->shownScreen(), nullptr);
    EXPECT_EQ(Count("sign in"), 3) << "every press tries again";
    // One report from the start and one from each of the three presses make 4.
    EXPECT_EQ(Count("score leaderboard_top_cutter_in_classic_mode 5"), 4);
    EXPECT_TRUE(Debug::Logged("sign-in failed", LogLevel::Warning));
    EXPECT_EQ(Coins(), 500) << "the reward does not wait for the service";

    services->failSignIn = false;
    // With the failure switched off, the first press signs in and the second shows the screen.
    manager->Showleaderbord();
    Headless::AdvanceSeconds(services->signInSeconds + 0.1);
    manager->Showleaderbord();
    EXPECT_NE(services->shownScreen(), nullptr);
}

TEST_F(LeaderboardTest, RewardsArePaidEvenWithoutAGameService) {
    GameServices::Install(nullptr);
    // Level 6 is a level score of 5, which reaches one achievement and pays 500. Level 5, with a
    // score of 4, pays nothing in the table above.
    StoredSettings::WriteInt(Keys::LVL_COMPLETED, 6);
    auto* manager = Start();
    EXPECT_EQ(Coins(), 500);
    manager->ShowAchievement();
    manager->Showleaderbord();
    EXPECT_EQ(Coins(), 500);
}

TEST_F(LeaderboardTest, StandInKeepsBestScoresAndUnlocksInItsFile) {
    services->ReportScore("leaderboard_top_challenger", 7);
    services->ReportScore("leaderboard_top_challenger", 3);
    services->UnlockAchievement("achievement_beginner");
    services->ReportScore("../../etc/passwd", 1);
    // The file holds one entry per line, so a line break in an id could add an entry of its own,
    // here a score of 99 for "x". The -1 read back below means that no such score is held.
    services->UnlockAchievement("bad id\nscore x 99");
    EXPECT_TRUE(Debug::Logged("malformed", LogLevel::Error));

    auto again = std::make_shared<standin::StandInGameServices>();
    EXPECT_EQ(again->BestScore("leaderboard_top_challenger"), 7) << "the best is kept";
    EXPECT_TRUE(again->IsUnlocked("achievement_beginner"));
    EXPECT_FALSE(again->IsUnlocked("achievement_faster"));
    EXPECT_EQ(again->BestScore("x"), -1);

    // A damaged line is skipped; the rest still reads.
    {
        std::ofstream out(standin::StandInGameServices::File(), std::ios::app);
        // The readable unlock stands between two damaged lines, so reading has to go on after the
        // first one, and "lots" must not disturb the 7 kept earlier.
        out << "score leaderboard_top_challenger lots\nunlocked achievement_faster\nnonsense\n";
    }
    auto third = std::make_shared<standin::StandInGameServices>();
    EXPECT_EQ(third->BestScore("leaderboard_top_challenger"), 7);
    EXPECT_TRUE(third->IsUnlocked("achievement_faster"));
    EXPECT_TRUE(Debug::Logged("does not read; skipped", LogLevel::Warning));
}

TEST_F(LeaderboardTest, SignInEndingAfterTheServiceIsGoneDoesNothing) {
    services->Initialize();
    std::weak_ptr<standin::StandInGameServices> weak = services;
    GameServices::Install(nullptr);
    services.reset();
    ASSERT_TRUE(weak.expired());
    Headless::AdvanceSeconds(1.0);  // the pending sign-in must not touch the freed service
    EXPECT_FALSE(Debug::Logged("signed in", LogLevel::Log));
}

}  // namespace
