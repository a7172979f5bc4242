// The lobby played as players play it: two game processes on their home screens and one
// kite-server on the loopback, driven through the real buttons in real time.

#include <gtest/gtest.h>

#include <string>

#include "online_helpers.h"
#include "server/server_process.h"

namespace {

using kite::server::testing::ServerProcess;
using namespace online_test;

// Upper limit in wall-clock seconds for the polling helpers below; Until returns as soon as its
// condition holds, so a passing check costs only the time it needs.
constexpr double kWaitSeconds = 15;
// Each path ends in a slash so that a child's name can be appended as it is. kEntries is built
// from kRoom at start-up, in order of definition, so kRoom must stay above it.
const std::string kRoom = "PlayerList_Can/";
const std::string kEntries = kRoom + "InsideRoomPanel/";
const std::string kCodeDialog = "Create_Join_WithCode_Can/Box/";

// Gives each test its own server, while the test body starts the games it needs with Arguments().
// Those games are locals of the body, so they are gone before server_ is destroyed with the
// fixture.
class OnlineLobby : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no game is started against port 0.
    void SetUp() override { ASSERT_NE(server_.port(), 0) << server_.Log(); }

    std::vector<std::string> Arguments() const {
        return {"--scene", "HomeScreen", "--server", "127.0.0.1:" + std::to_string(server_.port())};
    }
    // A returning player named `name` on the mode panel, connected.
    void ComeOnline(DriverSession& game, const std::string& name) {
        // The stored values go in before HomeScreen is loaded again, so that the fresh scene
        // starts with them; the game was already launched on that scene.
        Expect(game, "set-int FIRST_TIME_SELECT_COUNTRY 100");
        Expect(game, "set-int MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW 100");
        Expect(game, "set-string MAIN_Player_NAME " + name);
        Expect(game, "load HomeScreen");
        Expect(game, "wait 10 state ConnectedToServer");
        Expect(game, "press HomeScreen_Can/BT_HomeScreen_Play");
    }
    // Reads once, without waiting. A refused command fails the test through Expect and still
    // yields an empty string.
    static std::string Text(DriverSession& game, const std::string& path) {
        return Expect(game, "text " + path).value("text", "");
    }
    // Uses Send rather than Expect, so a refused query counts as not shown instead of failing the
    // test.
    static bool Shown(DriverSession& game, const std::string& path) {
        return game.Send("active " + path).value("active", false);
    }
    // Each of these runs `others` alongside `game` while it waits.
    static bool SeesText(DriverSession& game, const std::string& path, const std::string& text,
                         const std::vector<DriverSession*>& others = {}) {
        // Until hands back its last answer whether or not the text came, so the comparison is made
        // again on the result. The whole string must match, markup included.
        return Until(game, "text " + path, [&](const json& a) { return a.value("text", "") == text; }, kWaitSeconds,
                     others)
                   .value("text", "") == text;
    }
    // `seconds` comes last, so a caller that wants another limit must pass `others` too, if only
    // as {}.
    static bool SeesShown(DriverSession& game, const std::string& path, const std::vector<DriverSession*>& others = {},
                          double seconds = kWaitSeconds) {
        return Until(game, "active " + path, [](const json& a) { return a.value("active", false); }, seconds, others)
            .value("active", false);
    }
    // Records the failure itself, with the game's log, and lets the test go on.
    static void SeesScene(DriverSession& game, const std::string& scene, const std::vector<DriverSession*>& others) {
        EXPECT_EQ(Until(game, "scene", [&](const json& a) { return a.value("scene", "") == scene; }, kWaitSeconds,
                        others)["scene"],
                  scene)
            << LogOf(game);
    }
    // Null while the game is in no room, which the private code test relies on after a refused
    // join.
    static json Room(DriverSession& game) { return Expect(game, "net")["room"]; }

    ServerProcess server_;
};

TEST_F(OnlineLobby, QuickMatchFromBothHomesMeetsInOneRoomCountsDownAndLoadsTheMatchOnBoth) {
    DriverSession asha(Arguments()), bilal(Arguments());
    ComeOnline(asha, "Asha");
    ComeOnline(bilal, "Bilal");

    Expect(asha, "press ModeSelect_Can/BT_M_Mode_Online");
    Expect(asha, "wait 10 state InRoom");
    // This exact text is only one step of a countdown, so it is polled every three frames from the
    // moment the room is entered.
    EXPECT_TRUE(SeesText(asha, kRoom + "joinTimeShow", "Wait For : 19<size=40>sec</size>"));
    EXPECT_TRUE(Shown(asha, kEntries + "Wait_Join_Demo_Player"));

    Expect(bilal, "press ModeSelect_Can/BT_M_Mode_Online");
    Expect(bilal, "wait 10 state InRoom");
    // Bilal's own state says nothing about what Asha's game has heard, so her member count is
    // awaited before the two views are compared.
    Expect(asha, "wait 10 members 2");
    const json room = Room(bilal);
    EXPECT_EQ(room["name"], Room(asha)["name"]);
    EXPECT_EQ(room["master"], 1);
    // rfind from position 0 can match only at the start, so this is a prefix test: "Room 7" gives
    // 0, "4821" gives npos.
    EXPECT_EQ(room["name"].get<std::string>().rfind("Room ", 0), 0u) << room.dump();

    // Both entries on both screens, the master's on the right, names as typed.
    for (DriverSession* game : {&asha, &bilal}) {
        EXPECT_TRUE(SeesShown(*game, kEntries + "Entry_2"));
        // The first screen coordinate runs left to right, so the greater one is further right.
        // Entry_2 is awaited above because both positions are needed.
        const float master = Expect(*game, "position " + kEntries + "Entry_1")["screen"][0];
        const float other = Expect(*game, "position " + kEntries + "Entry_2")["screen"][0];
        EXPECT_GT(master, other);
        EXPECT_EQ(Text(*game, kEntries + "Entry_1/PlayerNameText"), "Asha");
        EXPECT_EQ(Text(*game, kEntries + "Entry_2/PlayerNameText"), "Bilal");
    }
    // Bilal's frames run during Asha's wait, so both games keep pace through the countdown; the
    // two texts must be seen in falling order.
    EXPECT_TRUE(SeesText(asha, kRoom + "gameStartTxt", "GAME WILL START IN : 2 SECONDS", {&bilal}));
    EXPECT_TRUE(SeesText(asha, kRoom + "gameStartTxt", "GAME WILL START IN : 1 SECONDS", {&bilal}));
    SeesScene(asha, "PlayArea_IND_Online", {&bilal});
    SeesScene(bilal, "PlayArea_IND_Online", {&asha});
    // Once the match has loaded the room takes no more players and is unlisted, yet both members
    // are still in it.
    const json closed = Room(bilal);
    EXPECT_EQ(closed["open"], false);
    EXPECT_EQ(closed["visible"], false);
    EXPECT_EQ(closed["members"].size(), 2u);
    EXPECT_EQ(asha.Quit(), 0);
    EXPECT_EQ(bilal.Quit(), 0);
}

TEST_F(OnlineLobby, APrivateCodeMadeOnOneIsTypedOnTheOtherAndAWrongCodeIsRefused) {
    DriverSession asha(Arguments()), bilal(Arguments());
    ComeOnline(asha, "Asha");
    ComeOnline(bilal, "Bilal");

    Expect(asha, "press ModeSelect_Can/BT_M_Mode_PrivateRoom");
    Expect(asha, "press " + kCodeDialog + "Room_Create_Code_2");
    Expect(asha, "wait 10 state InRoom");
    Expect(asha, "realtime-frames 2");
    const std::string code = Text(asha, kRoom + "RoomCode_Obj/RoomCode_TXT");
    // The code on the screen is the room's very name, which is what the other game joins by.
    EXPECT_EQ(code, Room(asha)["name"]);
    EXPECT_EQ(code.size(), 4u);
    EXPECT_EQ(Room(asha)["visible"], false);
    EXPECT_TRUE(Shown(asha, kRoom + "Private_Room_BG"));
    // A private room's wait alone has no timer.
    Expect(asha, "realtime-frames 30");
    EXPECT_EQ(Text(asha, kRoom + "joinTimeShow"), "");

    Expect(bilal, "press ModeSelect_Can/BT_M_Mode_PrivateRoom");
    // Picks a code sure to differ from the real one: 4821 gives 1000, and 1000 itself gives 1001.
    const std::string wrong = code == "1000" ? "1001" : "1000";
    Expect(bilal, "type " + kCodeDialog + "RoomCode_NameInput " + wrong);
    Expect(bilal, "press " + kCodeDialog + "BT_JoinRoom_WithCode");
    // Asked right after the press with no frames in between, to catch the button switched off
    // while the join is under way.
    EXPECT_FALSE(Expect(bilal, "interactable " + kCodeDialog + "BT_JoinRoom_WithCode")["interactable"]);
    EXPECT_TRUE(SeesShown(bilal, "Valid_Info_Dialog"));
    EXPECT_EQ(Text(bilal, "Valid_Info_Dialog/Box/Valid_info_TXT"), "PLEASE ENTER VALID DETAIL.");
    EXPECT_EQ(Room(bilal), nullptr);
    Expect(bilal, "press Valid_Info_Dialog/Box/BT_Valid_Info_OK");

    // The refused code is cleared first, so that the field ends up holding the right one alone.
    Expect(bilal, "erase " + kCodeDialog + "RoomCode_NameInput");
    Expect(bilal, "type " + kCodeDialog + "RoomCode_NameInput " + code);
    Expect(bilal, "press " + kCodeDialog + "BT_JoinRoom_WithCode");
    Expect(bilal, "wait 10 state InRoom");
    Expect(asha, "wait 10 members 2");
    EXPECT_EQ(Room(bilal)["name"], code);
    EXPECT_TRUE(SeesShown(bilal, kRoom + "Private_Room_BG", {&asha}));
    EXPECT_FALSE(Shown(bilal, "Create_Join_WithCode_Can"));
    SeesScene(bilal, "PlayArea_IND_Online", {&asha});
    SeesScene(asha, "PlayArea_IND_Online", {&bilal});
    EXPECT_FALSE(Shown(bilal, "Valid_Info_Dialog"));
}

TEST_F(OnlineLobby, TheRoomListShowsANamedRoomOfTheOtherGameAndAnOpponentWhoLeavesIsGone) {
    DriverSession asha(Arguments()), bilal(Arguments());
    ComeOnline(asha, "Asha");
    ComeOnline(bilal, "Bilal");

    // Bilal looks at the room list: his own quick room, left at once.
    Expect(bilal, "press ModeSelect_Can/BT_M_Mode_Online");
    Expect(bilal, "wait 10 state InRoom");
    Expect(bilal, "press " + kRoom + "backBtStart");
    Expect(bilal, "wait 10 state InLobby");
    Expect(bilal, "press CreateJoin_Can/BT_Join_Room");

    // Asha makes a named room on the create tab.
    Expect(asha, "press ModeSelect_Can/BT_M_Mode_Online");
    Expect(asha, "wait 10 state InRoom");
    Expect(asha, "press " + kRoom + "backBtStart");
    // Both checks come before the wait for InLobby, since they concern the moment of leaving:
    // creating is off and the timer label is back at its resting text.
    EXPECT_FALSE(Expect(asha, "interactable CreateJoin_Can/Create_Room_Can/OnCreateRoomButtonClicked")["interactable"]);
    EXPECT_EQ(Text(asha, kRoom + "joinTimeShow"), "Wait For : 10Sec");
    Expect(asha, "wait 10 state InLobby");
    // Lets paced frames pass before the create button, seen switched off above, is pressed.
    Expect(asha, "realtime-frames 150");
    Expect(asha, "type CreateJoin_Can/Create_Room_Can/RoomNameInputField KiteClub");
    Expect(asha, "press CreateJoin_Can/Create_Room_Can/OnCreateRoomButtonClicked");
    Expect(asha, "wait 10 state InRoom");
    EXPECT_EQ(Room(asha)["name"], "KiteClub");

    // The row is named after the room, so this path must change along with the name typed above.
    const std::string row = "CreateJoin_Can/Join_Room_Can/RoomList_View/RoomListContent/Row_KiteClub";
    // Fatal, because the remaining steps read and press this row.
    ASSERT_TRUE(SeesShown(bilal, row, {&asha})) << LogOf(bilal);
    EXPECT_EQ(Text(bilal, row + "/PlayersNumber"), "1 / 2");
    EXPECT_EQ(Text(bilal, row + "/TimeText"), "2 <size=25>min</size>");
    Expect(bilal, "press " + row + "/joinRoomButton");
    Expect(bilal, "wait 10 state InRoom");
    Expect(asha, "wait 10 members 2");

    // Bilal leaves before the start: Asha is alone again, waiting, and not ready.
    Expect(bilal, "press " + kRoom + "backBtStart");
    Expect(asha, "wait 10 members 1");
    EXPECT_TRUE(SeesShown(asha, kEntries + "Wait_Join_Demo_Player"));
    // Gives a leftover countdown or entry time to show itself before the checks that there is
    // none.
    Expect(asha, "realtime-frames 30");
    EXPECT_FALSE(Shown(asha, kEntries + "Entry_2"));
    EXPECT_EQ(Text(asha, kRoom + "gameStartTxt"), "");
    // Index 0 is Asha, the only member left.
    EXPECT_EQ(Expect(asha, "net")["room"]["members"][0]["properties"]["IsPlayerReady"], false);
    EXPECT_EQ(Expect(asha, "scene")["scene"], "HomeScreen");
}

TEST_F(OnlineLobby, ALostServerShowsTheNoInternetPanelAndTheGameComesBackWithTheServer) {
    DriverSession asha(Arguments());
    ComeOnline(asha, "Asha");
    Expect(asha, "press ModeSelect_Can/BT_M_Mode_Online");
    Expect(asha, "wait 10 state InRoom");
    EXPECT_FALSE(Shown(asha, "No_Internet_Can"));
    // Saved before the stop, because the game was given this address at launch and the replacement
    // server must listen on the same one.
    const uint16_t port = server_.port();
    server_.Stop();
    // No other game has to keep up here, and losing the link may take longer than the usual 15
    // seconds, hence 30.
    EXPECT_TRUE(SeesShown(asha, "No_Internet_Can", {}, 30)) << LogOf(asha);
    EXPECT_EQ(Text(asha, "No_Internet_Can/Box/Text"), "No internet connection!");

    // The same address again: the watchdog's next try (it backs off to at most 30 s) finds it.
    ServerProcess back({"--port", std::to_string(port)});
    // On any other port the game could not find the server, and the wait below would be pointless.
    ASSERT_EQ(back.port(), port) << back.Log();
    // 45 seconds cover the longest pause between tries, 30, and leave 15 for the connection
    // itself.
    const json net = Until(asha, "net", [](const json& a) { return a.value("reachable", false); }, 45);
    EXPECT_TRUE(net.value("reachable", false)) << net.dump() << LogOf(asha);
}

}  // namespace
