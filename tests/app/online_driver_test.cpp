// Two game processes and one kite-server on the loopback: they connect, meet in a private
// room by its code and exchange a call and a property, as the online screens will.

#include <gtest/gtest.h>

#include <string>

#include "online_helpers.h"
#include "server/server_process.h"

namespace {

using kite::server::testing::ServerProcess;
using namespace online_test;

TEST(OnlineDriver, TwoGamesMeetInAPrivateRoomByItsCodeAndExchangeACallAndAProperty) {
    ServerProcess server;
    ASSERT_NE(server.port(), 0) << server.Log();
    const std::string address = "127.0.0.1:" + std::to_string(server.port());
    DriverSession asha({"--server", address});
    DriverSession bilal({"--server", address});

    Expect(asha, "net-connect Asha");
    Expect(asha, "wait 10 state ConnectedToServer");
    Expect(asha, "net-create 4821 hidden 2");
    Expect(asha, "wait 10 state InRoom");
    Expect(asha, "net-listen");

    // A private room is in no room list, but its code finds it.
    Expect(bilal, "net-connect Bilal");
    Expect(bilal, "wait 10 state ConnectedToServer");
    Expect(bilal, "net-lobby");
    Expect(bilal, "wait 10 state InLobby");
    Expect(bilal, "realtime-frames 10");
    EXPECT_EQ(Expect(bilal, "net-rooms")["rooms"], json::array());
    Expect(bilal, "net-join 4821");
    Expect(bilal, "wait 10 state InRoom");
    Expect(bilal, "net-listen");

    Expect(asha, "wait 10 members 2");
    Expect(asha, "net-set Country 2");
    Expect(bilal, "wait 10 property 1 Country 2");
    Expect(bilal, "net-call SendEmoji_Other 3");
    Expect(asha, "wait 10 heard SendEmoji_Other");

    const json heard = Expect(asha, "net-heard")["heard"];
    ASSERT_EQ(heard.size(), 1u) << heard.dump();
    EXPECT_EQ(heard[0]["sender"], 2);
    EXPECT_EQ(heard[0]["args"], json::array({3}));
    const json room = Expect(bilal, "net")["room"];
    EXPECT_EQ(room["name"], "4821");
    EXPECT_EQ(room["master"], 1);
    EXPECT_EQ(room["visible"], false);
    EXPECT_EQ(room["members"].size(), 2u);
    EXPECT_EQ(bilal.Send("net-call SendEmoji_Other many")["ok"], false);  // typed by the protocol

    EXPECT_EQ(asha.Quit(), 0);
    EXPECT_EQ(bilal.Quit(), 0);
    EXPECT_TRUE(server.WaitForLog("room \"4821\" removed")) << server.Log();
}

TEST(OnlineDriver, AGameWhoseServerIsNotThereStaysOfflineAndSaysWhy) {
    DriverSession game({"--server", "127.0.0.1:9"});  // the discard port: nothing answers
    Expect(game, "net-connect Asha");
    Expect(game, "wait 30 state Disconnected");  // the link gives up after 5 s; the margin is for a loaded machine
    const json state = Expect(game, "net");
    EXPECT_EQ(state["reachable"], false);
    EXPECT_EQ(state["room"], nullptr);
    EXPECT_EQ(game.Send("wait 1 nonsense")["ok"], false);
    EXPECT_EQ(game.Quit(), 0);
}

// Whatever holds the default port on this machine (a game in a window starts a server
// there) must not change what a driven run does: without a named server it stays off the net.
TEST(OnlineDriver, ADrivenGameWithNoServerNamedHasNoMultiplayerService) {
    DriverSession game;
    const json refused = game.Send("net-connect Asha");
    EXPECT_EQ(refused["ok"], false);
    EXPECT_EQ(refused["error"], "no multiplayer service is installed");
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
