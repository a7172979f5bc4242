// One lobby over several processes: the room list, joins that go to the room's process,
// unique names and placement by load.
#include "cluster_fixture.h"
#include "server/cluster/redis_connection.h"

namespace kite::net::testing {
namespace {

TEST_F(ClusterTest, ALobbyListsEveryProcesssRoomsAndAJoinGoesToTheRoomsProcess) {
    StartServers(2);
    Peer& asha = On(1, "Asha");
    Peer& watcher = On(0, "Watcher");
    ASSERT_TRUE(InLobby(watcher));
    ASSERT_TRUE(Create(asha, "Kites"));
    ASSERT_TRUE(Logged(1, "room \"Kites\" created")) << "a tie keeps the room here";
    ASSERT_TRUE(Until([&] { return Listed(watcher, "Kites"); })) << "the other process's lobby lists it";

    Peer& bilal = On(0, "Bilal");
    ASSERT_TRUE(InLobby(bilal));
    ASSERT_TRUE(Join(bilal, "Kites"));
    EXPECT_TRUE(Logged(1, "greeted as \"Bilal\"")) << servers[1]->Log();
    EXPECT_TRUE(WaitFor<MemberJoined>(asha));
    EXPECT_TRUE(Exchange(asha, bilal, 3));
    EXPECT_TRUE(Exchange(bilal, asha, 4));
    auto players = [&](uint8_t n) {
        return Until([&] {
            for (const RoomInfo& info : watcher.client->rooms())
                if (info.name == "Kites") return info.players == n;
            return false;
        });
    };
    ASSERT_TRUE(players(2)) << "the lobby hears the room's changes";

    // The joiner is now the host's client: leaving puts it back in a lobby that is the union.
    ASSERT_TRUE(bilal.client->LeaveRoom());
    ASSERT_TRUE(WaitState(bilal, State::ConnectedToServer));
    ASSERT_TRUE(InLobby(bilal));
    EXPECT_TRUE(Until([&] { return Listed(bilal, "Kites"); }));

    // A random join with nothing open here finds the room there.
    ASSERT_TRUE(players(1));
    Peer& chitra = On(0, "Chitra");
    ASSERT_TRUE(chitra.client->JoinRandomRoom());
    ASSERT_TRUE(WaitState(chitra, State::InRoom));
    EXPECT_EQ(chitra.client->room()->name, "Kites");
    EXPECT_TRUE(Exchange(asha, chitra, 5));

    ASSERT_TRUE(asha.client->LeaveRoom() && chitra.client->LeaveRoom());
    EXPECT_TRUE(Until([&] { return !Listed(watcher, "Kites"); })) << "an empty room leaves every lobby";
}

TEST_F(ClusterTest, RoomNamesAreUniqueAcrossProcessesAndPrivateRoomsAreFoundByName) {
    StartServers(2);
    Peer& asha = On(0, "Asha");
    ASSERT_TRUE(Create(asha, "4821", 2, false));
    Peer& bilal = On(1, "Bilal");
    ASSERT_TRUE(InLobby(bilal));
    RoomOptions same;
    same.name = "4821";
    // The other process may not have read the directory yet: a join finds it once it has.
    ASSERT_TRUE(Until([&] {
        if (!bilal.client->CreateRoom(same)) return false;
        std::optional<OperationFailed> failed = WaitFor<OperationFailed>(bilal);
        return failed && failed->failure == wire::Failure::Exists;
    }));
    ASSERT_TRUE(WaitState(bilal, State::InLobby));
    EXPECT_FALSE(Listed(bilal, "4821")) << "a hidden room is never listed";
    ASSERT_TRUE(Join(bilal, "4821"));
    EXPECT_TRUE(Exchange(asha, bilal, 6));
}

// The load each process reports decides where a new room goes.
TEST_F(ClusterTest, ANewRoomGoesToTheLeastLoadedProcess) {
    StartServers(2);
    Peer& asha = On(0, "Asha");
    On(0, "Bilal");
    On(0, "Chitra");
    std::string error;
    auto db = server::cluster::RedisConnection::Connect("127.0.0.1", redis->port(), 2.0, error);
    ASSERT_TRUE(db) << error;
    // Process 0 has told Redis of its three clients once its entry reads so.
    ASSERT_TRUE(Until([&] {
        std::optional<server::cluster::RedisReply> ids = db->Command({"SMEMBERS", "kite:processes"});
        if (!ids) return false;
        for (const auto& id : ids->elements) {
            std::optional<server::cluster::RedisReply> entry = db->Command({"GET", "kite:process:" + id.text});
            if (entry && entry->text.find("\n" + std::to_string(servers[0]->port()) + "\n3\n") != std::string::npos)
                return true;
        }
        return false;
    }));
    ASSERT_TRUE(Create(asha, "Placed"));
    EXPECT_TRUE(Logged(1, "room \"Placed\" created by"));
    EXPECT_TRUE(Logged(0, "CreateRoom \"Placed\" by")) << "sent on, not made here";
    EXPECT_EQ(servers[0]->Log().find("room \"Placed\" created"), std::string::npos);
}

}  // namespace
}  // namespace kite::net::testing
