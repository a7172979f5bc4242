// A game on a kite-server that keeps no accounts, in a cluster whose accounts run in another
// kite-server process: the game signs in where the welcome sends it, and the game server
// checks that session through the accounts process. Two real server processes and one game.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "online_helpers.h"
#include "server/accounts_fixture.h"

namespace {

using kite::server::testing::AccountsClient;
using kite::server::testing::AccountsServer;
using kite::server::testing::ServerProcess;
using namespace online_test;

const std::string kSignIn = "SignIn_Can/Box/";
const std::string kStrip = "HomeScreen_Can/Social_Strip/";

class ClusterKey {
public:
    ClusterKey() { std::ofstream(path) << "7f3e9b21c04d4a5e8b6c2d1f0a9e8d7c\n"; }
    ~ClusterKey() { std::remove(path.c_str()); }
    const std::string path = ::testing::TempDir() + "driver-cluster-key-" + std::to_string(::getpid());
};

TEST(ClusterAccountsDriver, AGameSignsInWhereTheWelcomeSendsItAndItsGameServerKnowsTheAccount) {
    ClusterKey key;
    AccountsServer accounts({"--cluster-key-file", key.path});
    ASSERT_NE(accounts.httpPort(), 0) << accounts.process().Log();
    const std::string url = "http://127.0.0.1:" + std::to_string(accounts.httpPort());
    ServerProcess game({"--accounts-url", url, "--cluster-key-file", key.path});
    ASSERT_NE(game.port(), 0);
    AccountsClient elsewhere(accounts.httpPort());
    const std::string id = elsewhere.Join("meera", "kite-pass-1");
    ASSERT_NE(id, "");

    // No --accounts: without the welcome's word the game would ask the game server's own port.
    DriverSession player({"--scene", "HomeScreen", "--server", "127.0.0.1:" + std::to_string(game.port())});
    Expect(player, "set-int FIRST_TIME_SELECT_COUNTRY 100");
    Expect(player, "set-int MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW 100");
    Expect(player, "load HomeScreen");
    Expect(player, "wait 10 state ConnectedToServer");
    Expect(player, "press " + kStrip + "Login_Button");
    Expect(player, "type " + kSignIn + "SignIn_Name meera");
    Expect(player, "type " + kSignIn + "SignIn_Password kite-pass-1");
    Expect(player, "press " + kSignIn + "BT_SignIn");
    const json name = Until(
        player, "text " + kStrip + "playerName", [](const json& a) { return a.value("text", "") == "meera"; }, 20);
    EXPECT_EQ(name.value("text", ""), "meera") << LogOf(player);
    EXPECT_NE(LogOf(player).find("the account service is " + url + ", as the server says"), std::string::npos)
        << LogOf(player);
    EXPECT_TRUE(game.WaitForLog("signed in as account " + id, 10)) << game.Log();
}

}  // namespace
