// Several kite-server processes sharing one lobby through a Redis of the test's own, all on
// free loopback ports and stopped by their pids when the test ends (also when it fails), with
// clients of the client library polled together. Every wait is bounded by wall-clock time.
#pragma once

#include <signal.h>

#include <memory>
#include <set>

#include "net/protocol_fixture.h"
#include "server/redis_process.h"

namespace kite::net::testing {

class ClusterTest : public NetProtocol {
  protected:
    void SetUp() override {
        redis = std::make_unique<server::testing::RedisProcess>();
        ASSERT_NE(redis->port(), 0) << "redis-server did not start";
    }

    void TearDown() override {
        peers.clear();
        for (size_t k = 0; k < servers.size(); ++k) {
            if (!servers[k]) continue;
            int status = servers[k]->Stop();
            if (killed.count(k)) continue;
            EXPECT_TRUE(server::testing::ServerProcess::CleanExit(status))
                << "kite-server " << k << " did not stop cleanly:\n"
                << servers[k]->Log();
        }
    }

    // Starts `count` processes on the test's Redis, each on a free port.
    void StartServers(size_t count) {
        for (size_t k = 0; k < count; ++k) StartServer(0);
    }
    // One more process, on `port` (0: a free one), once it has reached Redis.
    server::testing::ServerProcess& StartServer(uint16_t port) {
        std::vector<std::string> args = {"--redis", redis->Address()};
        if (port != 0) args.insert(args.end(), {"--port", std::to_string(port)});
        servers.push_back(std::make_unique<server::testing::ServerProcess>(args));
        server::testing::ServerProcess& s = *servers.back();
        EXPECT_NE(s.port(), 0) << "kite-server did not start";
        // Served meanwhile: clients of the other processes must not go quiet.
        EXPECT_TRUE(Until([&] { return s.Log().find("room directory reachable") != std::string::npos; }, 10.0))
            << s.Log();
        return s;
    }

    // Ends process `k` at once, as a crash would.
    void Kill(size_t k) {
        killed.insert(k);
        kill(servers[k]->pid(), SIGKILL);
        servers[k]->Stop();  // reaps it
    }

    // A client of process `k`, with the library's own time-outs.
    Peer& On(size_t k, const std::string& nickname, double resumeSeconds = 15.0) {
        uint16_t port = servers[k]->port();
        return Add(nickname, [&](Settings& s) {
            s.port = port;
            s.resumeSeconds = resumeSeconds;
        });
    }

    // One round of a match: `from` sends an emoji, `to` hears it.
    bool Exchange(Peer& from, Peer& to, int value) {
        if (!from.client->SendCall(wire::kMatchViewId, "SendEmoji_Other", wire::Target::Others, {value}))
            return false;
        return WaitFor<CallReceived>(to, [&](const CallReceived& c) {
                   return c.call == "SendEmoji_Other" && c.args == Args{value};
               }).has_value();
    }

    // A room of two on `a`'s process that `b` joins.
    bool Pair(Peer& a, Peer& b, const std::string& room) {
        return Create(a, room) && Join(b, room) && Exchange(a, b, 1) && Exchange(b, a, 2);
    }

    // Waits, serving the clients meanwhile, until process `k` has logged `text`.
    bool Logged(size_t k, const std::string& text, double seconds = kWaitSeconds) {
        return Until([&] { return servers[k]->Log().find(text) != std::string::npos; }, seconds);
    }

    // Creates `room`, asking again a few times a second while it is refused (a name not yet
    // free), for at most `seconds`.
    bool CreateWithin(Peer& p, const std::string& room, double seconds) {
        RoomOptions options;
        options.name = room;
        double deadline = WallSeconds() + seconds;
        while (WallSeconds() < deadline) {
            if (!p.client->CreateRoom(options)) return false;
            Until([&] { return p.client->state() != State::Joining; });
            if (p.client->state() == State::InRoom) return true;
            double pause = WallSeconds() + 0.25;
            Until([&] { return WallSeconds() > pause; });
        }
        return false;
    }

    bool Listed(Peer& p, const std::string& room) {
        for (const RoomInfo& info : p.client->rooms())
            if (info.name == room) return true;
        return false;
    }

    std::unique_ptr<server::testing::RedisProcess> redis;
    std::vector<std::unique_ptr<server::testing::ServerProcess>> servers;
    std::set<size_t> killed;
};

}  // namespace kite::net::testing
