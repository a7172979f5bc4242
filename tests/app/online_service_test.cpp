/*
 * Settles, through tables and short cases, which addresses the game ends up talking to. The first
 * two tests turn typed text, command-line words and an environment value into a host and port. The
 * third starts from a server already chosen, builds the accounts address and then feeds it what a
 * server's welcome would name. A refusal comes back as an empty result, with its reason in the
 * caller's error string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/online_service.h"
#include "app/social_service.h"

namespace {

TEST(ServerAddress, ParsesHostsPortsAndBracketedAddressesAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    };
    // Rows without a port must get 7777. Ports 0 and 65536 sit just outside the accepted range,
    // and "77a" shows that digits followed by a letter are refused as a whole.
    const Case cases[] = {
        {"192.168.1.20:7800", true, "192.168.1.20", 7800},
        {"kites.local", true, "kites.local", 7777},
        {"[::1]:7001", true, "::1", 7001},
        {"[fe80::2]", true, "fe80::2", 7777},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:77a", false, "", 0},
        {":7777", false, "", 0},
        {"::1", false, "", 0},  // an IPv6 address needs its brackets
        {"[::1", false, "", 0},
        {"[::1]7", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<ServerChoice> choice = ParseServerAddress(c.text, error);
        EXPECT_EQ(choice.has_value(), c.ok) << c.text;
        // A refused row has no value to dereference, so its host and port columns are never
        // compared.
        if (!choice) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(choice->host, c.host) << c.text;
        EXPECT_EQ(choice->port, c.port) << c.text;
        EXPECT_FALSE(choice->embedded) << c.text;
    }
}

TEST(ServerAddress, TheArgumentWinsOverTheEnvironmentAndNeitherMeansTheLocalServer) {
    std::string error;
    EXPECT_EQ(ChooseServer({"--server", "a:1"}, "b:2", error)->host, "a");
    EXPECT_EQ(ChooseServer({}, "b:2", error)->host, "b");
    // Unrelated arguments are passed over and an empty environment value counts as none.
    std::optional<ServerChoice> local = ChooseServer({"--scene", "HomeScreen"}, "", error);
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->embedded);
    EXPECT_EQ(local->host, "127.0.0.1");
    EXPECT_EQ(local->port, 7777);
    // A malformed argument is an error; it does not fall back to the local server.
    EXPECT_FALSE(ChooseServer({"--server", "a:x"}, nullptr, error));
}

TEST(AccountsAddress, TheServersWordMovesOnlyAnAddressThePlayerDidNotChoose) {
    const ServerChoice server{"192.168.1.20", 7800, false};
    struct Case {
        std::vector<std::string> args;
        const char* environment;
        const char* before;  // the address before any welcome
        const char* afterWelcome;
    };
    // The trailing slash of the typed address must be gone from the result.
    const Case cases[] = {
        {{}, nullptr, "http://192.168.1.20:7800", "http://10.0.0.5:9000"},
        {{"--accounts", "https://mine.example:8443/"}, nullptr, "https://mine.example:8443",
         "https://mine.example:8443"},
        {{}, "http://env.example:81", "http://env.example:81", "http://env.example:81"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::shared_ptr<accounts::ServiceAddress> address = ChooseAccounts(c.args, c.environment, server, error);
        ASSERT_TRUE(address) << error;
        EXPECT_EQ(address->url(), c.before);
        address->Heard("http://10.0.0.5:9000");
        EXPECT_EQ(address->url(), c.afterWelcome);
        address->Heard("");  // a server that names none: back to the game's own
        EXPECT_EQ(address->url(), c.before);
    }
    std::string error;
    EXPECT_FALSE(ChooseAccounts({"--accounts", "ftp://x:1"}, nullptr, server, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
