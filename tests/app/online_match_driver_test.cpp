// The online match played as players play it: two game processes meet through the quick
// match on one kite-server on the loopback and play a short match in real time through the
// real buttons: a string fight that the faster hand wins, the clock to its end, the result
// on both screens, emoji, the opponent's pause, a rematch, and an opponent who quits. The server
// runs its accounts too, so a signed-in winner's cut reaches the tournament.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "online_helpers.h"
#include "common/stored_keys.h"
#include "server/accounts_fixture.h"

namespace {

using kite::server::testing::AccountsClient;
using kite::server::testing::AccountsServer;
using namespace online_test;

constexpr double kWaitSeconds = 20;
constexpr double kMatchSeconds = 60;  // a room of one minute
const std::string kBoard = "LVL_Failed_Can_QuickMode/";
const std::string kOwnSide = kBoard + "Player_Panel/";
const std::string kOtherSide = kBoard + "Opponent_Panel/";
const std::string kPlay = "Playarea_Can/";
const std::string kClock = "Timer_Obj_Online/Text";
const std::string kRespawnText = "Respawning_Wait_Dialog/Respawning_info_TXT";

class OnlineMatch : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(server_.httpPort(), 0) << server_.process().Log(); }

    std::vector<std::string> Arguments() const {
        return {"--scene", "HomeScreen", "--seed", "5", "--server", "127.0.0.1:" + std::to_string(server_.gamePort()),
                "--accounts", "http://127.0.0.1:" + std::to_string(server_.httpPort())};
    }
    // `atHome` runs on the home screen once connected, before Play.
    void ComeOnline(DriverSession& game, const std::string& name, const std::function<void()>& atHome = nullptr) {
        Expect(game, "set-int FIRST_TIME_SELECT_COUNTRY 100");
        Expect(game, "set-int MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW 100");
        Expect(game, "set-string MAIN_Player_NAME " + name);
        Expect(game, "load HomeScreen");
        Expect(game, "wait 10 state ConnectedToServer");
        if (atHome) atHome();
        Expect(game, "press HomeScreen_Can/BT_HomeScreen_Play");
    }
    // Both through the quick match into one room of one minute and into the match, its clock
    // running; `ashaAtHome` runs on Asha's home screen.
    void StartMatch(const std::function<void()>& ashaAtHome = nullptr) {
        ComeOnline(asha, "Asha", ashaAtHome);
        ComeOnline(bilal, "Bilal");
        Expect(asha, "press ModeSelect_Can/BT_M_Mode_Online");
        Expect(asha, "wait 10 state InRoom");
        Expect(asha, "net-set-room currentRoomTime 1");
        Expect(bilal, "press ModeSelect_Can/BT_M_Mode_Online");
        Expect(bilal, "wait 10 state InRoom");
        for (DriverSession* game : {&asha, &bilal})
            ASSERT_EQ(Until(*game, "scene", [](const json& a) { return a.value("scene", "") == "PlayArea_IND_Online"; },
                            kWaitSeconds, {Other(*game)})["scene"],
                      "PlayArea_IND_Online")
                << LogOf(*game);
        for (DriverSession* game : {&asha, &bilal}) {
            EXPECT_TRUE(SeesHidden(*game, "waitBg")) << LogOf(*game);
            const std::string clock = Text(*game, kClock);
            EXPECT_TRUE(clock == " 01:00" || clock == " 00:59" || clock == " 00:58") << clock;
        }
    }
    DriverSession* Other(DriverSession& game) { return &game == &asha ? &bilal : &asha; }
    static std::string Text(DriverSession& game, const std::string& path) {
        return Expect(game, "text " + path).value("text", "");
    }
    bool SeesText(DriverSession& game, const std::string& path, const std::string& text, double seconds = kWaitSeconds) {
        return Until(game, "text " + path, [&](const json& a) { return a.value("text", "") == text; }, seconds,
                     {Other(game)})
                   .value("text", "") == text;
    }
    bool SeesShown(DriverSession& game, const std::string& path, bool shown = true, double seconds = kWaitSeconds) {
        return Until(game, "active " + path, [&](const json& a) { return a.value("active", !shown) == shown; },
                     seconds, {Other(game)})
                   .value("active", !shown) == shown;
    }
    bool SeesHidden(DriverSession& game, const std::string& path) { return SeesShown(game, path, false); }
    // The room's "score" of the member named `name` in an answer to `net`.
    static int ScoreIn(const json& net, const std::string& name) {
        if (!net.contains("room") || net["room"].is_null()) return -1;
        for (const json& m : net["room"]["members"])
            if (m["nickName"] == name) return m["properties"].value("score", -1);
        return -1;
    }
    static int Score(DriverSession& game, const std::string& name) { return ScoreIn(Expect(game, "net"), name); }
    static int Position(DriverSession& game, const std::string& name) {
        const json net = Expect(game, "net");
        for (const json& m : net["room"]["members"])
            if (m["nickName"] == name) return m["properties"].value("Position", -1);
        return -1;
    }
    static bool Fighting(DriverSession& game) { return game.Send("flag FlyingKite.KitePatch").value("value", 0) == 1; }

    // Bilal rolls his kite toward Asha's side and pulls it across her string until a fight
    // starts; Asha then lets string out as fast as she can through the fight.
    void FightWonByAsha() {
        const int point = Position(bilal, "Bilal");
        ASSERT_TRUE(point == 1 || point == 2) << Expect(bilal, "net").dump();
        // Point 1 stands left of Asha's, point 2 right; a roll to the left carries the kite right.
        bool fighting = false;
        for (int attempt = 0; attempt < 3 && !fighting; ++attempt) {
            Expect(bilal, "press " + kPlay + (point == 1 ? "BT_Left_Thumka" : "BT_Right_Thumka"));
            for (int pull = 0; pull < 40 && !fighting; ++pull) {
                Expect(bilal, "press " + kPlay + "BT_Khech");
                Expect(asha, "realtime-frames 2");
                Expect(bilal, "realtime-frames 2");
                fighting = Fighting(asha) || Fighting(bilal);
            }
            if (!fighting) {
                Expect(bilal, "press " + kPlay + "BT_Reset");
                Expect(bilal, "realtime-frames 60");
            }
        }
        ASSERT_TRUE(fighting) << LogOf(bilal);
        for (int tap = 0; tap < 30; ++tap) {
            Expect(asha, "press " + kPlay + "BT_Dhil");
            Expect(asha, "realtime-frames 3");
            Expect(bilal, "realtime-frames 3");
        }
    }

    AccountsServer server_;
    DriverSession asha{Arguments()}, bilal{Arguments()};
};

TEST_F(OnlineMatch, TheFasterHandWinsTheFightAndBothScreensEndOnTheSameResult) {
    StartMatch();
    // The emoji picked on one shows on the picker's own entry on both screens.
    Expect(bilal, "press BT_Chat");
    Expect(bilal, "press Emoji_Dialog/Emoji_3");
    EXPECT_TRUE(SeesShown(asha, "emojiStrip/Content/Emoji_Entry_2/Emoji_Obj", true, 5));
    EXPECT_TRUE(SeesShown(bilal, "emojiStrip/Content/Emoji_Entry_2/Emoji_Obj", true, 5));
    EXPECT_FALSE(Expect(asha, "active emojiStrip/Content/Emoji_Entry_1/Emoji_Obj")["active"]);

    FightWonByAsha();
    // The loser counts down to its respawn; the cut is Asha's on both screens.
    EXPECT_TRUE(SeesText(bilal, kRespawnText, "<size=70>RE-FLYING IN</size> 3 SECONDS", 8)) << LogOf(bilal);
    for (DriverSession* game : {&asha, &bilal}) {
        Until(*game, "net", [](const json& a) { return ScoreIn(a, "Asha") == 1; }, 5, {Other(*game)});
        EXPECT_EQ(Score(*game, "Asha"), 1) << LogOf(*game);
        EXPECT_EQ(Score(*game, "Bilal"), 0);
    }
    EXPECT_TRUE(SeesHidden(bilal, "Respawning_Wait_Dialog"));

    // The clock runs out on both; each shows its own side first, both the same outcome.
    EXPECT_TRUE(SeesText(asha, kClock, "", kMatchSeconds + kWaitSeconds));
    for (DriverSession* game : {&asha, &bilal}) EXPECT_TRUE(SeesShown(*game, kBoard + "Player_Panel")) << LogOf(*game);
    EXPECT_EQ(Text(asha, kOwnSide + "Status"), "Winner");
    EXPECT_EQ(Text(asha, kOtherSide + "Status"), "Loser");
    EXPECT_EQ(Text(asha, kOwnSide + "CutKite"), "1");
    EXPECT_EQ(Text(bilal, kOwnSide + "Status"), "Loser");
    EXPECT_EQ(Text(bilal, kOtherSide + "Status"), "Winner");
    EXPECT_EQ(Text(bilal, kOtherSide + "CutKite"), "1");
    EXPECT_EQ(Text(bilal, kOtherSide + "PlayerName"), "Asha");

    // A rematch that the other declines: the asker reads the decliner's name, neither can ask again.
    EXPECT_TRUE(SeesShown(asha, kBoard + "PlayAgain_Button", true, 10));
    Expect(asha, "press " + kBoard + "PlayAgain_Button");
    EXPECT_TRUE(SeesShown(bilal, "messagePopUp"));
    EXPECT_EQ(Text(bilal, "messagePopUp/messagePopUp_TXT"),
              "<color=red>ASHA </color>WANTS TO PLAY AGAIN ARE YOU INTERESTED ?");
    Expect(bilal, "press messagePopUp/BT_Decline");
    EXPECT_TRUE(SeesText(asha, "requestDenied/requestDenied_TXT", "<color=red>BILAL</color> DOES NOT WANTS TO PLAY AGAIN"));
    for (DriverSession* game : {&asha, &bilal})
        EXPECT_FALSE(Expect(*game, "interactable " + kBoard + "PlayAgain_Button")["interactable"]);
    EXPECT_EQ(asha.Quit(), 0);
    EXPECT_EQ(bilal.Quit(), 0);
}

TEST_F(OnlineMatch, ASignedInWinnersCutReachesTodaysRankingFromTheServersArbiter) {
    const std::string name = "asha", password = "kite-pass-1";
    // Asha signs up on the home screen of a connection already open; Bilal stays a guest.
    StartMatch([&] {
        Expect(asha, "press HomeScreen_Can/Social_Strip/Login_Button");
        Expect(asha, "type SignIn_Can/Box/SignIn_Name " + name);
        Expect(asha, "type SignIn_Can/Box/SignIn_Password " + password);
        Expect(asha, "press SignIn_Can/Box/BT_CreateAccount");
        const json signedIn = Until(asha, "get-string " + Keys::User_Name,
                                    [&](const json& a) { return a.value("value", "") == name; }, kWaitSeconds);
        ASSERT_EQ(signedIn.value("value", ""), name) << LogOf(asha);
        ASSERT_TRUE(server_.process().WaitForLog("signed in as account ")) << server_.process().Log();
    });
    FightWonByAsha();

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
    StartMatch();
    // The opponent's pause shows the waiting overlay here until it comes back.
    Expect(bilal, "app-pause on");
    EXPECT_TRUE(SeesShown(asha, "waitBg", true, 5));
    Expect(bilal, "app-pause off");
    EXPECT_TRUE(SeesHidden(asha, "waitBg"));

    const std::string room = Expect(asha, "net")["room"]["name"];
    EXPECT_TRUE(SeesText(asha, kClock, "", kMatchSeconds + kWaitSeconds));
    for (DriverSession* game : {&asha, &bilal}) {
        EXPECT_TRUE(SeesShown(*game, kBoard + "Player_Panel")) << LogOf(*game);
        EXPECT_EQ(Text(*game, kOwnSide + "Status"), "Tie");
        EXPECT_EQ(Text(*game, kOtherSide + "Status"), "Tie");
        EXPECT_TRUE(Expect(*game, "active " + kBoard + "Tie_Img")["active"]);
    }

    EXPECT_TRUE(SeesShown(bilal, kBoard + "PlayAgain_Button", true, 10));
    Expect(bilal, "press " + kBoard + "PlayAgain_Button");
    EXPECT_TRUE(SeesShown(asha, "messagePopUp"));
    Expect(asha, "press messagePopUp/BT_Accept");
    // Back in a fresh match of the same room on both, its clock running again.
    for (DriverSession* game : {&asha, &bilal}) {
        EXPECT_TRUE(SeesShown(*game, kClock, true, kWaitSeconds)) << LogOf(*game);
        EXPECT_EQ(Expect(*game, "scene")["scene"], "PlayArea_IND_Online");
        EXPECT_EQ(Expect(*game, "net")["room"]["name"], room);
        EXPECT_TRUE(SeesHidden(*game, "waitBg"));
    }
    const std::string clock = Text(asha, kClock);
    EXPECT_TRUE(clock == " 01:00" || clock == " 00:59" || clock == " 00:58") << clock;
    EXPECT_EQ(asha.Quit(), 0);
    EXPECT_EQ(bilal.Quit(), 0);
}

TEST_F(OnlineMatch, AnOpponentWhoQuitsMidMatchEndsItWithTheLeaversScore) {
    StartMatch();
    EXPECT_EQ(bilal.Quit(), 0);
    EXPECT_TRUE(SeesText(asha, "LeavingBg/LeavingBg_TXT", "Other Player is Disconnected \n Leaving room in 3"))
        << LogOf(asha);
    EXPECT_TRUE(SeesText(asha, "LeavingBg/LeavingBg_TXT", "Other Player is Disconnected \n Leaving room in 1"));
    EXPECT_TRUE(SeesShown(asha, kBoard + "Player_Panel"));
    EXPECT_EQ(Text(asha, kOtherSide + "PlayerName"), "Bilal");
    EXPECT_EQ(Text(asha, kOtherSide + "CutKite"), "0");
    EXPECT_EQ(Text(asha, kOwnSide + "Status"), "Tie");
    EXPECT_EQ(asha.Quit(), 0);
}

}  // namespace
