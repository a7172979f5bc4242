// The game server's entry into the tournaments: cuts its fight arbiter decides, recorded by
// account and match, reaching the rankings players read. The service runs in this process
// with a clock the test sets.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "accounts_fixture.h"
#include "server/accounts/accounts_service.h"
#include "server/accounts/tournament_service.h"

namespace {

using namespace kite::server::accounts;
using kite::server::testing::AccountsClient;
using json = nlohmann::json;

constexpr int64_t kMondayNoon = 1797811200 + 12 * 3600;  // 2026-12-21 12:00 UTC

TEST(ArbitratedCuts, CountPerMatchAndTheDayKeepsTheBestMatch) {
    const std::string database = ::testing::TempDir() + "arbitrated-" + std::to_string(::getpid()) + ".db";
    std::atomic<int64_t> now{kMondayNoon};
    TournamentService tournaments(TournamentZone::Fixed(0), [&now] { return now.load(); }, [](const std::string&) {});
    std::string error;
    ASSERT_TRUE(tournaments.Open(database, error)) << error;
    AccountsSettings settings;
    settings.host = "127.0.0.1";
    settings.port = 0;
    settings.databasePath = database;
    AccountsService service(settings, [](const std::string&) {});
    service.AddRoutes([&tournaments](httplib::Server& http, AccountStore& store,
                                     const AccountsService::Authenticate& signedIn) {
        tournaments.AddRoutes(http, store, signedIn);
    });
    ASSERT_TRUE(service.Start(error)) << error;

    AccountsClient player(service.port());
    const std::string id = player.Join("asha");
    ASSERT_NE(id, "");
    for (int cut = 0; cut < 3; ++cut) tournaments.RecordArbitratedCut(std::stoll(id), "Room 1234@1797854400");
    tournaments.RecordArbitratedCut(std::stoll(id), "Room 5678@1797858000");
    json data = player.Get("/tournament/winners").body["data"];
    ASSERT_EQ(data["daily_winners"].size(), 1u);
    EXPECT_EQ(data["daily_winners"][0]["user_score"], 3) << "the best match of the day, not the day's cuts";
    EXPECT_EQ(data["user_daily_rank"]["user_rank"], 1);

    // The next day's cuts start a new daily list and add to the week.
    now = kMondayNoon + 86400;
    tournaments.RecordArbitratedCut(std::stoll(id), "Room 9999@1797940800");
    data = player.Get("/tournament/winners").body["data"];
    EXPECT_EQ(data["daily_winners"][0]["user_score"], 1);
    EXPECT_EQ(data["weekly_winners"][0]["user_score"], 4);
    EXPECT_EQ(data["yesterday_winner"][0]["user_id"], id);

    service.Stop();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((database + suffix).c_str());
}

}  // namespace
