// The account service's address a server's welcome names: kept by the client only when it is
// one, and handed on by the engine's service to whoever follows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/net/net_service.h"
#include "protocol_fixture.h"
#include "scripted_transport.h"

namespace kite::net::testing {
namespace {

using namespace kite::wire;

TEST(WelcomeAccounts, TheClientKeepsAnAddressThatIsOneAndIgnoresAnyOther) {
    struct Case {
        std::string sent, kept;
    };
    const Case cases[] = {
        {"http://10.0.0.5:7777", "http://10.0.0.5:7777"},
        {"https://accounts.kites.example:8443/", "https://accounts.kites.example:8443"},
        {"", ""},
        {"http://player:secret@evil.example:80", ""},
        {"http://evil.example:80/collect", ""},
        {"file:///etc/passwd", ""},
    };
    for (const Case& c : cases) {
        auto link = std::make_shared<ScriptedLink>();
        std::vector<std::string> log;
        Settings settings;
        settings.gameVersion = "1.0";
        settings.log = [&log](const std::string& line) { log.push_back(line); };
        Client client(settings, std::make_unique<ScriptedTransport>(link));
        double now = 100;
        ASSERT_TRUE(client.Connect(now));
        link->Connect();
        client.Poll(now += 0.016);
        WelcomeT welcome;
        welcome.server_time = 5000;
        welcome.accounts_url = c.sent;
        link->Deliver(std::move(welcome));
        client.Poll(now += 0.016);
        while (client.NextEvent()) {
        }
        EXPECT_EQ(client.state(), State::ConnectedToServer) << c.sent << ": a bad address costs no connection";
        EXPECT_EQ(client.accountsUrl(), c.kept) << c.sent;
        const bool logged = std::any_of(log.begin(), log.end(), [](const std::string& l) {
            return l.find("ignored the Welcome's account service address") != std::string::npos;
        });
        EXPECT_EQ(logged, !c.sent.empty() && c.kept.empty()) << c.sent;
        for (const std::string& line : log) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
}

TEST_F(NetProtocol, TheServiceHandsOnTheAddressTheServersWelcomeNames) {
    const std::string database = ::testing::TempDir() + "welcome-" + std::to_string(::getpid()) + ".db";
    server = std::make_unique<server::testing::ServerProcess>(std::vector<std::string>{
        "--http-port", "0", "--accounts-db", database, "--accounts-url", "http://10.1.2.3:8080"});
    ASSERT_NE(server->port(), 0);
    NetService service;
    std::vector<std::string> heard;
    service.OnAccountsUrl([&heard](const std::string& url) { heard.push_back(url); });
    NetSettings settings;
    settings.port = server->port();
    settings.gameVersion = "1.0";
    service.Connect(settings);
    const double deadline = WallSeconds() + kWaitSeconds;
    std::vector<NetEvent> events;
    while (heard.empty() && WallSeconds() < deadline) {
        service.Poll(WallSeconds(), events);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(heard, std::vector<std::string>{"http://10.1.2.3:8080"});
    service.Disconnect();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((database + suffix).c_str());
}

}  // namespace
}  // namespace kite::net::testing
