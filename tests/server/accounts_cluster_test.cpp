// A game server without the account database, reaching the accounts of another kite-server
// process through its cluster routes: both real processes on free loopback ports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "server/accounts/cluster_link.h"
#include "signed_in_match.h"

namespace kite::server::testing {
namespace {

using json = nlohmann::json;

// A key file in the test's temporary folder, removed when the object goes.
class KeyFile {
public:
    // The process id keeps test processes running side by side apart, and the counter keeps files
    // within one process apart. The temporary stream closes at the end of its statement, so the
    // key is on disk before anyone gets the path.
    explicit KeyFile(const std::string& key) {
        path_ = ::testing::TempDir() + "cluster-key-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++);
        std::ofstream(path_) << key << "\n";
    }
    ~KeyFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::string path_;
};

const std::string kKey = "a1c9e0f4b27d4e6a9b3c5d7e8f901234";

// Runs the accounts process and the game server as separate processes that share only the URL and
// the key file. SetUp starts no game server: a test calls StartGameServer itself, so it can choose
// the key and extra arguments.
class ClusterAccounts : public SignedInMatch {
protected:
    // The accounts process, with Asha and Bilal signed up on it.
    void SetUp() override {
        ASSERT_NE(accounts.httpPort(), 0) << accounts.process().Log();
        ASSERT_NE(asha.Join("asha"), "");
        ASSERT_NE(bilal.Join("bilal"), "");
    }
    // The game server that knows only where the accounts are, its players seated.
    void StartGameServer(const std::string& keyPath, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--accounts-url", url(), "--cluster-key-file", keyPath};
        args.insert(args.end(), extra.begin(), extra.end());
        game = std::make_unique<ServerProcess>(args);
        ASSERT_NE(game->port(), 0) << "the game server did not start";
        Seat(game->port());
    }
    // The port is stable across AccountsServer::Restart(), so a URL given to the game server stays
    // valid after the accounts come back.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(accounts.httpPort()); }
    // Both processes ended cleanly (a crash or a sanitizer's report fails the test).
    void TearDown() override {
        SignedInMatch::TearDown();
        for (ServerProcess* p : {game.get(), &accounts.process()}) {
            // The game server is null when a test never got as far as starting it.
            if (!p) continue;
            const int status = p->Stop();
            EXPECT_TRUE(ServerProcess::CleanExit(status)) << "wait status " << status << "; log:\n" << p->Log();
        }
    }

    // The declaration order matters: the key file must exist before the accounts process is
    // started with its path, and the clients need that process's port.
    KeyFile key{kKey};
    AccountsServer accounts{{"--cluster-key-file", key.path()}};
    AccountsClient asha{accounts.httpPort()}, bilal{accounts.httpPort()};
    std::unique_ptr<ServerProcess> game;
};

TEST_F(ClusterAccounts, ASignedInWinnersCutIsRecordedInTheAccountsProcesssTournament) {
    StartGameServer(key.path());
    std::optional<wire::WelcomeT> welcome = a->WaitFor<wire::WelcomeT>();
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->accounts_url, url()) << "the welcome names where the accounts are";

    SignIn(*a, asha.token);
    // This token was not issued by the accounts process, so the second player stays a guest while
    // the match goes on.
    SignIn(*b, "0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(game->WaitForLog("peer 1 signed in as account " + asha.id)) << game->Log();
    ASSERT_TRUE(game->WaitForLog("peer 2 gave an unknown or expired session; a guest"));
    StartMatch();
    Fight(*a, kiteA, *b, kiteB);
    Fight(*b, kiteB, *a, kiteA);  // the guest's counts for nobody
    // The cut travels to another process, so the ranking is read only after the game server has
    // logged that it was recorded.
    ASSERT_TRUE(game->WaitForLog("a cut for account " + asha.id + " recorded by the accounts service")) << game->Log();
    EXPECT_EQ(DailyRanking(asha), (std::map<std::string, int>{{asha.id, 1}}));

    // Neither process may write the session token or the cluster key to its log.
    for (ServerProcess* p : {game.get(), &accounts.process()}) {
        EXPECT_EQ(p->Log().find(asha.token), std::string::npos);
        EXPECT_EQ(p->Log().find(kKey), std::string::npos);
    }
}

TEST_F(ClusterAccounts, AWrongClusterKeyIsRefusedAndItsPlayersStayGuests) {
    // The game server starts normally with this key; the mismatch shows only when it sends a
    // request to the accounts process.
    KeyFile wrong("ffffffffffffffffffffffffffffffff");
    StartGameServer(wrong.path());
    SignIn(*a, asha.token);
    ASSERT_TRUE(game->WaitForLog("peer 1 gave an unknown or expired session; a guest")) << game->Log();
    EXPECT_TRUE(accounts.process().WaitForLog("refused a cluster request from 127.0.0.1: wrong cluster key"));
    EXPECT_TRUE(game->WaitForLog("is the cluster key the same?"));

    // The routes ask the key of every request; a key of another length is no shortcut.
    httplib::Client http("127.0.0.1", accounts.httpPort());
    const std::string body = json{{"token", asha.token}}.dump();
    struct Case {
        std::string key;
        int status;
    };
    // The rows are no key, a prefix of the right key, the right key with one character more, and
    // the exact key. Only the last is accepted, so neither a partial match nor an overlong key
    // will do.
    for (const Case& c : {Case{"", 403}, Case{"a1c9", 403}, Case{kKey + "0", 403}, Case{kKey, 200}}) {
        httplib::Headers headers;
        // An empty key leaves the header out altogether, which must be refused like a wrong one.
        if (!c.key.empty()) headers.emplace("X-Kite-Cluster-Key", c.key);
        httplib::Result result = http.Post("/cluster/authenticate", headers, body, "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << "key \"" << c.key << "\"";
        if (c.status == 200) {
            EXPECT_EQ(json::parse(result->body)["account"], asha.id);
        }
    }
}

TEST(ClusterKeyFile, TheKeyIsTheFilesTextWithoutTheSpaceAroundItAndAShortOneIsRefused) {
    struct Case {
        std::string text;
        bool ok;
    };
    // The first row has spaces before the key and a carriage return and newline after it, all of
    // which must be trimmed. The other two are refused as too short, the last having nothing left
    // after trimming.
    for (const Case& c : {Case{"  " + kKey + "\r\n", true}, Case{"zq9xv\n", false}, Case{"\n\n", false}}) {
        KeyFile file(c.text);
        std::string error;
        std::optional<accounts::ClusterKey> key = accounts::ClusterKey::Load(file.path(), error);
        ASSERT_EQ(key.has_value(), c.ok) << c.text;
        if (key) {
            EXPECT_TRUE(key->Matches(kKey));
            // Dropping the first character must break the match, so a suffix of the key is not
            // enough.
            EXPECT_FALSE(key->Matches(kKey.substr(1)));
        } else {
            // Five characters cover the whole of the short key, so the error message may not quote
            // it.
            EXPECT_EQ(error.find(c.text.substr(0, 5)), std::string::npos) << "the refusal shows no key: " << error;
        }
    }
    std::string error;
    // A missing file gets its own message about reading, distinct from that for a short key.
    EXPECT_FALSE(accounts::ClusterKey::Load(::testing::TempDir() + "no-such-key-file", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// Without the key file argument the route does not exist, so even a request carrying a key gets
// 404 rather than 403.
TEST(ClusterRoutes, AnAccountsProcessWithoutAKeyFileServesNone) {
    AccountsServer accounts;
    ASSERT_NE(accounts.httpPort(), 0);
    httplib::Client http("127.0.0.1", accounts.httpPort());
    httplib::Result result =
        http.Post("/cluster/authenticate", {{"X-Kite-Cluster-Key", kKey}}, R"({"token":"x"})", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
}

TEST_F(ClusterAccounts, WhileTheAccountsAreDownSignInsAreGuestsAndACutWaitsForTheirReturn) {
    StartGameServer(key.path());
    SignIn(*a, asha.token);
    ASSERT_TRUE(game->WaitForLog("peer 1 signed in as account " + asha.id));
    ASSERT_TRUE(ServerProcess::CleanExit(accounts.Stop()));

    // Bilal's token is valid but cannot be checked during the outage, so it is treated like an
    // unknown one. Asha signed in earlier, and the game server still knows her account when her
    // cut comes.
    SignIn(*b, bilal.token);
    ASSERT_TRUE(game->WaitForLog("peer 2 gave an unknown or expired session; a guest")) << game->Log();
    EXPECT_TRUE(game->WaitForLog("does not answer; sign-ins are guests until it does"));
    StartMatch();
    Fight(*a, kiteA, *b, kiteB);
    Fight(*b, kiteB, *a, kiteA);
    // Nothing may be recorded yet; this makes the wait after the restart prove that the cut was
    // delivered late and not before.
    EXPECT_EQ(game->Log().find("recorded by the accounts service"), std::string::npos);

    accounts.Restart();
    ASSERT_NE(accounts.httpPort(), 0) << accounts.process().Log();
    ASSERT_TRUE(game->WaitForLog("a cut for account " + asha.id + " recorded by the accounts service", 20))
        << game->Log();
    EXPECT_TRUE(game->WaitForLog("answers again"));
    // The restarted process has the same database, so Asha's account and token still hold. A count
    // of 1 shows that retrying did not record the cut twice and that the guest's cut was left out.
    EXPECT_EQ(DailyRanking(asha), (std::map<std::string, int>{{asha.id, 1}})) << "counted once, for the signed-in";
    EXPECT_TRUE(game->Running());
}

TEST_F(ClusterAccounts, ACutTheAccountsDoNotTakeInTheRetryTimeIsReportedLost) {
    // A retry time of one second lets the cut expire while the accounts are still down.
    StartGameServer(key.path(), {"--cut-retry-seconds", "1"});
    SignIn(*a, asha.token);
    ASSERT_TRUE(game->WaitForLog("peer 1 signed in as account " + asha.id));
    ASSERT_TRUE(ServerProcess::CleanExit(accounts.Stop()));
    StartMatch();
    Fight(*a, kiteA, *b, kiteB);
    ASSERT_TRUE(game->WaitForLog("lost a cut for account " + asha.id + ": no answer for", 10)) << game->Log();
    accounts.Restart();
    // The accounts are back by now, so an empty ranking shows that a cut reported lost is not
    // delivered afterwards.
    EXPECT_EQ(DailyRanking(asha), (std::map<std::string, int>{})) << "a lost cut counts nowhere";
}

}  // namespace
}  // namespace kite::server::testing
