// The faults several processes must survive: a room process killed, Redis away and back, a
// process restarted under its players, a flood of garbage at one process.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <random>

#include "cluster_fixture.h"

namespace kite::net::testing {
namespace {

// The client's peer time-out (5 s) notices the dead link, and its one attempt to take the
// seat back gives up after the connect time-out (5 s); with slack for a loaded machine.
constexpr double kLostWithinSeconds = 16.0;
// Entries live three seconds and are swept on the next read; slack for load.
constexpr double kForgottenWithinSeconds = 8.0;

TEST_F(ClusterTest, AKilledRoomProcessLosesItsPlayersAndLeavesTheOthersPlaying) {
    StartServers(2);
    Peer& asha = On(1, "Asha", 1.0);
    Peer& bilal = On(1, "Bilal", 1.0);
    Peer& chitra = On(0, "Chitra");
    Peer& dev = On(0, "Dev");
    Peer& watcher = On(0, "Watcher");
    ASSERT_TRUE(Pair(asha, bilal, "Doomed"));
    ASSERT_TRUE(Pair(chitra, dev, "Lasting"));
    ASSERT_TRUE(InLobby(watcher));
    ASSERT_TRUE(Until([&] { return Listed(watcher, "Doomed") && Listed(watcher, "Lasting"); }));

    Kill(1);
    const double killedAt = WallSeconds();
    EXPECT_TRUE(Until([&] { return !Listed(watcher, "Doomed"); }, kForgottenWithinSeconds))
        << "the lobby forgets a dead process's rooms";
    EXPECT_TRUE(Listed(watcher, "Lasting"));
    for (Peer* p : {&asha, &bilal}) {
        ASSERT_TRUE(WaitState(*p, State::Disconnected, kLostWithinSeconds - (WallSeconds() - killedAt)))
            << p->name << " is " << static_cast<int>(p->client->state());
        EXPECT_EQ(p->client->endReason(), EndReason::Lost) << p->name;
    }
    for (int round = 0; round < 5; ++round) {
        EXPECT_TRUE(Exchange(chitra, dev, round));
        EXPECT_TRUE(Exchange(dev, chitra, 10 + round));
    }
    EXPECT_EQ(chitra.client->state(), State::InRoom);
    EXPECT_TRUE(CreateWithin(watcher, "Doomed", kForgottenWithinSeconds)) << "the dead room's name is free again";
}

// Until its entries expire, a dead process's rooms are still listed: a join sent there finds
// nobody, and the player comes back to its own lobby with the join failed, still connected.
TEST_F(ClusterTest, AJoinSentToAProcessThatJustDiedBringsThePlayerBackToItsLobby) {
    StartServers(2);
    Peer& asha = On(1, "Asha");
    Peer& bilal = On(0, "Bilal");
    ASSERT_TRUE(Create(asha, "Gone"));
    ASSERT_TRUE(InLobby(bilal));
    ASSERT_TRUE(Until([&] { return Listed(bilal, "Gone"); }));

    Kill(1);
    ASSERT_TRUE(bilal.client->JoinRoom("Gone"));
    std::optional<OperationFailed> failed = WaitFor<OperationFailed>(bilal, {}, kLostWithinSeconds);
    ASSERT_TRUE(failed) << "the join is answered";
    EXPECT_EQ(failed->operation, wire::Operation::JoinRoom);
    EXPECT_EQ(failed->failure, wire::Failure::Refused);
    EXPECT_EQ(failed->message, "the room's server did not answer");
    EXPECT_TRUE(WaitState(bilal, State::InLobby)) << "back in the lobby it was in";
    const std::string log = servers[0]->Log(), greeted = "greeted as \"Bilal\"";
    EXPECT_NE(log.find(greeted, log.find(greeted) + 1), std::string::npos) << "greeted the lobby's process again";
    EXPECT_EQ(Count<StateChanged>(bilal, [](const StateChanged& c) { return c.state == State::Disconnected; }), 0u);
}

TEST_F(ClusterTest, WhileRedisIsAwayMatchesGoOnAndNewRoomsAreRefusedUntilItIsBack) {
    StartServers(2);
    Peer& asha = On(0, "Asha");
    Peer& bilal = On(0, "Bilal");
    Peer& chitra = On(0, "Chitra");
    Peer& watcher = On(1, "Watcher");
    ASSERT_TRUE(Pair(asha, bilal, "Steady"));
    ASSERT_TRUE(InLobby(watcher));
    ASSERT_TRUE(Until([&] { return Listed(watcher, "Steady"); }));

    redis->Stop();
    ASSERT_TRUE(Logged(0, "room directory lost"));
    for (int round = 0; round < 5; ++round) {
        EXPECT_TRUE(Exchange(asha, bilal, round)) << "room traffic never waits on Redis";
        EXPECT_TRUE(Exchange(bilal, asha, 10 + round));
    }
    RoomOptions fresh;
    fresh.name = "Fresh";
    ASSERT_TRUE(chitra.client->CreateRoom(fresh));
    std::optional<OperationFailed> refused = WaitFor<OperationFailed>(chitra);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->failure, wire::Failure::Refused);
    EXPECT_EQ(refused->message, "the lobby cannot reach its room directory; try again in a moment");
    ASSERT_TRUE(WaitState(chitra, State::ConnectedToServer));

    ASSERT_TRUE(redis->Start());
    // Every process re-dials by itself; a create works again, and the other process's lobby
    // has this one's room once more although Redis came back empty.
    for (size_t k = 0; k < 2; ++k)
        ASSERT_TRUE(Until(
            [&] {
                std::string log = servers[k]->Log();
                size_t lost = log.find("room directory lost");
                return lost != std::string::npos && log.find("room directory reachable", lost) != std::string::npos;
            },
            10.0))
            << "process " << k << " did not come back:\n"
            << servers[k]->Log();
    EXPECT_TRUE(Create(chitra, "Fresh"));
    EXPECT_TRUE(Until([&] { return Listed(watcher, "Steady") && Listed(watcher, "Fresh"); }));
    EXPECT_TRUE(Exchange(asha, bilal, 20));
}

TEST_F(ClusterTest, PlayersOfARestartedProcessComeBackToAWorkingLobby) {
    StartServers(2);
    Peer& asha = On(1, "Asha");
    Peer& bilal = On(1, "Bilal");
    ASSERT_TRUE(Pair(asha, bilal, "Phoenix"));
    const uint16_t port = servers[1]->port();
    Kill(1);
    ASSERT_TRUE(WaitState(asha, State::Reconnecting, kLostWithinSeconds));
    StartServer(port);
    ASSERT_EQ(servers.back()->port(), port);
    // The new process holds no seat: each is told so and stays connected to it.
    for (Peer* p : {&asha, &bilal})
        ASSERT_TRUE(WaitState(*p, State::ConnectedToServer, kLostWithinSeconds)) << p->name;
    ASSERT_TRUE(InLobby(asha) && InLobby(bilal));
    ASSERT_TRUE(Pair(asha, bilal, "Rebuilt"));
    // The dead process's claim on the old name runs out with its entry.
    ASSERT_TRUE(asha.client->LeaveRoom() && WaitState(asha, State::ConnectedToServer));
    EXPECT_TRUE(CreateWithin(asha, "Phoenix", kForgottenWithinSeconds));
}

// Random datagrams at the process's port, as fast as one socket sends them, until told to stop
// or a bound on their number is reached.
class Flood {
  public:
    explicit Flood(uint16_t port) : port_(port), thread_([this] { Run(); }) {}
    ~Flood() {
        stop_ = true;
        thread_.join();
    }
    uint64_t sent() const { return sent_; }

  private:
    void Run() {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) return;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port_);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::mt19937 random(7);
        uint8_t datagram[1200];
        constexpr uint64_t kMaxDatagrams = 2'000'000;
        while (!stop_ && sent_ < kMaxDatagrams) {
            size_t size = 1 + random() % sizeof datagram;
            for (size_t k = 0; k < size; ++k) datagram[k] = static_cast<uint8_t>(random());
            if (sendto(fd, datagram, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0) ++sent_;
        }
        close(fd);
    }

    uint16_t port_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> sent_{0};
    std::thread thread_;
};

TEST_F(ClusterTest, AMatchCompletesThroughAFloodOfGarbageAtItsProcess) {
    StartServers(2);
    Peer& asha = On(0, "Asha");
    Peer& bilal = On(0, "Bilal");
    ASSERT_TRUE(Pair(asha, bilal, "Storm"));
    ASSERT_TRUE(asha.client->LoadScene("Loading"));
    ASSERT_TRUE(WaitFor<SceneLoadRequested>(bilal));
    uint64_t sent = 0;
    {
        Flood flood(servers[0]->port());
        ASSERT_TRUE(Until([&] { return flood.sent() > 1000; }));
        // Chosen: three seconds of play under the flood, a good part of a short match.
        const double until = WallSeconds() + 3.0;
        for (int round = 0; round < 40 || WallSeconds() < until; ++round) {
            ASSERT_TRUE(Exchange(asha, bilal, round % 10)) << "round " << round;
            ASSERT_TRUE(Exchange(bilal, asha, round % 10)) << "round " << round;
            // At a match's pace, well inside the server's message rate.
            const double next = WallSeconds() + 0.05;
            Until([&] { return WallSeconds() > next; });
        }
        ASSERT_TRUE(asha.client->SetRoomProperties({{"StartTime", 0.0}}));
        ASSERT_TRUE(WaitFor<RoomPropertiesChanged>(bilal));
        sent = flood.sent();
    }
    EXPECT_GT(sent, 1000u);
    EXPECT_EQ(asha.client->state(), State::InRoom);
    EXPECT_EQ(bilal.client->state(), State::InRoom);
    ASSERT_TRUE(asha.client->LeaveRoom() && WaitState(asha, State::ConnectedToServer));
    EXPECT_TRUE(servers[0]->Running());
}

}  // namespace
}  // namespace kite::net::testing
