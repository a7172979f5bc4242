#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/online_service.h"

namespace {

TEST(ServerAddress, ParsesHostsPortsAndBracketedAddressesAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    };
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
    std::optional<ServerChoice> local = ChooseServer({"--scene", "HomeScreen"}, "", error);
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->embedded);
    EXPECT_EQ(local->host, "127.0.0.1");
    EXPECT_EQ(local->port, 7777);
    EXPECT_FALSE(ChooseServer({"--server", "a:x"}, nullptr, error));
}

}  // namespace
