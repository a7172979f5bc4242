// The tournament as a player meets it: a kite-server with its account service on the
// loopback and a headless game that signs up, plays a classic game and finds its cuts in
// today's ranking on the home screen.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/stored_keys.h"
#include "driver_player.h"
#include "online_helpers.h"
#include "server/accounts_fixture.h"

namespace {

using kite::server::testing::AccountsClient;
using kite::server::testing::AccountsServer;
using driver_play::Outcome;
using driver_play::Player;
using online_test::Until;
using json = nlohmann::json;

constexpr double kWaitSeconds = 20;
const std::string kName = "asha";
const std::string kPassword = "kite-pass-1";
const std::string kTournament = "Tournament_Can/Box/";

TEST(TournamentThroughTheDriver, AClassicGamesCutsReachTodaysRanking) {
    AccountsServer server;
    ASSERT_NE(server.httpPort(), 0) << server.process().Log();
    Player player(11, {"--server", "127.0.0.1:" + std::to_string(server.gamePort()), "--accounts",
                       "http://127.0.0.1:" + std::to_string(server.httpPort())});
    DriverSession& game = player.game();

    // A returning player signs up on the home screen and is registered for the tournament.
    player.Do("set-int FIRST_TIME_SELECT_COUNTRY 100");
    player.Do("set-int MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW 100");
    player.Do("load HomeScreen");
    player.Do("frames 2");
    const int coinsBefore = player.Stored(Keys::TOTAL_COIN);
    player.Do("press HomeScreen_Can/Social_Strip/Login_Button");
    player.Do("type SignIn_Can/Box/SignIn_Name " + kName);
    player.Do("type SignIn_Can/Box/SignIn_Password " + kPassword);
    player.Do("press SignIn_Can/Box/BT_CreateAccount");
    const json name = Until(game, "get-string " + Keys::User_Name,
                            [](const json& a) { return a.value("value", "") == kName; }, kWaitSeconds);
    ASSERT_EQ(name.value("value", ""), kName) << online_test::LogOf(game);
    EXPECT_EQ(player.Stored(Keys::TOTAL_COIN), coinsBefore + 500) << "the one-time login reward";
    EXPECT_EQ(player.Stored(Keys::OneTimeLogin_Reward), 1);

    // A classic game: one kite cut, then the player's own lost.
    ASSERT_TRUE(player.EnterPlay(driver_play::kClassicMode));
    player.StartPlaying();
    ASSERT_EQ(player.SteerAndFight(true), Outcome::Won);
    ASSERT_EQ(player.SteerAndFight(false), Outcome::Lost);
    player.Do("seconds " + std::to_string(driver_play::kResultDelaySeconds + 0.5));
    ASSERT_TRUE(player.Shown(driver_play::kResult));
    EXPECT_EQ(player.Stored(Keys::DAILY_HighScore), 1);

    // The service has it, reported by the game and bounded by the match's length.
    AccountsClient other(server.httpPort());
    other.Join(kName, kPassword);
    json daily;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(int(kWaitSeconds));
    while (std::chrono::steady_clock::now() < deadline) {
        daily = other.Get("/tournament/winners").body["data"]["daily_winners"];
        if (!daily.empty()) break;
        game.Send("realtime-frames 6");
    }
    ASSERT_EQ(daily.size(), 1u) << server.process().Log();
    EXPECT_EQ(daily[0]["user_fname"], kName);
    EXPECT_EQ(daily[0]["user_score"], 1);

    // Back home, the tournament panel offers today's top ten with the player at the top.
    player.Do("load HomeScreen");
    player.Do("frames 2");
    player.Do("press HomeScreen_Can/BT_Tournament");
    const json offered = Until(game, "active " + kTournament + "BT_DailyTounament",
                               [](const json& a) { return a.value("active", false); }, kWaitSeconds);
    ASSERT_TRUE(offered.value("active", false)) << online_test::LogOf(game);
    player.Do("press " + kTournament + "BT_DailyTounament");
    EXPECT_TRUE(player.Shown("Daily_Can"));
    EXPECT_EQ(player.Text("Daily_Can/Box/Row_1/Name"), kName);
    EXPECT_EQ(player.Text("Daily_Can/Box/Row_1/Cuts"), "1");
    EXPECT_EQ(player.Text("Daily_Can/Box/Row_2/Name"), "");
    player.Do("frames 1");
    EXPECT_TRUE(player.Shown("Daily_Can/Box/Row_1/Highlight")) << "the player's own row";
    EXPECT_EQ(player.Quit(), 0);
}

}  // namespace
