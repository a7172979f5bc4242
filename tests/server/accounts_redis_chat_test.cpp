// Presence and messages on Redis: two front-ends on one real Redis (a process on a free
// loopback port) deliver to each other, share presence, and keep what waits across a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <future>

#include "accounts_fixture.h"
#include "redis_process.h"
#include "server/accounts/accounts_service.h"
#include "server/accounts/redis_chat_hub.h"

namespace kite::server::testing {
namespace {

using namespace kite::server::accounts;
using json = nlohmann::json;

// Every call makes a separate pool, so two objects built on two pools share nothing but the Redis
// server, as two front-ends would. The callback keeps the bare log pointer, so the vector must
// outlive the pool; without one, the lines are dropped.
std::shared_ptr<RedisPool> Pool(const RedisProcess& redis, std::vector<std::string>* log = nullptr) {
    return std::make_shared<RedisPool>("127.0.0.1", redis.port(), [log](const std::string& line) {
        if (log) log->push_back(line);
    });
}

TEST(RedisChatHub, AMessageDeliveredOnOneFrontEndWakesATakeOnTheOtherAndTheQueueKeepsTheNewest) {
    RedisProcess redis;
    ASSERT_NE(redis.port(), 0);
    RedisRouter one(Pool(redis)), other(Pool(redis));

    // The async policy forces a real thread; a deferred call would not run until get(). It does
    // not matter whether Take or Deliver comes first, since a message with no taker waits in the
    // queue.
    std::future<std::vector<std::string>> waiting = std::async(std::launch::async, [&] { return other.Take(7, 10); });
    ASSERT_TRUE(one.Deliver(7, R"({"kind":"message","text":"challenge"})"));
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), std::vector<std::string>{R"({"kind":"message","text":"challenge"})"});

    // Sends more messages than the queue may hold. With a cap of 100, for example, 200 to 299
    // would stay, so the front is 300 less the cap and the back is 299.
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(one.Deliver(8, std::to_string(i)));
    std::vector<std::string> kept = other.Take(8, 0);
    ASSERT_EQ(kept.size(), InMemoryRouter::kMaxQueued);
    EXPECT_EQ(kept.front(), std::to_string(300 - InMemoryRouter::kMaxQueued)) << "the oldest went";
    EXPECT_EQ(kept.back(), "299");
    EXPECT_TRUE(one.Take(8, 0).empty()) << "taken once, by one front-end";

    one.Deliver(9, "gone");
    // Dropping through one front-end empties the shared queue, so the other finds nothing either.
    other.Drop(9);
    EXPECT_TRUE(one.Take(9, 0).empty());
}

TEST(RedisChatHub, PresenceIsSharedAndASilentAccountIsAnnouncedOfflineOnce) {
    RedisProcess redis;
    ASSERT_NE(redis.port(), 0);
    RedisPresence one(Pool(redis), 60), other(Pool(redis), 60);
    one.Set(1, 2, 1000);
    one.Set(2, 2, 1000);
    EXPECT_EQ(other.Status(1), 2);
    // Account 2 is now last heard at 1100 and account 1 still at 1000. A bound of 1000 expires
    // neither, because the comparison is strict; a bound of 1050 catches account 1 alone.
    other.Touch(2, 1100);
    EXPECT_TRUE(one.ExpireSilent(1000).empty()) << "heard at the bound itself";
    EXPECT_EQ(other.ExpireSilent(1050), std::vector<AccountId>{1});
    EXPECT_TRUE(one.ExpireSilent(1050).empty()) << "already announced by the other front-end";
    // Expiry also sets the stored status to 0, which is why the second front-end has nothing left
    // to announce.
    EXPECT_EQ(one.Status(1), 0);
    EXPECT_EQ(one.Status(2), 2);
    other.Set(2, 0, 1200);
    EXPECT_TRUE(one.ExpireSilent(5000).empty()) << "offline is not expired again";
}

TEST(RedisChatHub, WhileRedisIsAwayDeliveryFailsAndTakeWaitsOutItsTimeThenBothWorkAgain) {
    RedisProcess redis;
    ASSERT_NE(redis.port(), 0);
    std::vector<std::string> log;
    RedisRouter router(Pool(redis, &log));
    // Presence has its own pool without a log, so its failed calls do not add to the lines counted
    // below.
    RedisPresence presence(Pool(redis), 60);
    ASSERT_TRUE(router.Deliver(1, "before"));
    presence.Set(1, 2, 1000);
    redis.Stop();

    EXPECT_FALSE(router.Deliver(1, "lost"));
    EXPECT_TRUE(router.Take(1, 0.3).empty());
    // With Redis unreachable, a status reads as 0, the same as offline, although 2 was stored.
    EXPECT_EQ(presence.Status(1), 0);
    // Both Deliver and Take failed on the logged pool, yet only the first failure may write a
    // line.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("Redis does not answer") != std::string::npos; }),
              1)
        << "an outage is logged once";

    ASSERT_TRUE(redis.Start());
    // The same router object is used again, so it has to reconnect by itself. The take then
    // returns the new message alone: the failed delivery was not kept for later.
    EXPECT_TRUE(router.Deliver(1, "after"));
    EXPECT_EQ(router.Take(1, 0), std::vector<std::string>{"after"});
    EXPECT_NE(std::find(log.begin(), log.end(), "chat: Redis answers again"), log.end());
}

// Two accounts front-ends on one database and one Redis, as two processes of a cluster would be.
class TwoFrontEnds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(redis.port(), 0);
        database = ::testing::TempDir() + "frontends-" + std::to_string(::getpid()) + ".db";
        // Both services open the same database file and the same Redis, so either can serve an
        // account made through the other.
        for (auto* service : {&one, &other}) ASSERT_TRUE(Start(*service));
    }
    void TearDown() override {
        // The services must be gone before the files are removed, as they hold the database open;
        // the two suffixes are SQLite's write-ahead log and shared memory files.
        one.reset();
        other.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((database + suffix).c_str());
    }
    bool Start(std::unique_ptr<AccountsService>& service) {
        AccountsSettings settings;
        settings.host = "127.0.0.1";
        // Port 0 lets the system pick a free port. A service started again may therefore listen
        // elsewhere, and a client must be made anew from port().
        settings.port = 0;
        settings.databasePath = database;
        settings.redisHost = "127.0.0.1";
        settings.redisPort = redis.port();
        service = std::make_unique<AccountsService>(settings, [](const std::string&) {});
        std::string error;
        return service->Start(error);
    }
    // Asha on the first front-end and Bilal on the second, friends.
    void MakeFriends(AccountsClient& asha, AccountsClient& bilal) {
        ASSERT_NE(asha.Join("asha"), "");
        ASSERT_NE(bilal.Join("bilal"), "");
        ASSERT_EQ(asha.Post("/friends/request", {{"name", "bilal"}}).status, 200);
        // Friendship takes a request from both sides; the second one completes it and answers with
        // the new state.
        ASSERT_EQ(bilal.Post("/friends/request", {{"name", "asha"}}).body["state"], "friends");
    }

    // Declared first, so Redis is destroyed last, after the services that use it.
    RedisProcess redis;
    std::string database;
    std::unique_ptr<AccountsService> one, other;
};

TEST_F(TwoFrontEnds, AStatusAndAChallengeSentOnOneReachALongPollOnTheOther) {
    AccountsClient asha(one->port()), bilal(other->port());
    MakeFriends(asha, bilal);
    ASSERT_EQ(bilal.Post("/chat/connect", json::object()).status, 200);
    // Status events go to subscribers, so Bilal subscribes to Asha before she changes her status.
    ASSERT_EQ(bilal.Post("/chat/friends", {{"ids", {asha.id}}}).body["subscribed"], json{asha.id});
    ASSERT_EQ(asha.Post("/chat/status", {{"status", 2}}).status, 200);
    json events = bilal.Get("/chat/events?wait=5").body["events"];
    ASSERT_EQ(events.size(), 1u) << events.dump();
    EXPECT_EQ(events[0], (json{{"kind", "status"}, {"user", asha.id}, {"status", 2}}));

    // The poll runs on its own thread and uses Bilal's client, so the main thread sends only
    // through Asha's until get() returns.
    std::future<AccountsClient::Reply> poll =
        std::async(std::launch::async, [&] { return bilal.Get("/chat/events?wait=15"); });
    ASSERT_EQ(asha.Post("/chat/message", {{"to", bilal.id}, {"text", "ROOM 4242"}}).status, 200);
    // Twenty seconds outlast the poll's own fifteen, so a message that never arrives shows up as
    // an empty event list below rather than as a timeout here.
    ASSERT_EQ(poll.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    events = poll.get().body["events"];
    ASSERT_EQ(events.size(), 1u) << events.dump();
    EXPECT_EQ(events[0]["from"], asha.id);
    EXPECT_EQ(events[0]["text"], "ROOM 4242");
}

TEST_F(TwoFrontEnds, ARestartedFrontEndFindsPresenceAndTheMessagesThatWaited) {
    AccountsClient asha(one->port()), bilal(other->port());
    MakeFriends(asha, bilal);
    ASSERT_EQ(asha.Post("/chat/status", {{"status", 2}}).status, 200);
    ASSERT_EQ(asha.Post("/chat/message", {{"to", bilal.id}, {"text", "ROOM 77"}}).status, 200);

    other->Stop();
    ASSERT_TRUE(Start(other));
    AccountsClient back(other->port());
    // The session is in the shared database, so the old token works on the new service without
    // signing in again.
    back.token = bilal.token;
    json events = back.Get("/chat/events?wait=0").body["events"];
    // Only the message is waiting: Bilal had not subscribed to Asha when her status changed.
    ASSERT_EQ(events.size(), 1u) << events.dump();
    EXPECT_EQ(events[0]["text"], "ROOM 77");
    ASSERT_EQ(back.Post("/chat/friends", {{"ids", {asha.id}}}).status, 200);
    // Subscribing reports the current status as an event, and that status can only come from
    // Redis, because the service was replaced after Asha set it.
    events = back.Get("/chat/events?wait=5").body["events"];
    ASSERT_EQ(events.size(), 1u) << events.dump();
    EXPECT_EQ(events[0], (json{{"kind", "status"}, {"user", asha.id}, {"status", 2}}));
}

TEST(AccountsProcessOnRedis, ARestartKeepsTheMessagesThatWaitedWhereTheMemoryFormLosesThem) {
    RedisProcess redis;
    ASSERT_NE(redis.port(), 0);
    for (bool onRedis : {true, false}) {
        SCOPED_TRACE(onRedis ? "--redis" : "in memory");
        // Each round makes a new server with its own database, so the names can be signed up
        // again.
        AccountsServer accounts(onRedis ? std::vector<std::string>{"--redis", redis.Address()}
                                        : std::vector<std::string>{});
        ASSERT_NE(accounts.httpPort(), 0) << accounts.process().Log();
        AccountsClient asha(accounts.httpPort()), bilal(accounts.httpPort());
        ASSERT_NE(asha.Join("asha"), "");
        ASSERT_NE(bilal.Join("bilal"), "");
        asha.Post("/friends/request", {{"name", "bilal"}});
        bilal.Post("/friends/request", {{"name", "asha"}});
        ASSERT_EQ(asha.Post("/chat/message", {{"to", bilal.id}, {"text", "ROOM 9"}}).status, 200);

        accounts.Restart();
        ASSERT_NE(accounts.httpPort(), 0) << accounts.process().Log();
        // Restart() asks for the port it had and keeps the database, so Bilal's client and token
        // go on working. Only the queue differs: Redis still holds the message, while the
        // in-memory one died with the process.
        json events = bilal.Get("/chat/events?wait=0").body["events"];
        ASSERT_EQ(events.size(), onRedis ? 1u : 0u) << events.dump();
        if (onRedis) {
            EXPECT_EQ(events[0]["text"], "ROOM 9");
        }
        EXPECT_TRUE(ServerProcess::CleanExit(accounts.Stop())) << accounts.process().Log();
    }
}

}  // namespace
}  // namespace kite::server::testing
