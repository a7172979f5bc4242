// Protocol tests of the client library: a real kite-server process per test on a free
// loopback port (stopped by its pid when the fixture goes, also on failure), and several
// clients in this process, all polled together. Every wait is bounded by wall-clock time.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/net/client.h"
#include "server/server_process.h"

namespace kite::net::testing {

constexpr double kWaitSeconds = 5.0;

inline double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class NetProtocol : public ::testing::Test {
  protected:
    struct Peer {
        std::string name;
        std::unique_ptr<Client> client;
        double clockOffset = 0;  // this client's local clock runs this far from the others'
        bool pauseOnSceneLoad = false;
        std::vector<Event> events;  // delivered, in order
        std::vector<bool> taken;
        size_t lastIndex = 0;  // place of the event the last WaitFor took

        double Now() const { return WallSeconds() + clockOffset; }
    };

    void SetUp() override {
        server = std::make_unique<server::testing::ServerProcess>();
        ASSERT_NE(server->port(), 0) << "kite-server did not start";
    }

    // The clients go first; a server that crashed or reported a sanitizer error fails the test.
    void TearDown() override {
        peers.clear();
        if (!server) return;
        int status = server->Stop();
        EXPECT_TRUE(server::testing::ServerProcess::CleanExit(status))
            << "kite-server did not stop cleanly:\n"
            << server->Log();
    }

    // A client of `server` with the given identity; connected (and checked) unless told not to.
    Peer& Add(const std::string& nickname, const std::function<void(Settings&)>& adjust = {},
              bool connect = true) {
        Settings settings;
        settings.port = server ? server->port() : 0;
        settings.gameVersion = "1.0";
        settings.nickname = nickname;
        settings.log = [nickname](const std::string& line) {
            std::fprintf(stderr, "[%s] %s\n", nickname.c_str(), line.c_str());
        };
        if (adjust) adjust(settings);
        peers.push_back(std::make_unique<Peer>());
        Peer& p = *peers.back();
        p.name = nickname;
        p.client = std::make_unique<Client>(settings);
        if (connect) {
            EXPECT_TRUE(p.client->Connect(p.Now())) << nickname;
            EXPECT_TRUE(WaitState(p, State::ConnectedToServer)) << nickname << " was not welcomed";
        }
        return p;
    }

    // Polls every client once and collects what each delivers.
    void PumpAll() {
        for (const std::unique_ptr<Peer>& p : peers) {
            p->client->Poll(p->Now());
            while (std::optional<Event> e = p->client->NextEvent()) {
                bool sceneLoad = std::holds_alternative<SceneLoadRequested>(*e);
                p->events.push_back(std::move(*e));
                p->taken.push_back(false);
                if (sceneLoad && p->pauseOnSceneLoad) p->client->PauseMessages();
            }
        }
    }

    bool Until(const std::function<bool()>& done, double seconds = kWaitSeconds) {
        double deadline = WallSeconds() + seconds;
        while (!done()) {
            if (WallSeconds() > deadline) return false;
            PumpAll();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }

    bool WaitState(Peer& p, State state, double seconds = kWaitSeconds) {
        return Until(
                   [&] {
                       return p.client->state() == state ||
                              (state != State::Disconnected &&
                               p.client->state() == State::Disconnected);
                   },
                   seconds) &&
               p.client->state() == state;
    }

    // The first event of type E not taken yet that `match` accepts, waiting for it; it is taken.
    template <typename E>
    std::optional<E> WaitFor(Peer& p, const std::function<bool(const E&)>& match = {},
                             double seconds = kWaitSeconds) {
        std::optional<E> found;
        Until(
            [&] {
                for (size_t k = 0; k < p.events.size(); ++k) {
                    const E* e = p.taken[k] ? nullptr : std::get_if<E>(&p.events[k]);
                    if (!e || (match && !match(*e))) continue;
                    p.taken[k] = true;
                    p.lastIndex = k;
                    found = *e;
                    return true;
                }
                return false;
            },
            seconds);
        return found;
    }

    std::optional<CallReceived> WaitForCall(Peer& p, const std::string& call,
                                            double seconds = kWaitSeconds) {
        return WaitFor<CallReceived>(
            p, [&](const CallReceived& c) { return c.call == call; }, seconds);
    }

    template <typename E>
    size_t Count(const Peer& p, const std::function<bool(const E&)>& match = {}) const {
        size_t n = 0;
        for (const Event& e : p.events)
            if (const E* found = std::get_if<E>(&e); found && (!match || match(*found))) ++n;
        return n;
    }

    bool InLobby(Peer& p) { return p.client->JoinLobby() && WaitState(p, State::InLobby); }

    bool Create(Peer& p, const std::string& name, uint8_t maxPlayers = 2, bool visible = true) {
        RoomOptions options;
        options.name = name;
        options.maxPlayers = maxPlayers;
        options.visible = visible;
        options.properties = {{"currentRoomTime", 2}, {"MaxPingKey", 500}, {"Avtar", 3}};
        options.lobbyProperties = {"currentRoomTime", "MaxPingKey", "Avtar"};
        return p.client->CreateRoom(options) && WaitState(p, State::InRoom);
    }
    bool Join(Peer& p, const std::string& name) {
        return p.client->JoinRoom(name) && WaitState(p, State::InRoom);
    }

    // Waits until the server has handled everything `p` sent so far: a property write is
    // answered to its writer after all that came before it.
    bool Settle(Peer& p) {
        Value marker = "settled " + std::to_string(++markers_);
        if (!p.client->SetPlayerProperties({{"fb_id", marker}})) return false;
        return WaitFor<PlayerPropertiesChanged>(p,
                                                [&](const PlayerPropertiesChanged& c) {
                                                    auto it = c.changed.find("fb_id");
                                                    return c.actor == p.client->localActor() &&
                                                           it != c.changed.end() &&
                                                           it->second == Value(marker);
                                                })
            .has_value();
    }

    // A networked player object of `p`: its view id once the server answered, 0 otherwise.
    int32_t Spawn(Peer& p) {
        uint32_t request = p.client->Instantiate("player_Prefeb", {0, 10, 0}, {0, 0, 0, 1});
        if (!request) return 0;
        std::optional<Instantiated> made = WaitFor<Instantiated>(
            p, [&](const Instantiated& i) { return i.mine && i.request == request; });
        return made ? made->view : 0;
    }

    std::unique_ptr<server::testing::ServerProcess> server;
    std::vector<std::unique_ptr<Peer>> peers;  // destroyed before the server

  private:
    int32_t markers_ = 0;
};

}  // namespace kite::net::testing
