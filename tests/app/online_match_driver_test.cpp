// The online match played as players play it: two game processes meet through the quick
// match on one kite-server on the loopback and play a short match in real time through the
// real buttons: a string fight that the faster hand wins, the clock to its end, the result
// on both screens, emoji, the opponent's pause, a rematch, and an opponent who quits.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/stored_keys.h"
#include "online_match.h"
#include "server/accounts_fixture.h"

namespace {

using kite::server::testing::AccountsClient;
using kite::server::testing::AccountsServer;
using namespace online_test;

constexpr double kWaitSeconds = 20;
constexpr double kMatchSeconds = 60;  // a room of one minute

class OnlineMatch : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(server_.httpPort(), 0) << server_.process().Log(); }

    std::vector<std::string> Arguments() const {
        return {"--scene", "HomeScreen", "--seed", "5", "--server", "127.0.0.1:" + std::to_string(server_.gamePort()),
                "--accounts", "http://127.0.0.1:" + std::to_string(server_.httpPort())};
    }
    AccountsServer server_;
    DriverSession asha{Arguments()}, bilal{Arguments()};
    MatchPair match{asha, bilal, kWaitSeconds};
};

TEST_F(OnlineMatch, TheFasterHandWinsTheFightAndBothScreensEndOnTheSameResult) {
    match.StartMatch();
    // The emoji picked on one shows on the picker's own entry on both screens.
    Expect(bilal, "press BT_Chat");
    Expect(bilal, "press Emoji_Dialog/Emoji_3");
    EXPECT_TRUE(match.SeesShown(asha, "emojiStrip/Content/Emoji_Entry_2/Emoji_Obj", true, 5));
    EXPECT_TRUE(match.SeesShown(bilal, "emojiStrip/Content/Emoji_Entry_2/Emoji_Obj", true, 5));
    EXPECT_FALSE(Expect(asha, "active emojiStrip/Content/Emoji_Entry_1/Emoji_Obj")["active"]);

    match.FightWonByAsha();
    // The loser counts down to its respawn; the cut is Asha's on both screens.
    EXPECT_TRUE(match.SeesText(bilal, kRespawnText, "<size=70>RE-FLYING IN</size> 3 SECONDS", 8)) << LogOf(bilal);
    for (DriverSession* game : {&asha, &bilal}) {
        Until(*game, "net", [](const json& a) { return MatchPair::ScoreIn(a, "Asha") == 1; }, 5, {match.Other(*game)});
        EXPECT_EQ(match.Score(*game, "Asha"), 1) << LogOf(*game);
        EXPECT_EQ(match.Score(*game, "Bilal"), 0);
    }
    EXPECT_TRUE(match.SeesHidden(bilal, "Respawning_Wait_Dialog"));

    // The clock runs out on both; each shows its own side first, both the same outcome.
    EXPECT_TRUE(match.SeesText(asha, kClock, "", kMatchSeconds + kWaitSeconds));
    for (DriverSession* game : {&asha, &bilal}) EXPECT_TRUE(match.SeesShown(*game, kBoard + "Player_Panel")) << LogOf(*game);
    EXPECT_EQ(match.Text(asha, kOwnSide + "Status"), "Winner");
    EXPECT_EQ(match.Text(asha, kOtherSide + "Status"), "Loser");
    EXPECT_EQ(match.Text(asha, kOwnSide + "CutKite"), "1");
    EXPECT_EQ(match.Text(bilal, kOwnSide + "Status"), "Loser");
    EXPECT_EQ(match.Text(bilal, kOtherSide + "Status"), "Winner");
    EXPECT_EQ(match.Text(bilal, kOtherSide + "CutKite"), "1");
    EXPECT_EQ(match.Text(bilal, kOtherSide + "PlayerName"), "Asha");

    // A rematch that the other declines: the asker reads the decliner's name, neither can ask again.
    EXPECT_TRUE(match.SeesShown(asha, kBoard + "PlayAgain_Button", true, 10));
    Expect(asha, "press " + kBoard + "PlayAgain_Button");
    EXPECT_TRUE(match.SeesShown(bilal, "messagePopUp"));
    EXPECT_EQ(match.Text(bilal, "messagePopUp/messagePopUp_TXT"),
              "<color=red>ASHA </color>WANTS TO PLAY AGAIN ARE YOU INTERESTED ?");
    Expect(bilal, "press messagePopUp/BT_Decline");
    EXPECT_TRUE(match.SeesText(asha, "requestDenied/requestDenied_TXT", "<color=red>BILAL</color> DOES NOT WANTS TO PLAY AGAIN"));
    for (DriverSession* game : {&asha, &bilal})
        EXPECT_FALSE(Expect(*game, "interactable " + kBoard + "PlayAgain_Button")["interactable"]);
    EXPECT_EQ(asha.Quit(), 0);
    EXPECT_EQ(bilal.Quit(), 0);
}

TEST_F(OnlineMatch, ASignedInWinnersCutReachesTodaysRankingFromTheServersArbiter) {
    const std::string name = "asha", password = "kite-pass-1";
    // Asha signs up on the home screen of a connection already open; Bilal stays a guest.
    match.StartMatch([&] {
        Expect(asha, "press HomeScreen_Can/Social_Strip/Login_Button");
        Expect(asha, "type SignIn_Can/Box/SignIn_Name " + name);
        Expect(asha, "type SignIn_Can/Box/SignIn_Password " + password);
        Expect(asha, "press SignIn_Can/Box/BT_CreateAccount");
        const json signedIn = Until(asha, "get-string " + Keys::User_Name,
                                    [&](const json& a) { return a.value("value", "") == name; }, kWaitSeconds);
        ASSERT_EQ(signedIn.value("value", ""), name) << LogOf(asha);
        ASSERT_TRUE(server_.process().WaitForLog("signed in as account ")) << server_.process().Log();
    });
    match.FightWonByAsha();

    AccountsClient reader(server_.httpPort());
    ASSERT_NE(reader.Join(name, password), "");
    json daily;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(int(kWaitSeconds));
    while (daily.empty() && std::chrono::steady_clock::now() < deadline) {
        daily = reader.Get("/tournament/winners").body["data"]["daily_winners"];
        Expect(asha, "realtime-frames 6");
        Expect(bilal, "realtime-frames 6");
    }
    ASSERT_EQ(daily.size(), 1u) << server_.process().Log();
    EXPECT_EQ(daily[0]["user_fname"], name);
    EXPECT_EQ(daily[0]["user_score"], 1);
    EXPECT_EQ(asha.Quit(), 0);
    EXPECT_EQ(bilal.Quit(), 0);
}

TEST_F(OnlineMatch, ATieEndsInTieOnBothAndAnAcceptedRematchReloadsTheMatchInTheSameRoom) {
    match.StartMatch();
    // The opponent's pause shows the waiting overlay here until it comes back.
    Expect(bilal, "app-pause on");
    EXPECT_TRUE(match.SeesShown(asha, "waitBg", true, 5));
    Expect(bilal, "app-pause off");
    EXPECT_TRUE(match.SeesHidden(asha, "waitBg"));

    const std::string room = Expect(asha, "net")["room"]["name"];
    EXPECT_TRUE(match.SeesText(asha, kClock, "", kMatchSeconds + kWaitSeconds));
    for (DriverSession* game : {&asha, &bilal}) {
        EXPECT_TRUE(match.SeesShown(*game, kBoard + "Player_Panel")) << LogOf(*game);
        EXPECT_EQ(match.Text(*game, kOwnSide + "Status"), "Tie");
        EXPECT_EQ(match.Text(*game, kOtherSide + "Status"), "Tie");
        EXPECT_TRUE(Expect(*game, "active " + kBoard + "Tie_Img")["active"]);
    }

    EXPECT_TRUE(match.SeesShown(bilal, kBoard + "PlayAgain_Button", true, 10));
    Expect(bilal, "press " + kBoard + "PlayAgain_Button");
    EXPECT_TRUE(match.SeesShown(asha, "messagePopUp"));
    Expect(asha, "press messagePopUp/BT_Accept");
    // Back in a fresh match of the same room on both, its clock running again.
    for (DriverSession* game : {&asha, &bilal}) {
        EXPECT_TRUE(match.SeesShown(*game, kClock, true, kWaitSeconds)) << LogOf(*game);
        EXPECT_EQ(Expect(*game, "scene")["scene"], "PlayArea_IND_Online");
        EXPECT_EQ(Expect(*game, "net")["room"]["name"], room);
        EXPECT_TRUE(match.SeesHidden(*game, "waitBg"));
    }
    const std::string clock = match.Text(asha, kClock);
    EXPECT_TRUE(clock == " 01:00" || clock == " 00:59" || clock == " 00:58") << clock;
    EXPECT_EQ(asha.Quit(), 0);
    EXPECT_EQ(bilal.Quit(), 0);
}

TEST_F(OnlineMatch, AnOpponentWhoQuitsMidMatchEndsItWithTheLeaversScore) {
    match.StartMatch();
    EXPECT_EQ(bilal.Quit(), 0);
    EXPECT_TRUE(match.SeesText(asha, "LeavingBg/LeavingBg_TXT", "Other Player is Disconnected \n Leaving room in 3"))
        << LogOf(asha);
    EXPECT_TRUE(match.SeesText(asha, "LeavingBg/LeavingBg_TXT", "Other Player is Disconnected \n Leaving room in 1"));
    EXPECT_TRUE(match.SeesShown(asha, kBoard + "Player_Panel"));
    EXPECT_EQ(match.Text(asha, kOtherSide + "PlayerName"), "Bilal");
    EXPECT_EQ(match.Text(asha, kOtherSide + "CutKite"), "0");
    EXPECT_EQ(match.Text(asha, kOwnSide + "Status"), "Tie");
    EXPECT_EQ(asha.Quit(), 0);
}

}  // namespace
